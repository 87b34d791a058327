#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace brakmoor::test {

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool SpinUntil(const std::function<bool()> &done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

} // namespace brakmoor::test
