#pragma once

#include <functional>

namespace brakmoor {

// When the game window draws a frame, and how far between two ticks it is. The rules tick on
// their own timer; after each tick the pacer notes the time, and frames drawn until the next tick
// put moving sprites part of the way from their place before the tick to their place after it.
// Frames are wanted only while something moves and the last tick is less than a period old: a
// stopped tick (the title, a pause, the level-up banner) draws nothing more. In classic motion
// every frame shows the tick's own places and the window draws only when a tick changes them.
class FramePacer {
public:
  explicit FramePacer(double tickMs) : tickMs_(tickMs) {}

  // The time in ms from any fixed start: a steady clock in the program, virtual time in tests.
  void SetClock(std::function<double()> nowMs) { now_ = std::move(nowMs); }
  void SetSmooth(bool smooth) { smooth_ = smooth; }
  bool Smooth() const { return smooth_; }

  // Called once at the end of every tick, with whether the tick moved a sprite that frames draw
  // part of the way.
  void TickEnded(bool moving) {
    tickAt_ = Now();
    moving_ = moving;
    if (onTick) {
      onTick();
    }
  }

  // The part of the tick period since the last tick, 0 to 1; always 1 in classic motion.
  float Alpha() const {
    if (!smooth_ || !moving_ || tickMs_ <= 0) {
      return 1.0f;
    }
    const double a = (Now() - tickAt_) / tickMs_;
    return a <= 0 ? 0.0f : a >= 1 ? 1.0f : static_cast<float>(a);
  }

  // Whether frames should keep coming: a moving sprite has not yet reached its tick's place.
  bool FramesWanted() const { return Alpha() < 1.0f; }

  // Heard after every tick: the window starts its frames.
  std::function<void()> onTick;

  double Now() const { return now_ ? now_() : 0.0; }

private:
  double tickMs_;
  std::function<double()> now_;
  bool smooth_ = true;
  bool moving_ = false;
  double tickAt_ = 0;
};

} // namespace brakmoor
