#pragma once

#include "game/PlayerDevices.h"
#include "platform/Gamepad.h"
#include "platform/Services.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace brakmoor {

class Game;
class Gamepad;
class Timer;
class TimerFactory;
struct GameState;

// The pads' part in the program. In a game a pad holds the arrows and Space for a player as the
// keys do (the d-pad, or the left stick past its dead zone, for the arrows; any face button, or
// either trigger past half, for Space), and its Start and Back act as P and Esc in the game
// window. Which pad steers which ship follows the device choice. Outside a game its presses go to
// the menus and dialogs (onNavigate).
class PadControl {
public:
  PadControl(Gamepad &pads, TimerFactory &timers, MessageBox &messageBox, const GameState &state,
             Game &game);
  ~PadControl();

  // The tick reads the pads before it looks at the keys. A light timer reads them too whenever
  // no tick has come for a while: from the first tick of a game until it ends, and always once
  // StartReading has been called (the title on).
  void Tick();
  void GameEnded();
  void StartReading();
  // A game starts: whatever the pads did before is taken in and dropped, and a button held now
  // counts in the game only once it has been let go.
  void Flush();

  // The choices a game starts with.
  void SetDevices(const DeviceChoice &choice) { devices_ = ValidChoice(choice); }
  void SetRumble(bool on) { rumble_ = on; }
  bool RumbleOn() const { return rumble_; }

  // Whether player k's pads hold the key now.
  bool IsDown(int k, Keyboard::Key key) const;
  // Whether a pad drives player k now.
  bool Drives(int k) const;
  // The ship the keyboard's keys and the mouse steer now, or -1 for none.
  int KeyboardShip() const;
  int MouseShip() const;

  // Ship k was hit (damaged) or destroyed: its pads rumble, unless rumble is off.
  void ShipHit(int k, bool destroyed);

  // A press outside a game (the title, a dialog, the network error banner); the stick's moves
  // come here as the d-pad's. Wired by the program object.
  std::function<void(Gamepad::Button button)> onNavigate;

  // The stick's dead zone, as a distance from the centre, and the trigger's point of firing.
  static constexpr int kDeadZone = 8000;
  // The stick moves the focus once it leans this far, and again only after it came back.
  static constexpr int kNavigateLean = 16000;
  static constexpr int kHitRumble = 32767;
  static constexpr int kHitRumbleMs = 150;
  static constexpr int kDestroyedRumble = 65535;
  static constexpr int kDestroyedRumbleMs = 400;

private:
  void Read();
  bool SlotHolds(int slot, Keyboard::Key key) const;
  bool Held(int slot, Gamepad::Button button) const;
  int PadShip(int slot) const;
  bool InGame() const;
  void Pressed(int slot, Gamepad::Button button);
  void Act();
  void FollowStick();
  void TellPlayerIndex();

  Gamepad &pads_;
  MessageBox &messageBox_;
  const GameState &state_;
  Game &game_;
  std::unique_ptr<Timer> poll_;
  std::unique_ptr<Timer> act_;
  int pendingKey_ = 0;
  bool reading_ = false;
  bool flushing_ = false;
  DeviceChoice devices_;
  bool rumble_ = true;
  // Per slot: the buttons held when the game started, not counted until let go; the stick's
  // last direction outside a game; the player index last told to the pad.
  std::array<std::uint32_t, Gamepad::kSlots> stale_{};
  std::array<int, Gamepad::kSlots> stick_{-1, -1};
  std::array<int, Gamepad::kSlots> told_{-2, -2};
};

// One player's keys: the keyboard's, when it has them, and what the player's pads hold.
class PadKeys : public Keyboard {
public:
  PadKeys(const Keyboard *keyboard, const PadControl *pads, int k)
      : keyboard_(keyboard), pads_(pads), k_(k) {}
  bool IsDown(Key key) const override {
    return (keyboard_ != nullptr && keyboard_->IsDown(key)) ||
           (pads_ != nullptr && pads_->IsDown(k_, key));
  }

private:
  const Keyboard *keyboard_;
  const PadControl *pads_;
  int k_;
};

} // namespace brakmoor
