#include "lobby/WndChatLogin.h"

#include "platform/qt/WindowFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brakmoor {

namespace {
constexpr char kCaption[] = "Tarnwick Chat Login";
} // namespace

WndChatLogin::WndChatLogin(ChatLogin &rules, const Screen &screen)
    : qt::WindowOf<QWidget, ChatLoginView>(nullptr, qt::FixedDialogFlags()), rules_(rules) {
  setObjectName("WndChatLogin");
  setWindowTitle(QString::fromLatin1(kCaption));
  const qt::Twips twips(screen);
  qt::SetFixedTwipsSize(*this, twips, 3645, 3195);
  qt::SetColours(*this, Qt::white, Qt::black);

  Label1_ = new QLabel(QStringLiteral("Nickname"), this);
  Label1_->setObjectName("Label1");
  Label1_->setGeometry(twips.Rect(120, 720, 2055, 255));
  Label1_->setFont(qt::ClassicFont(8.25, true));
  qt::SetColours(*Label1_, Qt::yellow, Qt::black);

  txtNick_ = new QLineEdit(this);
  txtNick_->setObjectName("txtNick");
  txtNick_->setGeometry(twips.Rect(1680, 680, 1575, 285));
  txtNick_->setFont(qt::ClassicFont(8.25, true));
  qt::SetColours(*txtNick_, Qt::white, Qt::black);
  txtNick_->installEventFilter(this);

  btnLogin_ = new QPushButton(QStringLiteral("&Chat !"), this);
  btnLogin_->setObjectName("btnLogin");
  btnLogin_->setGeometry(twips.Rect(120, 2280, 1455, 375));
  btnLogin_->setAutoDefault(false); // Enter in the nick box presses nothing
  connect(btnLogin_, &QPushButton::clicked, this,
          [this] { rules_.ChatClicked(txtNick_->text().toStdString()); });

  btnExit_ = new QPushButton(QStringLiteral("&Exit"), this);
  btnExit_->setObjectName("btnExit");
  btnExit_->setGeometry(twips.Rect(1800, 2280, 1455, 375));
  btnExit_->setAutoDefault(false);
  connect(btnExit_, &QPushButton::clicked, this, [this] { rules_.ExitClicked(); });

  qt::CentreOnScreen(*this, screen);
  qt::KeepFixedDialog(*this, screen, {.movable = false});
}

// The lobby's text is UTF-8, which is what QString takes from and gives to std::string.
void WndChatLogin::SetNick(const std::string &nick) {
  txtNick_->setText(QString::fromStdString(nick));
}

bool WndChatLogin::eventFilter(QObject *watched, QEvent *event) {
  if (watched == txtNick_ && event->type() == QEvent::KeyPress &&
      !static_cast<QKeyEvent *>(event)->text().isEmpty()) {
    rules_.NickKeyPressed(); // a key that produces a character: Backspace and Enter too
  }
  return qt::WindowOf<QWidget, ChatLoginView>::eventFilter(watched, event);
}

// A window manager may still close the window (Alt+F4): that leaves as "&Exit" does, so the title
// is never left disabled.
void WndChatLogin::closeEvent(QCloseEvent *event) {
  event->ignore();
  rules_.ExitClicked();
}

} // namespace brakmoor
