#include "game/PadControl.h"

#include "common/Texts.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "platform/Gamepad.h"
#include "platform/Timer.h"

#include <cstdint>
#include <cstdlib>

namespace brakmoor {

namespace {
using Key = Keyboard::Key;
using Button = Gamepad::Button;
using Axis = Gamepad::Axis;

// The timer's poll is for a tick that stands still (the pause's box): every tick reads the pads
// itself and starts the timer's period again, so while ticks come the timer never fires.
constexpr int kPollMs = kTickMs * 3 / 2;
// Presses act outside the poll that saw them: a pause's box runs its own event loop, and the
// poll must go on under it to see the Start that ends it.
constexpr int kActMs = 1;

// Eight directions of 45 degrees each: a direction holds the arrow of an axis when it lies within
// 67.5 degrees of that axis's end, that is when the other axis is under tan 67.5 (2.41421) times
// this one. Between two arrows' sectors both are held, as two arrows held together.
bool Leans(std::int64_t along, std::int64_t across) {
  return std::llabs(along) * 241421 > std::llabs(across) * 100000;
}
} // namespace

PadControl::PadControl(Gamepad &pads, TimerFactory &timers, MessageBox &messageBox,
                       const GameState &state, Game &game)
    : pads_(pads), messageBox_(messageBox), state_(state), game_(game), poll_(timers.CreateTimer()),
      act_(timers.CreateTimer()) {
  poll_->SetInterval(kPollMs);
  poll_->onTimer = [this] { pads_.Poll(); };
  act_->SetInterval(kActMs);
  act_->onTimer = [this] { Act(); };
  pads_.onButtonDown = [this](int, Button button) { Pressed(button); };
}

PadControl::~PadControl() { pads_.onButtonDown = nullptr; }

void PadControl::Tick() {
  poll_->SetEnabled(true); // starts a new period
  pads_.Poll();
}

void PadControl::GameEnded() {
  poll_->SetEnabled(false);
  act_->SetEnabled(false);
}

bool PadControl::SlotHolds(int slot, Key key) const {
  if (!pads_.Present(slot)) {
    return false;
  }
  const std::int64_t x = pads_.Position(slot, Axis::LeftX);
  const std::int64_t y = pads_.Position(slot, Axis::LeftY);
  const bool pushed = x * x + y * y > std::int64_t{kDeadZone} * kDeadZone;
  switch (key) {
  case Key::Space:
    return pads_.IsDown(slot, Button::A) ||
           pads_.Position(slot, Axis::RightTrigger) * 2 > Gamepad::kAxisMax;
  case Key::Left:
    return pads_.IsDown(slot, Button::DpadLeft) || (pushed && x < 0 && Leans(x, y));
  case Key::Right:
    return pads_.IsDown(slot, Button::DpadRight) || (pushed && x > 0 && Leans(x, y));
  case Key::Up:
    return pads_.IsDown(slot, Button::DpadUp) || (pushed && y < 0 && Leans(y, x));
  case Key::Down:
    return pads_.IsDown(slot, Button::DpadDown) || (pushed && y > 0 && Leans(y, x));
  }
  return false;
}

bool PadControl::IsDown(int k, Key key) const {
  const bool twoHere = state_.GameMode.LocalTwoPlayer;
  if (k == 0) {
    return SlotHolds(0, key) || (!twoHere && SlotHolds(1, key));
  }
  return k == 1 && twoHere && SlotHolds(1, key);
}

bool PadControl::DrivesInsteadOfMouse(int k) const {
  return k == 1 && state_.GameMode.LocalTwoPlayer && pads_.Present(1);
}

void PadControl::Pressed(Button button) {
  if (button != Button::Start && button != Button::Back) {
    return;
  }
  // A box over the game (the pause's) takes Start and Back as its OK, as it takes Enter and Esc.
  if (messageBox_.CloseOpen()) {
    return;
  }
  pendingKey_ = button == Button::Start ? kKeyP : kKeyEsc;
  act_->SetEnabled(true);
}

void PadControl::Act() {
  act_->SetEnabled(false);
  // Only where the game window would take the key: not under the level-up banner, which
  // disables it, nor once the game has ended.
  const WindowControl *window = game_.Window();
  if (window == nullptr || !window->IsVisible() || !window->IsEnabled()) {
    return;
  }
  game_.KeyDown(pendingKey_);
}

} // namespace brakmoor
