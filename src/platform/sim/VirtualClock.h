#pragma once

#include "platform/Timer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace brakmoor::sim {

// Virtual time: timers fire only when a test advances the clock, in order of their due time
// (creation order among equals). A timer never fires while its own callback runs.
class VirtualClock : public TimerFactory {
public:
  std::unique_ptr<Timer> CreateTimer() override;

  // Advances time by ms, firing every timer that falls due on the way.
  void Advance(std::int64_t ms);
  std::int64_t Now() const { return now_; }

private:
  class SimTimer;
  friend class SimTimer;
  std::int64_t now_ = 0;
  std::vector<SimTimer *> timers_;
};

} // namespace brakmoor::sim
