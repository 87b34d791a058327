#pragma once

#include "platform/Services.h"

#include <QMetaObject>
#include <QObject>

#include <utility>
#include <vector>

namespace brakmoor::qt {

// A media player's state changes, passed to its onPlayStateChange from the event loop in the
// order they came, never from inside a call of the rules. The reports go through the given
// object: once it is gone, so are the reports still waiting.
class StateReports {
public:
  StateReports(MediaPlayer &player, QObject &events) : player_(player), events_(events) {}

  void Add(int state) {
    unreported_.push_back(state);
    if (!pending_) {
      pending_ = true;
      QMetaObject::invokeMethod(
          &events_, [this] { Report(); }, Qt::QueuedConnection);
    }
  }

private:
  void Report() {
    pending_ = false;
    const std::vector<int> reports = std::move(unreported_);
    unreported_.clear();
    for (const int state : reports) {
      if (player_.onPlayStateChange) {
        player_.onPlayStateChange(state);
      }
    }
  }

  MediaPlayer &player_;
  QObject &events_;
  std::vector<int> unreported_;
  bool pending_ = false;
};

} // namespace brakmoor::qt
