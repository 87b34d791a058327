#pragma once

#include <functional>

namespace brakmoor {

class Link;
class Random;
class Sound;
class SpriteWorld;
struct GameState;

// What a hit does to a ship: damage first, or at random a kill; a kill costs a life, shows the
// explosion and lifts the ship above the screen to slide back in.
class ShipHits {
public:
  ShipHits(GameState &state, SpriteWorld &sprites, Random &random, Sound &sound, Link &link)
      : state_(state), sprites_(sprites), random_(random), sound_(sound), link_(link) {}

  void PlayerHit(int k);
  // The hit's outcome once drawn: 0 damages, anything else kills.
  void ApplyPlayerHit(int k, int r);
  void KillPlayer(int k);

  // Ship k was damaged (false) or destroyed (true); wired by the program object.
  std::function<void(int k, bool destroyed)> onShipHit;

private:
  GameState &state_;
  SpriteWorld &sprites_;
  Random &random_;
  Sound &sound_;
  Link &link_;
};

} // namespace brakmoor
