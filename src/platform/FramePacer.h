#pragma once

#include <cmath>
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

  // The display's refresh period in ms (16.67 at 60 Hz), kept as a fraction.
  void SetFramePeriod(double ms) { periodMs_ = ms > 0 ? ms : kDefaultPeriodMs; }
  double FramePeriod() const { return periodMs_; }

  // When the next frame is due after `now`: the next point of one fixed grid of refresh periods,
  // laid from the first frame ever asked for. Every due time is counted from that start, never
  // from the last frame, so frames do not drift from the display however late each one is drawn;
  // a frame drawn later than a whole period skips the refreshes it missed instead of coming twice.
  double NextFrameAt(double now) {
    if (!gridLaid_) {
      gridLaid_ = true;
      gridStart_ = now;
    }
    const double periods = std::floor((now - gridStart_) / periodMs_);
    double due = gridStart_ + (periods + 1) * periodMs_;
    if (due <= now) { // rounding at a grid point
      due += periodMs_;
    }
    return due;
  }

  // Heard after every tick: the window starts its frames.
  std::function<void()> onTick;

  double Now() const { return now_ ? now_() : 0.0; }

private:
  static constexpr double kDefaultPeriodMs = 1000.0 / 60;

  double tickMs_;
  double periodMs_ = kDefaultPeriodMs;
  bool gridLaid_ = false;
  double gridStart_ = 0;
  std::function<double()> now_;
  bool smooth_ = true;
  bool moving_ = false;
  double tickAt_ = 0;
};

} // namespace brakmoor
