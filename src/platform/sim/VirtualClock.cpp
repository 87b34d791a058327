/*
 * Keeps time as a millisecond count that moves only inside Advance. Each timer enters itself in
 * the clock's list and leaves it on destruction, so the clock must outlive its timers. Advance
 * repeatedly fires the earliest one due.
 */
#include "platform/sim/VirtualClock.h"

#include <algorithm>
#include <limits>

namespace brakmoor::sim {

class VirtualClock::SimTimer : public Timer {
public:
  explicit SimTimer(VirtualClock &clock) : clock_(clock) { clock_.timers_.push_back(this); }
  ~SimTimer() override {
    auto &list = clock_.timers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  void SetInterval(int ms) override {
    interval_ = ms;
    Restart();
  }
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    Restart();
  }
  bool Enabled() const override { return enabled_; }

  // An interval of 0 must not fire: its due time would never move on and Advance would loop
  // forever.
  bool Armed() const { return enabled_ && interval_ > 0; }
  std::int64_t due = 0;
  bool running = false;

private:
  void Restart() { due = clock_.now_ + interval_; }
  VirtualClock &clock_;
  int interval_ = 0;
  bool enabled_ = false;
};

std::unique_ptr<Timer> VirtualClock::CreateTimer() { return std::make_unique<SimTimer>(*this); }

void VirtualClock::Advance(std::int64_t ms) {
  const std::int64_t end = now_ + ms;
  for (;;) {
    SimTimer *next = nullptr;
    for (SimTimer *t : timers_) {
      // The strict < lets the earlier-created timer win a tie.
      if (t->Armed() && !t->running && t->due <= end && (next == nullptr || t->due < next->due)) {
        next = t;
      }
    }
    if (next == nullptr) {
      break;
    }
    // A callback that itself calls Advance may have taken now_ past this due time.
    now_ = std::max(now_, next->due);
    // Set before the callback, so a restart made there wins. At interval 50, Advance(120) from 0
    // fires at 50 and 100, leaving due at 150.
    next->due = now_ + next->Interval();
    next->running = true;
    // The callback may destroy the timer: keep no reference to it afterwards unless it lives.
    auto callback = next->onTimer;
    if (callback) {
      callback();
    }
    if (std::find(timers_.begin(), timers_.end(), next) != timers_.end()) {
      next->running = false;
    }
  }
  now_ = std::max(now_, end);
}

} // namespace brakmoor::sim
