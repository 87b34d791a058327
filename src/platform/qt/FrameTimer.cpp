/*
 * Runs a callback once after a delay finer than a millisecond. StartIn arms a kernel timer that
 * wakes the event loop through a notifier, or the Qt timer where there is none or arming it fails.
 * Both paths end in Fire, which active_ lets through once for each start.
 */
#include "platform/qt/FrameTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace brakmoor::qt {

FrameTimer::FrameTimer() {
  fallback_.setSingleShot(true);
  fallback_.setTimerType(Qt::PreciseTimer);
  connect(&fallback_, &QTimer::timeout, this, [this] { Fire(); });
#if defined(__linux__)
  fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
      std::uint64_t expirations = 0;
      // Reading clears the expiry count; left unread, the descriptor would stay readable and wake
      // the notifier again and again.
      if (read(fd_, &expirations, sizeof expirations) == sizeof expirations) {
        Fire();
      }
    });
  }
#endif
}

FrameTimer::~FrameTimer() {
  notifier_.reset();
#if defined(__linux__)
  if (fd_ >= 0) {
    close(fd_);
  }
#endif
}

void FrameTimer::StartIn(double delayMs) {
  active_ = true;
#if defined(__linux__)
  if (fd_ >= 0) {
    // A zero time would disarm the timer: the soonest is one microsecond.
    const auto ns = static_cast<std::int64_t>(std::max(delayMs * 1e6, 1000.0));
    itimerspec due{};
    // Nanoseconds must stay below one second: 1016.67 ms becomes 1 s and 16670000 ns.
    due.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    due.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (timerfd_settime(fd_, 0, &due, nullptr) == 0) {
      return;
    }
  }
#endif
  fallback_.start(static_cast<int>(std::ceil(std::max(delayMs, 0.0))));
}

void FrameTimer::Stop() {
  active_ = false;
  fallback_.stop();
#if defined(__linux__)
  if (fd_ >= 0) {
    const itimerspec off{};
    timerfd_settime(fd_, 0, &off, nullptr);
  }
#endif
}

void FrameTimer::Fire() {
  if (!active_) {
    return;
  }
  // Cleared before the callback, so that onFrame can call StartIn for the next frame.
  active_ = false;
  if (onFrame) {
    onFrame();
  }
}

} // namespace brakmoor::qt
