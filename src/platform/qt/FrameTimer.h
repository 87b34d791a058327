#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

namespace brakmoor::qt {

// A single-shot timer with a fraction of a millisecond's precision, for frames due on a display's
// refresh grid (16.67 ms at 60 Hz): a whole-millisecond timer would land every frame up to a
// millisecond off and, on a steady period, drift. On Linux it is a kernel timer read through the
// event loop; elsewhere a precise Qt timer rounded up to the next millisecond.
class FrameTimer : public QObject {
public:
  FrameTimer();
  ~FrameTimer() override;

  // Fires onFrame once, delayMs from now (at once when it is 0 or less).
  void StartIn(double delayMs);
  void Stop();
  bool IsActive() const { return active_; }

  std::function<void()> onFrame;

private:
  void Fire();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer fallback_;
  bool active_ = false;
};

} // namespace brakmoor::qt
