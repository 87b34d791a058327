#pragma once

#include <functional>
#include <memory>

namespace brakmoor {

// A timer firing on the user-interface thread every Interval ms while enabled. Enabling it (or
// changing the interval while enabled) starts a new period. It never fires while its own
// callback is still running.
class Timer {
public:
  virtual ~Timer() = default;
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;

  std::function<void()> onTimer;
};

class TimerFactory {
public:
  virtual ~TimerFactory() = default;
  virtual std::unique_ptr<Timer> CreateTimer() = 0;
};

} // namespace brakmoor
