#pragma once

#include "game/HitGrid.h"

namespace brakmoor {

class EnemyForce;
class Screen;
class ShipHits;
class SpriteWorld;
struct GameState;
struct Sprite;

// The tick's last phase: every shot in flight moves, a player's laser against the enemies, an
// enemy's shot against the ships.
class ProjectileFlight {
public:
  ProjectileFlight(GameState &state, SpriteWorld &sprites, const Screen &screen, ShipHits &hits,
                   EnemyForce &enemies)
      : state_(state), sprites_(sprites), screen_(screen), hits_(hits), enemies_(enemies) {}

  void TickProjectiles();

private:
  void TickProjectile(int n);
  // Returns whether the laser hit anything.
  bool LaserHits(int n, const Sprite &laser);

  GameState &state_;
  SpriteWorld &sprites_;
  const Screen &screen_;
  ShipHits &hits_;
  EnemyForce &enemies_;
  HitGrid hitGrid_;
  bool hitGridBuilt_ = false;
  float tickH_ = 0; // the screen height, read once per pass
};

} // namespace brakmoor
