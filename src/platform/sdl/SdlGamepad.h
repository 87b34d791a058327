#pragma once

#include "platform/Gamepad.h"

#include <array>
#include <string>
#include <vector>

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

  // Brings SDL's game controllers up, with the mappings of the file (the community format, one
  // pad a line) beside SDL's own and SDL_GAMECONTROLLERCONFIG's; false (and no pads) when it
  // cannot. A missing file adds nothing.
  bool Start(const std::string &mappingFile = "");
  bool Started() const { return started_; }

  void Poll() override;
  bool Present(int slot) const override;
  bool IsDown(int slot, Button button) const override;
  int Position(int slot, Axis axis) const override;
  void Rumble(int slot, int strength, int ms) override;
  void SetPlayerIndex(int slot, int player) override;
  std::string Name(int slot) const override;
  std::vector<std::string> Unrecognised() const override { return unrecognised_; }

private:
  void Arrived(int deviceIndex);
  void Left(int instanceId);
  void NoteUnrecognised(int deviceIndex);
  _SDL_GameController *InSlot(int slot) const;

  bool started_ = false;
  PadSlots slots_;
  std::array<_SDL_GameController *, kSlots> controllers_{};
  std::vector<std::string> unrecognised_;
};

} // namespace brakmoor::sdl
