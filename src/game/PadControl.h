#pragma once

#include "platform/Gamepad.h"
#include "platform/Services.h"

#include <memory>

namespace brakmoor {

class Game;
class Gamepad;
class Timer;
class TimerFactory;
struct GameState;

// The pads' part in a game. A pad holds the arrows and Space for a player as the keys do (the
// d-pad, or the left stick past its dead zone, for the arrows; A, or the right trigger past half,
// for Space), and its Start and Back act as P and Esc in the game window. The pad in slot 0 is
// player 0's; in a two-player game at one computer the pad in slot 1 is player 1's, in place of
// the mouse, and in every other game it steers player 0 as well.
class PadControl {
public:
  PadControl(Gamepad &pads, TimerFactory &timers, MessageBox &messageBox, const GameState &state,
             Game &game);
  ~PadControl();

  // The tick reads the pads before it looks at the keys. From the game's first tick until it ends
  // a light timer reads them too whenever no tick has come for a while, so that Start and Back act
  // while the tick stands still.
  void Tick();
  void GameEnded();

  // Whether player k's pads hold the key now.
  bool IsDown(int k, Keyboard::Key key) const;
  // Whether a pad of its own drives player 1 now, in place of the mouse.
  bool DrivesInsteadOfMouse(int k) const;

  // The stick's dead zone, as a distance from the centre, and the trigger's point of firing.
  static constexpr int kDeadZone = 8000;

private:
  bool SlotHolds(int slot, Keyboard::Key key) const;
  void Pressed(Gamepad::Button button);
  void Act();

  Gamepad &pads_;
  MessageBox &messageBox_;
  const GameState &state_;
  Game &game_;
  std::unique_ptr<Timer> poll_;
  std::unique_ptr<Timer> act_;
  int pendingKey_ = 0;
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
