/*
 * Shows the title window: a picture stretched over the window, the news text and lobby button on
 * top of it, and the menus. Clicks and menu choices go straight to the Title object, which must
 * outlive the window. StretchedPicture starts decoding its file on another thread when it is made,
 * and its first paint collects the result. It drops the pixmap after a while without painting and
 * decodes the file again when next needed.
 */
#include "app/WndStartup.h"

#include "app/NewsText.h"
#include "app/Title.h"
#include "platform/qt/PlayWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include <utility>

namespace brakmoor {

namespace {
constexpr char kLobbyButtonCaption[] = "!! NEW !! CLICK HERE TO JOIN THE TARNWICK MEETING POINT";
// How long the title picture is kept after it was last painted.
constexpr int kKeepPictureMs = 5000;
} // namespace

StretchedPicture::StretchedPicture(const QString &file, QWidget *parent)
    : QWidget(parent), file_(file),
      decoding_(std::async(std::launch::async, [file] { return QImage(file); })) {
  // Tells Qt not to clear the background first, which holds because paintEvent covers the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  release_.setSingleShot(true);
  release_.setInterval(kKeepPictureMs);
  connect(&release_, &QTimer::timeout, this, [this] { picture_ = QPixmap(); });
}

StretchedPicture::~StretchedPicture() {
  // The future is valid until the first paint takes the image. A widget destroyed before that
  // waits here for the thread to finish.
  if (decoding_.valid()) {
    decoding_.wait();
  }
}

void StretchedPicture::paintEvent(QPaintEvent *) {
  if (picture_.isNull()) {
    // get() waits if the decoding is still running, and leaves the future invalid. Later paints
    // that find no pixmap therefore decode the file here, on the GUI thread.
    picture_ = QPixmap::fromImage(decoding_.valid() ? decoding_.get() : QImage(file_));
  }
  // Each paint starts the delay anew, so the picture is dropped 5000 ms after the last one.
  release_.start();
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), picture_);
  if (afterPaint_) {
    // Runs from the event loop once this paint has returned. The exchange empties afterPaint_, so
    // later paints do not run it again.
    QTimer::singleShot(0, this, std::exchange(afterPaint_, nullptr));
  }
}

WndStartup::WndStartup(Title &title, const Screen &screen)
    : WindowOf(nullptr, Qt::Window | Qt::FramelessWindowHint), title_(title), screen_(screen) {
  setObjectName("WndStartup");
  setWindowTitle(QString::fromLatin1(kCaption));
  // Black behind the picture only: the menu bar keeps the system's colours.
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);

  const qt::Twips twips(screen);

  auto *client = new QWidget(this);
  client->setPalette(black);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  // Made before the button and the news label: siblings stack in order of creation, and the
  // picture would otherwise cover them.
  imgWizard_ = new StretchedPicture(QStringLiteral(":/art/title.jpg"), client);
  imgWizard_->setObjectName("imgWizard");
  imgWizard_->setGeometry(0, 0, screen.WidthPixels(), screen.HeightPixels());

  btnNew_ = new QPushButton(QString::fromLatin1(kLobbyButtonCaption), client);
  btnNew_->setObjectName("btnNew");
  btnNew_->setGeometry(twips.Rect(4920, 4440, 5655, 375));
  connect(btnNew_, &QPushButton::clicked, this, [this] { title_.LobbyButtonClicked(); });

  lblNews_ = new QLabel(client);
  lblNews_->setObjectName("lblNews");
  lblNews_->setGeometry(twips.Rect(480, 360, 8895, 3615));
  lblNews_->setAttribute(Qt::WA_TranslucentBackground);
  lblNews_->setStyleSheet("color: rgb(255, 255, 0); background: transparent;");
  lblNews_->setFont(qt::ClassicFont(8.25, true));
  lblNews_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblNews_->setWordWrap(true);
  lblNews_->setTextFormat(Qt::PlainText); // the news comes from the network: never markup
  // Stays hidden until ShowLabel(), so the text can be set beforehand.
  lblNews_->hide();

  BuildMenus();
  setGeometry(0, 0, screen.WidthPixels(), screen.HeightPixels());
}

void WndStartup::BuildMenus() {
  QMenuBar *bar = menuBar();
  // Adds an entry that calls one of Title's methods. The slot copies the pointer and the handler,
  // because the parameters are gone by the time the entry is chosen.
  const auto item = [this](QMenu *menu, const char *name, const char *caption,
                           void (Title::*handler)()) {
    QAction *action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(name);
    // A pointer, not title_ in the slot: GCC 12 with -fsanitize=undefined miscompiles a
    // member-pointer call on an object reached through a reference member.
    Title *title = &title_;
    connect(action, &QAction::triggered, this, [title, handler] { (title->*handler)(); });
    return action;
  };
  const auto separator = [](QMenu *menu, const char *name) {
    menu->addSeparator()->setObjectName(name);
  };

  QMenu *mnuGame = bar->addMenu(QStringLiteral("&Game"));
  mnuGame->setObjectName("mnuGame");
  QMenu *mnuoptNew = mnuGame->addMenu(QStringLiteral("&New"));
  mnuoptNew->setObjectName("mnuoptNew");
  item(mnuoptNew, "mi_Standalone_1PL", "&Single-player game", &Title::SinglePlayerChosen);
  QMenu *mi_Multiplayer = mnuoptNew->addMenu(QStringLiteral("&Multi-player game"));
  mi_Multiplayer->setObjectName("mi_Multiplayer");
  item(mi_Multiplayer, "mi_Standalone_2PL", "Play with 2 players on &1 computer",
       &Title::TwoPlayerChosen);
  item(mi_Multiplayer, "mi_Network", "Play &network game", &Title::NetworkChosen);
  item(mnuGame, "mi_Settings", "Se&ttings...", &Title::SettingsChosen);
  separator(mnuGame, "mi_line1");
  item(mnuGame, "mi_Quit", "&Quit", &Title::QuitChosen);

  QMenu *mnuoptAbout = bar->addMenu(QStringLiteral("&About"));
  mnuoptAbout->setObjectName("mnuoptAbout");
  item(mnuoptAbout, "mi_About_Game", "About the &game...", &Title::AboutGameChosen);
  separator(mnuoptAbout, "mi_line2");
  item(mnuoptAbout, "mi_About_Tarnwick", "&Tarnwick on the web...", &Title::WebPageChosen);
}

void WndStartup::Show() {
  qt::ShowPlayWindow(*this, screen_);
  raise();
  activateWindow();
}

void WndStartup::SetCaption(const std::string &caption) {
  // Each line as UTF-8 when it is valid UTF-8, as Windows-1252 otherwise. Line ends from the
  // configuration (LF or CR LF) break the label's lines.
  const std::string utf8 = NewsCaptionToUtf8(caption);
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // The pairs go first: "a\r\nb" becomes "a\nb". If single CRs were replaced first, the same text
  // would get an empty line in between.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lblNews_->setText(text);
}

void WndStartup::ShowLabel() { lblNews_->show(); }

void WndStartup::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  // Takes the size of the whole window, not of the area below the menu bar. With the bar inside
  // the window, the bottom of the picture is cut off by the bar's height.
  imgWizard_->resize(size());
}

void WndStartup::closeEvent(QCloseEvent *event) {
  // Here the close goes ahead, and Title is told of it.
  event->accept();
  title_.Closed();
}

} // namespace brakmoor
