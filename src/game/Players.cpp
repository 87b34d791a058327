// Player control: the keyboard, the mouse and the players' lasers.
#include "game/Players.h"

#include "common/Rounding.h"
#include "game/DemoTap.h"
#include "game/GameState.h"
#include "game/PadControl.h"
#include "game/Projectiles.h"
#include "game/Sprites.h"
#include "net/Link.h"
#include "net/LinkText.h"
#include "platform/Services.h"

namespace brakmoor {

namespace {
constexpr float kMouseEdge = 30;
constexpr int kPlayerLaserVelocity = 450;
constexpr char kUnknownPlayerMessage[] = "Unknown player selected";
constexpr char kUnknownPlayerTitle[] = "Error";
} // namespace

void PlayerControl::ResetPlayer(int k) {
  if (k != 0 && k != 1) {
    messageBox_.Show(kUnknownPlayerMessage, kUnknownPlayerTitle);
    return;
  }
  PlayerRec &player = state_.Players[k];
  player.Alive = true;
  player.InPlay = true;
  player.Damaged = false;
  player.Sprite = UnitSprite(k);
  sprites_.Edit(player.Sprite).Top = 0;
  sprites_.Jump(player.Sprite);
}

// The poll: player 0's keys are the arrows and Space and its pads', player 1's its own pad's.
// (A pad steers player 1 only in a game at one computer, where nothing is sent.) The whole poll
// is taken at once, so that a demo holds each tick's keys as one record.
void PlayerControl::HandlePlayerKeys() {
  if (pads != nullptr) {
    pads->Tick();
  }
  HeldKeys held;
  for (int k = 0; k < kPlayerCount; ++k) {
    const PadKeys keys(KeyboardShip() == k ? &keyboard_ : nullptr, pads, k);
    for (int key = 0; key <= static_cast<int>(Keyboard::Key::Down); ++key) {
      if (keys.IsDown(static_cast<Keyboard::Key>(key))) {
        held.keys[k] = static_cast<std::uint8_t>(held.keys[k] | (1U << key));
      }
    }
  }
  // Ship 1 takes keys only where the keyboard plays it or a pad drives it.
  held.padDrivesPlayer1 = pads != nullptr && (pads->KeyboardShip() == 1 || pads->Drives(1));
  if (demo != nullptr) {
    demo->TickKeys(held);
  }
  HandlePlayerKeys(0, held);
  if (held.padDrivesPlayer1) {
    HandlePlayerKeys(1, held);
  }
}

int PlayerControl::KeyboardShip() const { return pads != nullptr ? pads->KeyboardShip() : 0; }

int PlayerControl::MouseShip() const {
  if (pads != nullptr) {
    return pads->MouseShip();
  }
  return state_.GameMode.LocalTwoPlayer ? 1 : 0;
}

// A mouse event names the ship it steers as the rules' own choice (ship 1 when two play at one
// computer), the other one, or none, so that a demo plays it back whatever the viewer's devices.
void PlayerControl::MouseShipInto(DemoInput &input) const {
  const int ship = MouseShip();
  input.padInstead = ship < 0;
  input.otherShip = ship >= 0 && ship != (state_.GameMode.LocalTwoPlayer ? 1 : 0);
}

int PlayerControl::MouseShipOf(const DemoInput &input) const {
  const int usual = state_.GameMode.LocalTwoPlayer ? 1 : 0;
  return input.otherShip ? 1 - usual : usual;
}

// Player k's keys, as the poll took them: the arrows and Space where the keyboard plays ship k
// (ship 0 unless the device choice says otherwise), and for each player the pads that drive it.
// (Ship 1 is steered from this computer only in a game at one computer, where nothing is sent.)
void PlayerControl::HandlePlayerKeys(int k, const HeldKeys &held) {
  const PlayerRec &p = state_.Players[k];
  if (!p.Alive) {
    return;
  }
  struct {
    const HeldKeys &held;
    int k;
    bool IsDown(Keyboard::Key key) const { return held.Holds(k, static_cast<int>(key)); }
  } keys{held, k};
  SpriteWorld &world = sprites_;
  if (keys.IsDown(Keyboard::Key::Space)) {
    RunStep([&] { PlayerFire(k); });
  }
  // Each test is made before its step, so a step may go up to one step past an edge; the next
  // step toward that edge is then refused. Opposite arrows both step in the same tick.
  const auto step = [&](Keyboard::Key key, auto allowed, auto move) {
    RunStep([&] {
      Sprite &ship = world.Edit(p.Sprite);
      if (keys.IsDown(key) && allowed(ship)) {
        move(ship);
        SendPlayerPosition();
      }
    });
  };
  const float W = screen_.Width();
  const float H = screen_.Height();
  step(
      Keyboard::Key::Left, [](const Sprite &s) { return s.Left > 0; },
      [](Sprite &s) { s.Left -= kKeyStepX; });
  step(
      Keyboard::Key::Right, [W](const Sprite &s) { return s.Left + s.Width < W; },
      [](Sprite &s) { s.Left += kKeyStepX; });
  step(
      Keyboard::Key::Up, [](const Sprite &s) { return s.Top > 0; },
      [](Sprite &s) { s.Top -= kKeyStepY; });
  step(
      Keyboard::Key::Down, [H](const Sprite &s) { return s.Top + s.Height < H; },
      [](Sprite &s) { s.Top += kKeyStepY; });
}

void PlayerControl::MouseMove(float x, float y) {
  GameState &s = state_;
  if (!ticking()) {
    return;
  }
  // A mouse that steers no ship (a pad in its place, or another device chosen) still follows the
  // pointer, so that it takes over without a jump.
  DemoInput input{DemoInput::Kind::MouseMove};
  input.x = x;
  input.y = y;
  MouseShipInto(input);
  if (demo != nullptr && !demo->Input(input)) {
    return;
  }
  const int k = MouseShipOf(input);
  const bool steers = !input.padInstead;
  const float W = screen_.Width();
  const float H = screen_.Height();
  const Screen &screen = screen_;
  const int tpp = screen.TwipsPerPixel();
  if (steers && s.Players[k].Alive) {
    SpriteWorld &world = sprites_;
    Sprite &ship = world.Edit(s.Players[k].Sprite);
    const float oldLeft = ship.Left;
    const float oldTop = ship.Top;
    if (x == 0 || x > W - kMouseEdge) {
      // Back to the vertical centre line; the next motion is measured from there.
      pointer_.Place(screen.WidthPixels() / 2, static_cast<int>(y) / tpp);
      s.LastMouseX = W / 2;
      return;
    }
    ship.Left += x - s.LastMouseX;
    if (y == 0 || y > H - kMouseEdge) {
      // Deliberate: the horizontal move just made stays, untested and unsent.
      pointer_.Place(static_cast<int>(x) / tpp, screen.HeightPixels() / 2);
      s.LastMouseY = static_cast<std::int32_t>(RoundHalfEven(H / 2));
      world.Jump(s.Players[k].Sprite);
      return;
    }
    ship.Top += y - static_cast<float>(s.LastMouseY);
    if (ship.Left < 0 || ship.Left + ship.Width > W) {
      ship.Left = oldLeft;
    }
    if (ship.Top < 0 || ship.Top + ship.Height > H) {
      ship.Top = oldTop;
    }
    // The mouse's moves are drawn at once, without waiting for a tick.
    world.Jump(s.Players[k].Sprite);
    RunStep([&] { SendPlayerPosition(); });
  }
  s.LastMouseX = x;
  s.LastMouseY = static_cast<std::int32_t>(RoundHalfEven(y));
}

void PlayerControl::MouseDown() {
  GameState &s = state_;
  if (!ticking()) {
    return;
  }
  DemoInput input{DemoInput::Kind::MouseDown};
  MouseShipInto(input);
  if (demo != nullptr && !demo->Input(input)) {
    return;
  }
  const int k = MouseShipOf(input);
  if (!input.padInstead && s.Players[k].Alive) {
    RunStep([&] { PlayerFire(k); });
  }
}

void PlayerControl::PlayerFire(int k) {
  GameState &s = state_;
  const Sprite &ship = sprites_.Get(UnitSprite(k));
  const Int16 y = RoundToInt16(ship.Top + ship.Height);
  const float left = ship.Left;
  const float width = ship.Width;
  RunStep([&] { LaunchPlayerLaser(k, RoundToInt16(left + width / 2), y); });
  if (s.LevelState.TripleShot) {
    RunStep([&] { LaunchPlayerLaser(k, RoundToInt16(left), y); });
    RunStep([&] { LaunchPlayerLaser(k, RoundToInt16(left + width), y); });
  }
  if (k == 0) {
    const Sprite &now = sprites_.Get(UnitSprite(0));
    link_.Send(link::PlayerLaserLine(now.Left, now.Top));
  }
}

void PlayerControl::LaunchPlayerLaser(int, Int16 x, Int16 y) {
  pool_.Launch(kPlLaser, x, y, kPlayerLaserVelocity);
}

void PlayerControl::SendPlayerPosition() {
  if (!state_.GameMode.NetworkGame) {
    return; // no line to build
  }
  const Sprite &ship = sprites_.Get(UnitSprite(0));
  link_.Send(link::FriendLine(ship.Left, ship.Top));
}

} // namespace brakmoor
