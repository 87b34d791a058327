/*
 * Draws the about box and moves its four pictures as an About object directs. Each AboutPictureBox
 * keeps a reference to its AboutPicture, so when About calls onFrame, WndAbout::Follow() has the
 * boxes read their place and visibility again. Texts and positions are laid out once in the
 * constructor, in twips converted for the screen. OK and the frame's close both end in
 * About::OKClicked(), so the decision to leave stays with About, which must outlive the window.
 */
#include "app/WndAbout.h"

#include "app/About.h"
#include "common/Texts.h"
#include "platform/qt/FitFont.h"
#include "platform/qt/SpritePainter.h"
#include "platform/qt/WindowFrame.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace brakmoor {

namespace {
constexpr char kControls[] = "Controls";
constexpr char kControlsKeys[] = "- Arrow keys and space bar";
constexpr char kControlsMouse[] = "- Mouse";
constexpr char kOK[] = "OK";

// The credits separate their lines with CR; a label breaks lines at LF.
QString DisplayLines(std::string text) {
  // Works on its own copy of the text: "a\rb" becomes "a\nb". A CR LF pair would give two line
  // breaks.
  std::replace(text.begin(), text.end(), '\r', '\n');
  return qt::Latin1(text);
}
} // namespace

AboutPictureBox::AboutPictureBox(const char *name, const QString &svg, const AboutPicture &place,
                                 const qt::Twips &twips, QWidget *parent)
    : QWidget(parent), place_(place), twips_(twips) {
  setObjectName(name);
  // Rendered once, at the size the picture has now and at the display's pixel ratio. If the place
  // changes size later, paintEvent stretches this pixmap and the SVG is not rendered again.
  picture_ = qt::SpritePainter::Render(svg, QSizeF(twips.Px(place.Width), twips.Px(place.Height)),
                                       devicePixelRatioF());
  Follow();
}

void AboutPictureBox::Follow() {
  setGeometry(twips_.Rect(place_.Left, place_.Top, place_.Width, place_.Height));
  setVisible(place_.Visible);
}

void AboutPictureBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.drawPixmap(rect(), picture_);
}

WndAbout::WndAbout(About &about, const Screen &screen)
    : WindowOf(nullptr, qt::FixedDialogFlags()), about_(about), twips_(screen) {
  setObjectName("WndAbout");
  setWindowTitle(QString::fromLatin1(kAboutCaption));
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::WindowText, Qt::white);
  setPalette(black);
  setAutoFillBackground(true);
  // Set before the labels are made, because they inherit it and Label() fits their text at once.
  setFont(qt::ClassicFont(8.25, true));
  qt::SetFixedTwipsSize(*this, twips_, 8355, 4830);

  aPlayer_ = new AboutPictureBox("aPlayer", ":/art/unit0.svg", about_.aPlayer, twips_, this);
  aLaser_ = new AboutPictureBox("aLaser", ":/art/pllaser.svg", about_.aLaser, twips_, this);
  aEnemy_ = new AboutPictureBox("aEnemy", ":/art/enemy2.svg", about_.aEnemy, twips_, this);
  aEnemy2_ = new AboutPictureBox("aEnemy2", ":/art/enemy1.svg", about_.aEnemy2, twips_, this);

  Label("lA0", kCaption, 1320, 240, 1815, 255);
  Label("lABuild", about_.lABuild, 3360, 240, 1335, 255);
  Label("lA1", about_.lA1, 1320, 720, 1575, 2295);
  Label("lA2", about_.lA2, 3360, 720, 1935, 2295);
  Label("lblC1", kControls, 5760, 240, 1335, 255);
  Label("lblC2", kControlsKeys, 5760, 720, 2415, 255);
  Label("lblC3", kControlsMouse, 5760, 1200, 2415, 255);

  auto *frame = new QFrame(this);
  frame->setObjectName("Frame1");
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Plain);
  QPalette line = frame->palette();
  line.setColor(QPalette::WindowText, Qt::gray);
  frame->setPalette(line);
  // With 15 twips to a pixel the box is one pixel wide and so looks like a vertical line, between
  // the credits, which end at 3360 + 1935 = 5295, and the controls from 5760.
  frame->setGeometry(twips_.Rect(5520, 240, 15, 4215));

  auto *btnOK = new QPushButton(QString::fromLatin1(kOK), this);
  btnOK->setObjectName("btnOK");
  btnOK->setGeometry(twips_.Rect(2280, 4200, 735, 375));
  connect(btnOK, &QPushButton::clicked, this, [this] { about_.OKClicked(); });

  // The callback holds this window's address, so the destructor has to clear it before About can
  // ask for another frame.
  about_.onFrame = [this] { Follow(); };
  qt::CentreOnScreen(*this, screen);
  qt::KeepFixedDialog(*this, screen);
}

WndAbout::~WndAbout() { about_.onFrame = nullptr; }

// Closed from its frame (Alt+F4): leaves as OK does, so the title is never left disabled.
void WndAbout::closeEvent(QCloseEvent *event) {
  // Ignoring the event keeps Qt from hiding the window by itself.
  event->ignore();
  about_.OKClicked();
}

QLabel *WndAbout::Label(const char *name, const std::string &text, float left, float top,
                        float width, float height) {
  auto *label = new QLabel(DisplayLines(text), this);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(twips_.Rect(left, top, width, height));
  // Comes after setGeometry, since the label's width in pixels is the limit handed to FitFont.
  qt::FitFont(*label, label->text(), label->width());
  return label;
}

void WndAbout::Follow() {
  for (AboutPictureBox *picture : {aPlayer_, aLaser_, aEnemy_, aEnemy2_}) {
    picture->Follow();
  }
}

} // namespace brakmoor
