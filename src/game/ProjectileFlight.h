#pragma once

#include "game/HitGrid.h"
#include "platform/SpriteWorld.h"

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
  [[gnu::noinline]] void BuildHitGrid(float laserHeight);
  [[gnu::noinline]] void LoadViews();
  // The sprite of a shot, or nullptr when it does not exist; does not mark the world changed.
  Sprite *FindShot(const SpriteRef &ref) {
    if (sprites_.Layout() != viewsLayout_) {
      LoadViews();
    }
    const auto family = static_cast<std::size_t>(ref.family); // no sprite (-1) wraps beyond
    if (family < views_.size()) {
      return views_[family].Find(ref.instance);
    }
    return ref.IsNone() ? nullptr : FindOutsideViews(ref);
  }
  [[gnu::noinline]] Sprite *FindOutsideViews(const SpriteRef &ref);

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
  // Dense views of the first families' instances, taken again whenever the world's layout moves.
  std::array<SpriteWorld::FamilyView, 16> views_{};
  std::uint64_t viewsLayout_ = 0;
  bool moved_ = false; // a shot sprite was edited in this pass
  // Kills so far, and how many there had been when the grid was built.
  std::uint64_t events_ = 0;
  std::uint64_t gridEvents_ = 0;
  std::array<ShipBox, kPlayerCount> ships_{};
  bool shipsKnown_ = false;
};

} // namespace brakmoor
