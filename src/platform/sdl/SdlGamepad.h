#pragma once

#include "platform/Gamepad.h"

#include <array>

struct _SDL_GameController;

namespace brakmoor::sdl {

// Game pads through SDL's game-controller subsystem alone: no SDL video, no window, no signal
// handlers. Nothing happens until Start; its events are taken in only by Poll, from our own event
// loop. Where SDL cannot start (no device access, no library support) there are simply no pads.
class SdlGamepad : public Gamepad {
public:
  SdlGamepad() = default;
  ~SdlGamepad() override;
  SdlGamepad(const SdlGamepad &) = delete;
  SdlGamepad &operator=(const SdlGamepad &) = delete;

  // Brings SDL's game controllers up; false (and no pads) when it cannot.
  bool Start();
  bool Started() const { return started_; }

  void Poll() override;
  bool Present(int slot) const override;
  bool IsDown(int slot, Button button) const override;
  int Position(int slot, Axis axis) const override;

private:
  void Arrived(int deviceIndex);
  void Left(int instanceId);
  _SDL_GameController *InSlot(int slot) const;

  bool started_ = false;
  PadSlots slots_;
  std::array<_SDL_GameController *, kSlots> controllers_{};
};

} // namespace brakmoor::sdl
