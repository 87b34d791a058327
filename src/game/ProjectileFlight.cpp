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
  tickH_ = screen_.Height();
  state_.ActiveSlots.ForEach([this](int n) { TickProjectile(n); });
}

void ProjectileFlight::TickProjectile(int n) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  ProjectileRec &p = s.Projectiles[n];
  Sprite *shot = world.TryEdit(p.Sprite);
  if (shot == nullptr) {
    return;
  }
  const int velocity = p.Velocity;
  if (velocity > 0) {
    if (LaserHits(n, *shot)) {
      shot = world.TryEdit(p.Sprite); // a kill may have changed the level and released it
      if (shot == nullptr) {
        return;
      }
    }
  } else if (velocity < 0) {
    for (int k = 0; k < kPlayerCount; ++k) {
      RunStep([&] {
        const Sprite *ship = world.TryGet(s.Players[k].Sprite);
        if (!s.Players[k].Alive || ship == nullptr) {
          return;
        }
        // Deliberate: the shot is not removed by a hit; it flies on and may hit again.
        if (ship->Left < shot->Left && ship->Left + ship->Width > shot->Left + shot->Width &&
            !(shot->Top > ship->Top + ship->Height) && !(shot->Top + shot->Height < ship->Top)) {
          hits_.PlayerHit(k);
        }
      });
    }
  }
  // Movement, also for a laser that hit in this tick.
  const bool gone = velocity > 0 ? shot->Top > tickH_ : shot->Top < 0;
  if (gone) {
    s.SetProjectileActive(n, false);
    world.Release(p.Sprite);
  } else {
    shot->Top += static_cast<float>(velocity);
  }
}

// A player laser against the shown enemies of the live range, in index order. Deliberate: a
// laser damages every shown enemy it overlaps in this tick, not only the first.
bool ProjectileFlight::LaserHits(int n, const Sprite &laser) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  ProjectileRec &p = s.Projectiles[n];
  if (!hitGridBuilt_) {
    hitGrid_.Build(s, world, screen_.Width(), tickH_);
    hitGridBuilt_ = true;
  }
  const float left = laser.Left;
  const float right = laser.Left + laser.Width;
  const float top = laser.Top;
  const float bottom = laser.Top + laser.Height;
  if (hitGrid_.OutOfReach(left, right, top, bottom)) {
    return false;
  }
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
