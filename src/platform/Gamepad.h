#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace brakmoor {

// Game pads in two slots. A pad takes the lowest free slot when it arrives and keeps it until it
// is pulled out; an empty slot has nothing down and its axes at rest. The state changes only in
// Poll, which takes in what the pads did since the last call.
class Gamepad {
public:
  enum class Button { A, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, B, X, Y };
  // Sticks run from -32768 to 32767, right and down positive; the triggers from 0 to 32767.
  enum class Axis { LeftX, LeftY, RightTrigger, LeftTrigger };
  static constexpr int kSlots = 2;
  static constexpr int kAxisMax = 32767;

  virtual ~Gamepad() = default;
  virtual void Poll() = 0;
  virtual bool Present(int slot) const = 0;
  virtual bool IsDown(int slot, Button button) const = 0;
  virtual int Position(int slot, Axis axis) const = 0;

  // Shakes the pad in the slot: strength 0 to 65535, for ms milliseconds; pads that cannot
  // rumble ignore it.
  virtual void Rumble(int slot, int strength, int ms) { (void)slot, (void)strength, (void)ms; }
  // Tells the pad which player it is (0 or 1, or -1 for none), for the pads that show it with a
  // light.
  virtual void SetPlayerIndex(int slot, int player) { (void)slot, (void)player; }
  // The pad's own name, empty for an empty slot.
  virtual std::string Name(int slot) const {
    (void)slot;
    return {};
  }
  // Joysticks plugged in that have no game-controller mapping, by name, each once.
  virtual std::vector<std::string> Unrecognised() const { return {}; }

  // A button went down, during Poll; every press counts, however short.
  std::function<void(int slot, Button button)> onButtonDown;
};

// Which pad sits in which slot, by the pads' own ids: the lowest free slot goes to the pad that
// arrives, and a pad that finds both taken gets none (it waits for its next arrival).
class PadSlots {
public:
  // The slot the pad takes, or -1. Ids are 0 or more.
  int Arrive(int id) {
    if (id < 0) {
      return -1;
    }
    for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
      if (ids_[static_cast<std::size_t>(slot)] == id) {
        return slot; // told twice
      }
    }
    for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
      if (ids_[static_cast<std::size_t>(slot)] == kNone) {
        ids_[static_cast<std::size_t>(slot)] = id;
        return slot;
      }
    }
    return -1;
  }
  // The slot the pad leaves free, or -1 when it had none.
  int Leave(int id) {
    const int slot = SlotOf(id);
    if (slot >= 0) {
      ids_[static_cast<std::size_t>(slot)] = kNone;
    }
    return slot;
  }
  int SlotOf(int id) const {
    for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
      if (id != kNone && ids_[static_cast<std::size_t>(slot)] == id) {
        return slot;
      }
    }
    return -1;
  }
  bool Taken(int slot) const { return IdIn(slot) != kNone; }
  // The id of the pad in the slot, or -1.
  int IdIn(int slot) const {
    return slot >= 0 && slot < Gamepad::kSlots ? ids_[static_cast<std::size_t>(slot)] : kNone;
  }

private:
  static constexpr int kNone = -1;
  std::array<int, Gamepad::kSlots> ids_{kNone, kNone};
};

} // namespace brakmoor
