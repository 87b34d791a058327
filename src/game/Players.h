#pragma once

#include "common/Int16.h"

#include <functional>

namespace brakmoor {

// How far the keys move a ship in one step, across and up or down. No rule moves a ship farther
// in one tick than a step across.
inline constexpr float kKeyStepX = 450;
inline constexpr float kKeyStepY = 120;

class DemoTap;
class Keyboard;
class Link;
class MessageBox;
class PadControl;
class Pointer;
class ProjectilePool;
class Screen;
class SpriteWorld;
struct GameState;
struct DemoInput;
struct HeldKeys;

// Player control: the arrows and Space steer and fire player 0 each tick; the mouse moves and
// fires player 1 in a two-player game at one computer, player 0 otherwise. Player 0's moves and
// shots are told to the other computer.
class PlayerControl {
public:
  PlayerControl(GameState &state, SpriteWorld &sprites, const Keyboard &keyboard, Pointer &pointer,
                const Screen &screen, MessageBox &messageBox, ProjectilePool &pool, Link &link)
      : state_(state), sprites_(sprites), keyboard_(keyboard), pointer_(pointer), screen_(screen),
        messageBox_(messageBox), pool_(pool), link_(link) {}

  void ResetPlayer(int k);
  // The keyboard's phase of the tick.
  void HandlePlayerKeys();
  void HandlePlayerKeys(int k, const HeldKeys &held);
  // The pointer's place in twips of the game window.
  void MouseMove(float x, float y);
  void MouseDown();
  void PlayerFire(int k);
  void LaunchPlayerLaser(int k, Int16 x, Int16 y);
  void SendPlayerPosition();
  // The ship the keyboard and the mouse steer now, or -1 for none.
  int KeyboardShip() const;
  int MouseShip() const;

  // Whether the game's tick runs: the mouse does nothing while it stands; wired by the program
  // object.
  std::function<bool()> ticking;
  // The pads beside the keys and the mouse; set by the program object.
  PadControl *pads = nullptr;
  // Where the keys and the mouse pass for demos; set by the program object.
  DemoTap *demo = nullptr;

private:
  void MouseShipInto(DemoInput &input) const;
  int MouseShipOf(const DemoInput &input) const;

  GameState &state_;
  SpriteWorld &sprites_;
  const Keyboard &keyboard_;
  Pointer &pointer_;
  const Screen &screen_;
  MessageBox &messageBox_;
  ProjectilePool &pool_;
  Link &link_;
};

} // namespace brakmoor
