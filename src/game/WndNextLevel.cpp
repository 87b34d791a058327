#include "game/WndNextLevel.h"

#include "game/Game.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>

namespace brakmoor {

namespace {
constexpr double kLabelPoints = 13.5;
constexpr double kSmallestPoints = 6;
constexpr int kLabelCentre = 120 + 4815 / 2; // twips from the banner's left edge
constexpr int kLabelMargin = 60;
} // namespace

WndNextLevel::WndNextLevel(Game &game, const Screen &screen)
    : WindowOf(nullptr, qt::BannerFlags()), game_(game), screen_(screen) {
  setObjectName("WndNextLevel");
  const qt::Twips twips(screen);
  resize(twips.Px(kBannerWidth), twips.Px(kBannerHeight));
  // The label reaches past the window's right and bottom edges and is cut off there.
  lblWelldone_ = new QLabel(this);
  lblWelldone_->setObjectName("lblWelldone");
  lblWelldone_->setGeometry(twips.Rect(120, 120, 4815, 1095));
  lblWelldone_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblWelldone_->setFont(qt::ClassicFont(kLabelPoints, true));
  setFocusPolicy(Qt::StrongFocus);
}

void WndNextLevel::Show() {
  show();
  raise();
  activateWindow();
  setFocus();
}

void WndNextLevel::SetText(const std::string &text) {
  const QString caption = qt::Latin1(text);
  // The label's font may be wider here than the one it was sized for: shrink it until the
  // centred text fits inside the visible part of the banner, so that no word is cut off.
  const int tpp = screen_.TwipsPerPixel();
  const int room = (2 * (static_cast<int>(kBannerWidth) - kLabelCentre) - 2 * kLabelMargin) / tpp;
  QFont font = lblWelldone_->font();
  font.setPointSizeF(kLabelPoints);
  while (font.pointSizeF() > kSmallestPoints &&
         QFontMetrics(font).horizontalAdvance(caption) > room) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  lblWelldone_->setFont(font);
  lblWelldone_->setText(caption);
}

std::string WndNextLevel::Text() const { return qt::FromLatin1(lblWelldone_->text()); }

void WndNextLevel::Place(float leftTwips, float topTwips) {
  qt::MoveInPlayArea(*this, screen_, leftTwips, topTwips);
}

void WndNextLevel::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    game_.BannerKeyPress(kCharEsc);
  }
}

} // namespace brakmoor
