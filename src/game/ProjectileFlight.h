#pragma once

#include "game/HitGrid.h"

#include <array>

namespace brakmoor {

class EnemyForce;
class Screen;
class ShipHits;
class SpriteWorld;
struct GameState;

// The tick's last phase: every shot in flight moves, a player's laser against the enemies, an
// enemy's shot against the ships.
class ProjectileFlight {
public:
  ProjectileFlight(GameState &state, SpriteWorld &sprites, const Screen &screen, ShipHits &hits,
                   EnemyForce &enemies)
      : state_(state), sprites_(sprites), screen_(screen), hits_(hits), enemies_(enemies) {}

  void TickProjectiles();

private:
  [[gnu::always_inline]] void TickProjectile(int n);
  // Returns whether the laser hit anything.
  [[gnu::noinline]] bool LaserHits(int n);
  [[gnu::noinline]] void LoadShips();
  [[gnu::noinline]] void ShipHit(int k);
  [[gnu::noinline]] void Land(int n);
  [[gnu::noinline]] void BuildHitGrid();

  struct ShipBox {
    bool inPlay = false; // alive, with a sprite
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
  };

  GameState &state_;
  SpriteWorld &sprites_;
  const Screen &screen_;
  ShipHits &hits_;
  EnemyForce &enemies_;
  HitGrid hitGrid_;
  bool hitGridBuilt_ = false;
  float tickH_ = 0; // the screen height, read once per pass
  std::array<ShipBox, kPlayerCount> ships_{};
  bool shipsKnown_ = false;
};

} // namespace brakmoor
