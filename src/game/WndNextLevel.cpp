#include "game/WndNextLevel.h"

#include "app/Program.h"

#include <QKeyEvent>
#include <QLabel>

namespace brakmoor {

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
  font.setPointSizeF(13.5);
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
  lblWelldone_->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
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
