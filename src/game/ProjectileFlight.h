#pragma once

#include "game/GameState.h"
#include "game/HitGrid.h"
#include "game/MeetMap.h"
#include "platform/SpriteWorld.h"

#include <array>
#include <limits>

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
  [[gnu::always_inline]] bool TickProjectile(ProjectileRec &p, int n);
  [[gnu::noinline]] void Attend(int n, Sprite *shot);
  void AttendShot(int n, Sprite *shot);
  // Returns whether the laser hit anything.
  [[gnu::noinline]] bool LaserHits(int n);
  [[gnu::noinline]] void LoadShips();
  [[gnu::noinline]] void ShipHit(int k);
  [[gnu::noinline]] void Land(int n);
  [[gnu::noinline]] void BuildHitGrid(float laserWidth, float laserHeight);
  void MarkGate(int plane, float left, float right, float top, float bottom);
  [[gnu::noinline]] void LoadViews();
  // The sprite of a shot, or nullptr when it does not exist; does not mark the world changed.
  Sprite *FindShot(const SpriteRef &ref) {
    if (sprites_.Layout() != viewsLayout_) {
      LoadViews();
    }
    return FindInViews(ref);
  }
  // The same with the views as they were last taken: for the plain path, on which nothing moves
  // the world's layout.
  Sprite *FindInViews(const SpriteRef &ref) {
    const auto family = static_cast<std::size_t>(ref.family); // no sprite (-1) wraps beyond
    if (family < views_.size()) {
      return views_[family].Find(ref.instance);
    }
    return ref.IsNone() ? nullptr : FindOutsideViews(ref);
  }
  [[gnu::noinline]] Sprite *FindOutsideViews(const SpriteRef &ref);

  // A ship as the enemy shots meet it; its left is NaN while it is not in play (dead, or without
  // a sprite), which no shot is over.
  struct ShipBox {
    float left = std::numeric_limits<float>::quiet_NaN();
    float right = 0;
    float top = 0;
    float bottom = 0;
  };
  // Whether the shot is over ship k: held strictly within its width and overlapping its height.
  bool OverShip(int k, const ProjectileRec &p) const {
    const ShipBox &ship = ships_[static_cast<std::size_t>(k)];
    return (ship.left < p.Left) & (ship.right > p.Left + p.Width) & !(p.Top > ship.bottom) &
           !(p.Top + p.Height < ship.top);
  }

  GameState &state_;
  SpriteWorld &sprites_;
  const Screen &screen_;
  ShipHits &hits_;
  EnemyForce &enemies_;
  HitGrid hitGrid_;
  bool hitGridBuilt_ = false;
  // Where a shot may need more than moving, one plane per kind: a laser may meet an enemy or
  // leave the screen at the bottom, an enemy shot may be over a ship or leave at the top. A shot
  // that stands in an unmarked cell with its top-left corner, and is as its plane's Usual asks
  // (on the screen's side of the edge it leaves by, no narrower and no taller than the plane
  // allows for), only moves.
  static constexpr int kLaser = 0; // flying down, velocity above 0
  static constexpr int kOther = 1; // the enemies' shots, flying up, and any still shot
  static constexpr float kGateMargin = 2048;
  static constexpr float kShotReach = 2048; // the tallest enemy shot the gates expect
  MeetMap gates_;
  float tickH_ = 0; // the screen height, read once per pass
  // Dense views of the first families' instances, taken again whenever the world's layout moves.
  std::array<SpriteWorld::FamilyView, 16> views_{};
  std::uint64_t viewsLayout_ = 0;
  bool moved_ = false; // a shot sprite was edited in this pass
  // Kills so far, and how many there had been when the grid was built.
  std::uint64_t events_ = 0;
  std::uint64_t gridEvents_ = 0;
  std::array<ShipBox, kPlayerCount> ships_{};
};

} // namespace brakmoor
