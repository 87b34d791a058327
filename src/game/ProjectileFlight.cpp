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
  tickH_ = screen_.Height();
  state_.ActiveSlots.ForEach([this](int n) { TickProjectile(n); });
}

// The path every shot takes is kept short and inline; what happens seldom (a laser within reach
// of an enemy, a shot over a ship, a shot leaving the screen) is called out of it.
inline void ProjectileFlight::TickProjectile(int n) {
  ProjectileRec &p = state_.Projectiles[n];
  // The shot's box is read from its record; the sprite is only looked up, to learn that it still
  // exists, and written when the shot moves.
  Sprite *shot = sprites_.TryEdit(p.Sprite);
  if (shot == nullptr) {
    return;
  }
  const int velocity = p.Velocity;
  if (velocity > 0) {
    if (!hitGridBuilt_) {
      BuildHitGrid();
    }
    if (!hitGrid_.OutOfReach(p.Left, p.Left + p.Width, p.Top, p.Top + p.Height) && LaserHits(n)) {
      shot = sprites_.TryEdit(p.Sprite); // a kill may have changed the level and released it
      if (shot == nullptr) {
        return;
      }
    }
  } else if (velocity < 0) {
    for (int k = 0; k < kPlayerCount; ++k) {
      if (!shipsKnown_) {
        LoadShips();
      }
      const ShipBox &ship = ships_[static_cast<std::size_t>(k)];
      // Deliberate: the shot is not removed by a hit; it flies on and may hit again.
      if (ship.inPlay && ship.left < p.Left && ship.left + ship.width > p.Left + p.Width &&
          !(p.Top > ship.top + ship.height) && !(p.Top + p.Height < ship.top)) {
        ShipHit(k);
      }
    }
  }
  // Movement, also for a laser that hit in this tick.
  if (velocity > 0 ? p.Top > tickH_ : p.Top < 0) {
    Land(n);
  } else {
    p.Top += static_cast<float>(velocity);
    shot->Top = p.Top;
  }
}

void ProjectileFlight::ShipHit(int k) {
  shipsKnown_ = false; // a hit may destroy the ship, or end the game
  RunStep([&] { hits_.PlayerHit(k); });
}

void ProjectileFlight::Land(int n) {
  state_.SetProjectileActive(n, false);
  sprites_.Release(state_.Projectiles[n].Sprite);
}

void ProjectileFlight::BuildHitGrid() {
  hitGrid_.Build(state_, sprites_, screen_.Width(), tickH_);
  hitGridBuilt_ = true;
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
  hitGrid_.ForCandidates(left, top, bottom, [&](const HitGrid::Entry &box) {
    // Enemies do not move in this pass: the box as filed decides the geometry. Whether the enemy
    // is still shown, and both sprites still exist, is tested as each one comes up.
    if (!(box.left < left) || !(box.right > right) || bottom < box.top || top > box.bottom) {
      return;
    }
    const int i = box.index;
    RunStep([&] {
      EnemyRec &e = s.Enemies[i];
      const Sprite *enemy = world.TryGet(e.Sprite);
      if (enemy == nullptr || !enemy->Visible || world.TryGet(p.Sprite) == nullptr) {
        return;
      }
      hit = true;
      e.HitPoints -= 1;
      if (e.HitPoints == 0) {
        shipsKnown_ = false; // a kill may end the level
        RunStep([&] { enemies_.DestroyEnemy(i); });
      }
      if (Sprite *spent = world.TryEdit(p.Sprite)) {
        spent->Visible = false;
      }
      s.SetProjectileActive(n, false);
    });
  });
  return hit;
}

} // namespace brakmoor
