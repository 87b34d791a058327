#pragma once

#include "platform/Timer.h"

#include <functional>
#include <memory>

namespace brakmoor {

// Notices a lobby server that has fallen silent while its connection still stands (a server that
// hangs, a network that keeps the connection but carries nothing). Servers PING every one to
// three minutes; after kQuietMs without a byte from the server the lobby asks with a PING of its
// own, which every live server answers, and after kQuietMs more without a byte the connection
// counts as lost.
class ServerSilence {
public:
  static constexpr int kQuietMs = 120000;

  explicit ServerSilence(TimerFactory &timers);

  // The server has been quiet for kQuietMs: ask it whether it is there.
  std::function<void()> onQuiet;
  // No answer either: the connection is lost.
  std::function<void()> onSilent;

  // The connection is made: the watch begins.
  void Start();
  // Something came from the server.
  void Heard();
  // The connection is closed or lost.
  void Stop();

private:
  void Fire();

  std::unique_ptr<Timer> timer_;
  bool asked_ = false;
};

} // namespace brakmoor
