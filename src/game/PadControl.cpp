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

// The timer's poll is for a tick that stands still (the pause's box, the title): every tick reads
// the pads itself and starts the timer's period again, so while ticks come the timer never fires.
constexpr int kPollMs = kTickMs * 3 / 2;
// Outside a game with no pad plugged in, the reading only waits for one to arrive: the idle
// title wakes twice a second for it.
constexpr int kWaitForPadMs = 500;
// Presses act outside the poll that saw them: a pause's box runs its own event loop, and the
// poll must go on under it to see the Start that ends it.
constexpr int kActMs = 1;
// What a press left to do once the poll is over, beside the game window's keys.
constexpr int kEndBanner = -1;

constexpr Button kAll[] = {Button::A,        Button::Back,     Button::Start,     Button::DpadUp,
                           Button::DpadDown, Button::DpadLeft, Button::DpadRight, Button::B,
                           Button::X,        Button::Y};

std::uint32_t Bit(Button button) { return 1u << static_cast<unsigned>(button); }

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
  poll_->onTimer = [this] { Read(); };
  act_->SetInterval(kActMs);
  act_->onTimer = [this] { Act(); };
  pads_.onButtonDown = [this](int slot, Button button) { Pressed(slot, button); };
}

PadControl::~PadControl() { pads_.onButtonDown = nullptr; }

void PadControl::Tick() {
  poll_->SetEnabled(true); // starts a new period
  Read();
}

void PadControl::GameEnded() {
  poll_->SetEnabled(reading_);
  act_->SetEnabled(false);
}

void PadControl::StartReading() {
  reading_ = true;
  poll_->SetEnabled(true);
}

void PadControl::Flush() {
  flushing_ = true;
  pads_.Poll();
  flushing_ = false;
  act_->SetEnabled(false);
  for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
    std::uint32_t held = 0;
    for (Button b : kAll) {
      if (pads_.IsDown(slot, b)) {
        held |= Bit(b);
      }
    }
    stale_[static_cast<std::size_t>(slot)] = held;
  }
}

void PadControl::Read() {
  pads_.Poll();
  const int interval = InGame() || pads_.Present(0) || pads_.Present(1) ? kPollMs : kWaitForPadMs;
  if (poll_->Interval() != interval) {
    poll_->SetInterval(interval);
  }
  for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
    std::uint32_t &stale = stale_[static_cast<std::size_t>(slot)];
    for (Button b : kAll) {
      if ((stale & Bit(b)) != 0 && !pads_.IsDown(slot, b)) {
        stale &= ~Bit(b);
      }
    }
  }
  FollowStick();
  TellPlayerIndex();
}

bool PadControl::Held(int slot, Button button) const {
  return pads_.IsDown(slot, button) && (stale_[static_cast<std::size_t>(slot)] & Bit(button)) == 0;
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
    return Held(slot, Button::A) || Held(slot, Button::B) || Held(slot, Button::X) ||
           Held(slot, Button::Y) ||
           pads_.Position(slot, Axis::RightTrigger) * 2 > Gamepad::kAxisMax ||
           pads_.Position(slot, Axis::LeftTrigger) * 2 > Gamepad::kAxisMax;
  case Key::Left:
    return Held(slot, Button::DpadLeft) || (pushed && x < 0 && Leans(x, y));
  case Key::Right:
    return Held(slot, Button::DpadRight) || (pushed && x > 0 && Leans(x, y));
  case Key::Up:
    return Held(slot, Button::DpadUp) || (pushed && y < 0 && Leans(y, x));
  case Key::Down:
    return Held(slot, Button::DpadDown) || (pushed && y > 0 && Leans(y, x));
  }
  return false;
}

int PadControl::PadShip(int slot) const {
  return ShipOf(slot == 0 ? Device::Pad1 : Device::Pad2, devices_, state_.GameMode.LocalTwoPlayer,
                pads_.Present(1));
}

