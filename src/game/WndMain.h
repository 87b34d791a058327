#pragma once

#include "platform/Services.h"
#include "platform/qt/SpritePainter.h"
#include "platform/qt/WindowKit.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <vector>

namespace brakmoor {

class Game;
class PlayerControl;
class SpriteWorld;
namespace qt {
class QtKeyboard;
}

// The game window: full screen, borderless, black with its background picture and its own
// pointer. It paints the sprite world and hands its keys to the game.
class WndMain : public qt::WindowOf<QWidget> {
  Q_OBJECT
public:
  WndMain(Game &game, PlayerControl &players, SpriteWorld &sprites, const Screen &screen,
          qt::QtKeyboard &keyboard);

  void Show() override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  // Once the events of the moment have changed the sprites: repaint only where a sprite was
  // drawn last time or is to be drawn now.
  void ScheduleRepaint();

  Game &game_;
  PlayerControl &players_;
  SpriteWorld &sprites_;
  const Screen &screen_;
  qt::QtKeyboard &keyboard_;
  qt::SpritePainter painter_;
  QPixmap background_;
  bool repaintPending_ = false;
  std::vector<QRect> drawn_; // the sprites' places in the last scheduled frame
};

} // namespace brakmoor
