#include "lobby/WndChatBox.h"

#include "platform/qt/WindowFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace brakmoor {

namespace {
constexpr char kCaption[] = "Tarnwick Meeting Point";

// A command button whose caption breaks onto a second line when it is too wide for one, as the
// classic buttons' captions do ("Send challenge" on its narrow button).
class WrappingButton : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void paintEvent(QPaintEvent *) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(2, 0, -2, 0),
                     Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
  }
};

QPushButton *Button(QWidget *parent, const char *name, const char *caption, const QRect &place) {
  auto *button = new WrappingButton(QString::fromLatin1(caption), parent);
  button->setObjectName(name);
  button->setGeometry(place);
  button->setAutoDefault(false); // the window has no default button
  return button;
}
} // namespace

WndChatBox::WndChatBox(ChatBox &rules, const Screen &screen)
    : qt::WindowOf<QWidget, ChatBoxView>(nullptr, qt::FixedDialogFlags()), rules_(rules) {
  setObjectName("WndChatBox");
  setWindowTitle(QString::fromLatin1(kCaption));
  const qt::Twips twips(screen);
  qt::SetFixedTwipsSize(*this, twips, 11550, 8595);
  qt::SetColours(*this, Qt::white, Qt::black);
  const QFont font = qt::ClassicFont(8.25, true);

  txtChat_ = new QPlainTextEdit(this);
  txtChat_->setObjectName("txtChat");
  txtChat_->setGeometry(twips.Rect(120, 720, 9495, 6495));
  txtChat_->setReadOnly(true);
  txtChat_->setUndoRedoEnabled(false);
  txtChat_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The view holds the newest lines only, so a flood cannot slow the window down.
  txtChat_->setMaximumBlockCount(static_cast<int>(irc::kChatLines));
  txtChat_->setFont(font);
  qt::SetColours(*txtChat_, Qt::white, Qt::black);
  txtChat_->installEventFilter(this);

  lstNicks_ = new QListWidget(this);
  lstNicks_->setObjectName("lstNicks");
  lstNicks_->setGeometry(twips.Rect(9840, 720, 1575, 6495));
  lstNicks_->setFont(font);
  qt::SetColours(*lstNicks_, Qt::white, Qt::black);

  btnExit_ = Button(this, "btnExit", "Stop!", twips.Rect(10440, 240, 975, 375));
  connect(btnExit_, &QPushButton::clicked, this, [this] { rules_.Stop(); });

  btnChallenge_ = Button(this, "btnChallenge", "Send challenge", twips.Rect(10440, 7320, 975, 495));
  connect(btnChallenge_, &QPushButton::clicked, this, [this] {
    rules_.SendChallenge();
    txtSay_->setFocus();
  });

  lblYourText_ = new QLabel(QStringLiteral("Your text:"), this);
  lblYourText_->setObjectName("lblYourText");
  lblYourText_->setGeometry(twips.Rect(120, 7680, 1815, 255));
  lblYourText_->setFont(font);
  qt::SetColours(*lblYourText_, Qt::white, Qt::black);

  txtSay_ = new QPlainTextEdit(this);
  txtSay_->setObjectName("txtSay");
  txtSay_->setGeometry(twips.Rect(120, 8040, 9735, 315));
  txtSay_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtSay_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtSay_->setTabChangesFocus(true);
  qt::SetColours(*txtSay_, Qt::white, Qt::black);
  txtSay_->installEventFilter(this);

  btnSay_ = Button(this, "btnSay", "Say!", twips.Rect(10440, 8030, 975, 340));
  connect(btnSay_, &QPushButton::clicked, this, [this] {
    SayLine();
    txtSay_->setFocus();
  });

  qt::CentreOnScreen(*this, screen);
  qt::KeepFixedDialog(*this, screen, {.movable = false});
}

// The lobby's text is UTF-8, which is what QString takes from and gives to std::string.
void WndChatBox::SayLine() {
  const std::string typed = txtSay_->toPlainText().toStdString();
  const std::string rest = rules_.SayLine(typed);
  if (rest == typed) {
    return; // nothing was said and nothing removed: the box keeps its text and caret
  }
  txtSay_->setPlainText(QString::fromStdString(rest));
  txtSay_->moveCursor(QTextCursor::End);
}

bool WndChatBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched == txtSay_ && event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      SayLine(); // the box still takes the Enter afterwards and breaks the line
    }
  } else if (watched == txtChat_ && event->type() == QEvent::FocusIn) {
    txtSay_->setFocus();
  }
  return qt::WindowOf<QWidget, ChatBoxView>::eventFilter(watched, event);
}

void WndChatBox::ChatAppended(const std::string &line) {
  txtChat_->appendPlainText(QString::fromStdString(line));
  txtChat_->moveCursor(QTextCursor::End); // the newest line in view
}

void WndChatBox::ChatCleared() { txtChat_->clear(); }

void WndChatBox::NickInserted(int position, const std::string &nick) {
  lstNicks_->insertItem(position, QString::fromStdString(nick));
}

void WndChatBox::NickRemoved(int position) { delete lstNicks_->takeItem(position); }

void WndChatBox::NicksCleared() { lstNicks_->clear(); }

// A window manager may still close the window (Alt+F4): that leaves as "Stop!" does, so the title
// is never left disabled.
void WndChatBox::closeEvent(QCloseEvent *event) {
  event->ignore();
  rules_.Stop();
}

} // namespace brakmoor