bool PadControl::IsDown(int k, Key key) const {
  for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
    if (PadShip(slot) == k && SlotHolds(slot, key)) {
      return true;
    }
  }
  return false;
}

bool PadControl::Drives(int k) const {
  for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
    if (pads_.Present(slot) && PadShip(slot) == k) {
      return true;
    }
  }
  return false;
}

int PadControl::KeyboardShip() const {
  return ShipOf(Device::Keyboard, devices_, state_.GameMode.LocalTwoPlayer, pads_.Present(1));
}

int PadControl::MouseShip() const {
  return ShipOf(Device::Mouse, devices_, state_.GameMode.LocalTwoPlayer, pads_.Present(1));
}

void PadControl::ShipHit(int k, bool destroyed) {
  if (!rumble_) {
    return;
  }
  for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
    if (pads_.Present(slot) && PadShip(slot) == k) {
      pads_.Rumble(slot, destroyed ? kDestroyedRumble : kHitRumble,
                   destroyed ? kDestroyedRumbleMs : kHitRumbleMs);
    }
  }
}

bool PadControl::InGame() const {
  const WindowControl *window = game_.Window();
  return window != nullptr && window->IsVisible();
}

void PadControl::Pressed(int, Button button) {
  if (flushing_) {
    return;
  }
  if (!InGame()) {
    if (onNavigate) {
      onNavigate(button);
    }
    return;
  }
  const bool answers = button == Button::Start || button == Button::Back || button == Button::A;
  // A box over the game (the pause's) takes Start, Back and A as its OK, as it takes Enter and
  // Esc.
  if (answers && messageBox_.CloseOpen()) {
    return;
  }
  if (button == Button::A) {
    // A ends the level-up banner's wait; the fire it holds counts only in the next tick.
    if (game_.BannerWaiting() && !state_.GameMode.NetworkGame) {
      pendingKey_ = kEndBanner;
      act_->SetEnabled(true);
    }
    return;
  }
  if (button != Button::Start && button != Button::Back) {
    return;
  }
  pendingKey_ = button == Button::Start ? kKeyP : kKeyEsc;
  act_->SetEnabled(true);
}

void PadControl::Act() {
  act_->SetEnabled(false);
  if (pendingKey_ == kEndBanner) {
    if (InGame() && game_.BannerWaiting()) {
      game_.MsgTimerEnds(); // the banner's end, as its timer gives it (a demo records it)
    }
    return;
  }
  // Only where the game window would take the key: not under the level-up banner, which
  // disables it, nor once the game has ended.
  const WindowControl *window = game_.Window();
  if (window == nullptr || !window->IsVisible() || !window->IsEnabled()) {
    return;
  }
  game_.KeyDown(pendingKey_);
}

void PadControl::FollowStick() {
  for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
    const int x = pads_.Position(slot, Axis::LeftX);
    const int y = pads_.Position(slot, Axis::LeftY);
    int direction = -1;
    if (std::abs(x) >= std::abs(y) && std::abs(x) > kNavigateLean) {
      direction = static_cast<int>(x < 0 ? Button::DpadLeft : Button::DpadRight);
    } else if (std::abs(y) > kNavigateLean) {
      direction = static_cast<int>(y < 0 ? Button::DpadUp : Button::DpadDown);
    }
    int &last = stick_[static_cast<std::size_t>(slot)];
    const bool moved = direction != last && direction >= 0;
    last = direction;
    if (moved && !InGame() && onNavigate) {
      onNavigate(static_cast<Button>(direction));
    }
  }
}

// The pad's light shows the ship it steers in a game, and its slot's player outside one.
void PadControl::TellPlayerIndex() {
  for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
    int &told = told_[static_cast<std::size_t>(slot)];
    if (!pads_.Present(slot)) {
      told = -2;
      continue;
    }
    const int player = InGame() ? PadShip(slot) : slot;
    if (player != told) {
      pads_.SetPlayerIndex(slot, player);
      told = player;
    }
  }
}

} // namespace brakmoor
