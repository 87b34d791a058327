// The tick's projectile phase: shots move, lasers meet enemies and enemy shots meet ships.
#include "game/ProjectileFlight.h"

#include "game/Enemies.h"
#include "game/GameState.h"
#include "game/ShipHits.h"
#include "platform/Services.h"

namespace brakmoor {

void ProjectileFlight::TickProjectiles() {
  // Only the slots in flight are visited, in slot order; a slot that a hit or a level change
  // makes inactive before its turn is not visited.
  hitGridBuilt_ = false;
  shipsKnown_ = false;
  moved_ = false;
  tickH_ = screen_.Height();
  LoadViews(); // the world may have been replaced since the last pass
  state_.ActiveSlots.ForEach([this](int n) { TickProjectile(n); });
  if (moved_) {
    sprites_.Touch();
  }
}

// The path every shot takes is kept short and inline; what happens seldom (a laser within reach
// of an enemy, a shot over a ship, a shot leaving the screen) is called out of it.
inline void ProjectileFlight::TickProjectile(int n) {
  // The set holds only slots of the pool.
  ProjectileRec &p = state_.Projectiles.data()[n];
  // The shot's box is read from its record; the sprite is only looked up, to learn that it still
  // exists, and written when the shot moves.
  Sprite *shot = FindShot(p.Sprite);
  if (shot == nullptr) {
    return;
  }
  const int velocity = p.Velocity;
  if (velocity > 0) {
    if (!hitGridBuilt_) {
      BuildHitGrid(p.Height);
    }
    if (!hitGrid_.OutOfReach(p.Left, p.Left + p.Width, p.Top, p.Top + p.Height) && LaserHits(n)) {
      shot = FindShot(p.Sprite); // a kill may have changed the level and released it
      if (shot == nullptr) {
        return;
      }
    }
  } else if (velocity < 0) {
    if (!shipsKnown_) {
      LoadShips();
    }
    for (int k = 0; k < kPlayerCount; ++k) {
      const ShipBox &ship = ships_[static_cast<std::size_t>(k)];
      // Deliberate: the shot is not removed by a hit; it flies on and may hit again.
      if (ship.inPlay && ship.left < p.Left && ship.left + ship.width > p.Left + p.Width &&
          !(p.Top > ship.top + ship.height) && !(p.Top + p.Height < ship.top)) {
        ShipHit(k);
        // The hit may have ended the game and released the sprite: the shot still moves.
        shot = FindShot(p.Sprite);
      }
    }
  }
  // Movement, also for a laser that hit in this tick.
  if (velocity > 0 ? p.Top > tickH_ : p.Top < 0) {
    Land(n);
  } else {
    p.Top += static_cast<float>(velocity);
    if (shot != nullptr) {
      shot->Top = p.Top;
      moved_ = true;
    }
  }
}

void ProjectileFlight::LoadViews() {
  for (std::size_t f = 0; f < views_.size(); ++f) {
    views_[f] = sprites_.View(static_cast<int>(f));
  }
  viewsLayout_ = sprites_.Layout();
}

Sprite *ProjectileFlight::FindOutsideViews(const SpriteRef &ref) {
  const Sprite *sprite = sprites_.TryGet(ref);
  return const_cast<Sprite *>(sprite); // the world is ours to edit: TryGet only spares the Touch
}

void ProjectileFlight::ShipHit(int k) {
  RunStep([&] { hits_.PlayerHit(k); });
  LoadShips(); // a hit may destroy the ship, or end the game
}

void ProjectileFlight::Land(int n) {
  state_.SetProjectileActive(n, false);
  sprites_.Release(state_.Projectiles[n].Sprite);
}

void ProjectileFlight::BuildHitGrid(float laserHeight) {
  // Lasers are all alike: the first one's height lets every laser look in a single cell.
  hitGrid_.Build(state_, sprites_, screen_.Width(), tickH_, laserHeight);
  hitGridBuilt_ = true;
  gridEvents_ = events_;
}

// The ships as the enemy shots meet them, read once per pass and again after any hit.
void ProjectileFlight::LoadShips() {
  for (int k = 0; k < kPlayerCount; ++k) {
    ShipBox &box = ships_[static_cast<std::size_t>(k)];
    const Sprite *ship = sprites_.TryGet(state_.Players[k].Sprite);
    box.inPlay = state_.Players[k].Alive && ship != nullptr;
    if (box.inPlay) {
      box.left = ship->Left;
      box.top = ship->Top;
      box.width = ship->Width;
      box.height = ship->Height;
    }
  }
  shipsKnown_ = true;
}

// A player laser within reach of the enemies against the shown enemies of the live range, in index
// order. Deliberate: a laser damages every shown enemy it overlaps in this tick, not only the
// first.
bool ProjectileFlight::LaserHits(int n) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  ProjectileRec &p = s.Projectiles[n];
  const float left = p.Left;
  const float right = p.Left + p.Width;
  const float top = p.Top;
  const float bottom = p.Top + p.Height;
  bool hit = false;
  // Enemies do not move in this pass: the box as filed decides the geometry, so the enemies the
  // laser overlaps are all found first, without a branch on each outcome, and then hit in order.
  std::array<int, 16> met{};
  std::size_t metCount = 0;
  const auto hitMet = [&] {
    for (std::size_t m = 0; m < metCount; ++m) {
      const int i = met[m];
      RunStep([&] {
        EnemyRec &e = s.Enemies[i];
        // Only a kill can hide or release an enemy or a shot's sprite in this pass (a ship hit
        // touches the ships and their blasts alone): until one happens, every filed enemy is
        // shown and both sprites exist, as when the grid was built and the laser came up. After
        // one, it is tested as each enemy comes up.
        if (events_ != gridEvents_) {
          const Sprite *enemy = world.TryGet(e.Sprite);
          if (enemy == nullptr || !enemy->Visible || FindShot(p.Sprite) == nullptr) {
            return;
          }
        }
        hit = true;
        e.HitPoints -= 1;
        if (e.HitPoints == 0) {
          shipsKnown_ = false; // a kill may end the level
          ++events_;
          RunStep([&] { enemies_.DestroyEnemy(i); });
        }
        if (Sprite *spent = FindShot(p.Sprite)) {
          spent->Visible = false;
          moved_ = true;
        }
        s.SetProjectileActive(n, false);
      });
    }
    metCount = 0;
  };
  hitGrid_.ForCandidates(left, top, bottom, [&](const HitGrid::Entry &box) {
    met[metCount] = box.index;
    metCount += static_cast<std::size_t>((box.left < left) & (box.right > right) &
                                         !(bottom < box.top) & !(top > box.bottom));
    if (metCount == met.size()) {
      hitMet();
    }
  });
  hitMet();
  return hit;
}

} // namespace brakmoor
