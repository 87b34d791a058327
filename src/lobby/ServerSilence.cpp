/*
 * One repeating timer measures both silent periods; asked_ tells Fire() whether to ask the server
 * or give it up.
 */
#include "lobby/ServerSilence.h"

namespace brakmoor {

ServerSilence::ServerSilence(TimerFactory &timers) : timer_(timers.CreateTimer()) {
  timer_->SetInterval(kQuietMs);
  timer_->onTimer = [this] { Fire(); };
}

void ServerSilence::Start() {
  asked_ = false;
  timer_->SetEnabled(false);
  timer_->SetEnabled(true);
}

void ServerSilence::Heard() {
  // Bytes heard after Stop() must not revive the watch.
  if (timer_->Enabled()) {
    Start(); // a new quiet period from now
  }
}

void ServerSilence::Stop() {
  timer_->SetEnabled(false);
  asked_ = false;
}

void ServerSilence::Fire() {
  if (!asked_) {
    asked_ = true;
    if (onQuiet) {
      onQuiet();
    }
    return;
  }
  // Stopping first lets onSilent call Start() without having it undone.
  Stop();
  if (onSilent) {
    onSilent();
  }
}

} // namespace brakmoor
