#include "game/WndNextLevel.h"

#include "app/Program.h"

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

WndNextLevel::WndNextLevel(Program &program)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      program_(program) {
  setObjectName("WndNextLevel");
  const int tpp = program.platform.screen.TwipsPerPixel();
  const auto px = [tpp](float twips) { return static_cast<int>(twips / static_cast<float>(tpp)); };
  resize(px(kBannerWidth), px(kBannerHeight));
  // The label reaches past the window's right and bottom edges and is cut off there.
  lblWelldone_ = new QLabel(this);
  lblWelldone_->setObjectName("lblWelldone");
  lblWelldone_->setGeometry(px(120), px(120), px(4815), px(1095));
  lblWelldone_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(kLabelPoints);
  font.setBold(true);
  lblWelldone_->setFont(font);
  setFocusPolicy(Qt::StrongFocus);
}

void WndNextLevel::Show() {
  show();
  raise();
  activateWindow();
  setFocus();
}

void WndNextLevel::SetText(const std::string &text) {
  const QString caption = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  // The label's font may be wider here than the one it was sized for: shrink it until the
  // centred text fits inside the visible part of the banner, so that no word is cut off.
  const int tpp = program_.platform.screen.TwipsPerPixel();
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

std::string WndNextLevel::Text() const { return lblWelldone_->text().toLatin1().toStdString(); }

void WndNextLevel::Place(float leftTwips, float topTwips) {
  const float tpp = static_cast<float>(program_.platform.screen.TwipsPerPixel());
  move(static_cast<int>(leftTwips / tpp), static_cast<int>(topTwips / tpp));
}

void WndNextLevel::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    program_.game.BannerKeyPress(27);
  }
}

} // namespace brakmoor
