#pragma once

#include "platform/Services.h"
#include "platform/qt/WindowKit.h"

#include <QWidget>

class QLabel;

namespace brakmoor {

class Game;

// The level-up banner: a small borderless window in the middle of the screen.
class WndNextLevel : public qt::WindowOf<QWidget, BannerControl> {
  Q_OBJECT
public:
  WndNextLevel(Game &game, const Screen &screen);

  void Show() override;
  void SetText(const std::string &text) override;
  std::string Text() const override;
  void Place(float leftTwips, float topTwips) override;

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  Game &game_;
  const Screen &screen_;
  QLabel *lblWelldone_;
};

} // namespace brakmoor
