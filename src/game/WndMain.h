#pragma once

#include "platform/Services.h"
#include "platform/qt/FrameTimer.h"
#include "platform/qt/SpritePainter.h"
#include "platform/qt/WindowKit.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace brakmoor {

class FramePacer;
class SpriteGlide;
class Game;
class PlayerControl;
class SpriteWorld;
namespace qt {
class QtKeyboard;
class WaylandPointerLock;
} // namespace qt

// The game window: full screen, borderless, black with its background picture and its own
// pointer. It paints the sprite world and hands its keys to the game.
class WndMain : public qt::WindowOf<QWidget> {
  Q_OBJECT
public:
  WndMain(Game &game, PlayerControl &players, SpriteWorld &sprites, const SpriteGlide &glide,
          FramePacer &motion, const Screen &screen, qt::QtKeyboard &keyboard);
  ~WndMain() override;

  void Show() override;
  // Where the pointer cannot be moved (Wayland), the place the mouse player's pointer goes to, in
  // pixels: the window keeps that pointer itself while its pointer is locked.
  void PlacePointer(int xPixels, int yPixels);

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;
  // A window grown past the backdrop (windowed play) gets the backdrop again at its new size.
  void resizeEvent(QResizeEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // A frame: the sprites at their places for this moment between two ticks. Only where a sprite
  // is drawn differently from the last frame (its old and its new place) is repainted; `paced`
  // frames are painted at once.
  void RepaintFrame(bool paced);
  // After a tick that moved sprites, frames come at the screen's rate until they reach the
  // tick's places; then they stop until the next tick. Where the compositor says when it wants a
  // frame (Wayland's frame callbacks, through Qt's update requests) frames follow it; elsewhere
  // they are due on a steady grid of the screen's refresh period.
  void StartFrames();
  void ScheduleFrame();
  void NextFrame();
  // With BRAKMOOR_FRAME_LOG set, the time of every paced frame goes to that file, one ms figure a
  // line: what bench/frame_pacing.sh reads.
  void LogFrame();

  struct Drawn {
    SpriteRef ref;
    QRect rect;
    std::int64_t z;
  };

  Game &game_;
  PlayerControl &players_;
  SpriteWorld &sprites_;
  const SpriteGlide &glide_;
  FramePacer &motion_;
  const Screen &screen_;
  qt::QtKeyboard &keyboard_;
  qt::SpritePainter painter_;
  QPixmap background_;
  bool repaintPending_ = false;
  qt::FrameTimer frameTimer_;
  bool compositorFrames_ = false;  // frames follow the compositor's frame callbacks
  bool framesOn_ = false;          // a frame is due or asked for
  std::vector<Drawn> drawn_;       // the last frame's sprites, in sprite order
  std::vector<DrawnSprite> frame_; // the last frame's sprites, back to front, for painting
  std::FILE *frameLog_ = nullptr;
  // On Wayland: the pointer locked to the window, and the place of the pointer the game keeps,
  // moved by the mouse's relative motion, in pixels.
  std::unique_ptr<qt::WaylandPointerLock> pointerLock_;
  double pointerX_ = 0;
  double pointerY_ = 0;
};

} // namespace brakmoor
