// The tick's projectile phase: shots move, lasers meet enemies and enemy shots meet ships.
#include "game/ProjectileFlight.h"

#include "game/Enemies.h"
#include "game/GameState.h"
#include "game/ShipHits.h"
#include "platform/Services.h"

#include <cstddef>
#include <limits>

namespace brakmoor {

// The gate test takes a shot's box in one piece.
static_assert(offsetof(ProjectileRec, Top) == offsetof(ProjectileRec, Left) + sizeof(float) &&
              offsetof(ProjectileRec, Width) == offsetof(ProjectileRec, Top) + sizeof(float) &&
              offsetof(ProjectileRec, Height) == offsetof(ProjectileRec, Width) + sizeof(float));

void ProjectileFlight::TickProjectiles() {
  hitGridBuilt_ = false;
  moved_ = false;
  tickH_ = screen_.Height();
  gates_.Shape(-kGateMargin, -kGateMargin, screen_.Width() + 2 * kGateMargin,
               tickH_ + 2 * kGateMargin);
  // Until the grid is built the lasers' plane lets no laser through.
  gates_.SetUsual(kLaser, MeetMap::Usual{.reach = std::numeric_limits<float>::quiet_NaN()});
  LoadViews(); // the world may have been replaced since the last pass
  LoadShips();
  // Only the slots in flight are visited, in slot order; a slot that a hit or a level change
  // makes inactive before its turn is not visited. Only a shot attended out of line can change
  // the set, so only then is its word read again.
  const SlotSet &slots = state_.ActiveSlots;
  ProjectileRec *const records = state_.Projectiles.data(); // the set holds only slots of the pool
  for (std::size_t w = 0; w < SlotSet::kWords; ++w) {
    std::uint64_t bits = slots.Word(w);
    while (bits != 0) {
      const int b = std::countr_zero(bits);
      bits &= bits - 1;
      const std::size_t n = w * 64 + static_cast<std::size_t>(b);
      if (TickProjectile(records[n], static_cast<int>(n))) {
        // The bits up to b: for b = 63 the shift gives 0 and the mask every bit.
        bits = slots.Word(w) & ~((std::uint64_t{2} << b) - 1);
      }
    }
  }
  if (moved_) {
    sprites_.Touch();
  }
}

// Every shot takes one path, without a branch on its kind or on where it is: it only moves
// unless it is a laser that may meet an enemy, a shot over a ship, or a shot leaving the screen.
// Those few are attended out of line; on the plain path the kind of each shot in slot order, a
// coin toss, is never branched on. Returns whether the shot was attended.
inline bool ProjectileFlight::TickProjectile(ProjectileRec &p, int n) {
  // The shot's box is read from its record; the sprite is only looked up, to learn that it still
  // exists, and written when the shot moves. The views hold until a shot is attended.
  Sprite *shot = FindInViews(p.Sprite);
  if (shot == nullptr) {
    return false;
  }
  // Until the grid is built every laser is attended: the first one builds it.
  const int velocity = p.Velocity;
  const int gate = static_cast<int>(velocity <= 0); // kLaser or kOther
  if (gates_.MayBox(gate, reinterpret_cast<const char *>(&p) + offsetof(ProjectileRec, Left))) {
    Attend(n, shot);
    return true;
  }
  p.Top += p.Step;
  shot->Top = p.Top;
  moved_ = true;
  return false;
}

// The whole of a shot's turn, for the shots the plain path does not take.
void ProjectileFlight::Attend(int n, Sprite *shot) {
  AttendShot(n, shot);
  if (sprites_.Layout() != viewsLayout_) {
    LoadViews(); // for the plain path, which takes the views as they are
  }
}

// The shot's sprite, as the plain path found it, exists.
void ProjectileFlight::AttendShot(int n, Sprite *shot) {
  ProjectileRec &p = state_.Projectiles.data()[n];
  const int velocity = p.Velocity;
  if (velocity > 0) {
    if (!hitGridBuilt_) {
      BuildHitGrid(p.Width, p.Height);
    }
    const std::uint64_t kills = events_;
    if (!hitGrid_.OutOfReach(p.Left, p.Left + p.Width, p.Top, p.Top + p.Height) && LaserHits(n) &&
        events_ != kills) {
      shot = FindShot(p.Sprite); // the kill may have changed the level and released it
      if (shot == nullptr) {
        return;
      }
    }
  } else if (velocity < 0) {
    for (int k = 0; k < kPlayerCount; ++k) {
      // Deliberate: the shot is not removed by a hit; it flies on and may hit again.
      if (OverShip(k, p)) {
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
    p.Top += p.Step;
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

void ProjectileFlight::BuildHitGrid(float laserWidth, float laserHeight) {
  // Lasers are all alike: the first one's height lets every laser look in a single cell.
  hitGrid_.Build(state_, sprites_, screen_.Width(), tickH_, laserHeight);
  hitGridBuilt_ = true;
  gridEvents_ = events_;
  // The lasers' gates: every filed box as the grid files it; a laser below the screen is never
  // let through. A laser's left lies at least its width inside the right of an enemy it meets,
  // so the boxes are marked as far as the first laser's width allows, and a narrower laser is
  // never let through.
  const float narrowest = laserWidth > 0 && laserWidth < kGateMargin ? laserWidth : 0;
  gates_.Clear(kLaser);
  for (const HitGrid::Entry &e : hitGrid_.Entries()) {
    MarkGate(kLaser, e.left, NarrowedRight(e.right, narrowest), hitGrid_.FiledTop(e.top), e.bottom);
  }
  gates_.SetUsual(kLaser, MeetMap::Usual{.reach = laserHeight,
                                         .narrowest = narrowest,
                                         .edge = tickH_,
                                         .fromAbove = false});
}

// A box whose top or bottom is NaN overlaps a shot at any height: it is marked over every row.
// One whose left or right is NaN holds no shot within its width; its columns clamp harmlessly.
void ProjectileFlight::MarkGate(int plane, float left, float right, float top, float bottom) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  gates_.Mark(plane, left, right, top == top ? top : -kInf, bottom == bottom ? bottom : kInf);
}

// The ships as the enemy shots meet them, read once per pass and again after any hit.
void ProjectileFlight::LoadShips() {
  for (int k = 0; k < kPlayerCount; ++k) {
    ShipBox &box = ships_[static_cast<std::size_t>(k)];
    const Sprite *ship = sprites_.TryGet(state_.Players[k].Sprite);
    if (state_.Players[k].Alive && ship != nullptr) {
      box.left = ship->Left;
      box.right = ship->Left + ship->Width;
      box.top = ship->Top;
      box.bottom = ship->Top + ship->Height;
    } else {
      box.left = std::numeric_limits<float>::quiet_NaN(); // no shot is over it
    }
  }
  // The other shots' gates: every ship in play, reaching up as high as a shot may be tall and
  // with the slack for the rounding of top + height; a shot above the screen is never let
  // through. A still shot (velocity 0) meets no ship but lands above the screen too; a ship's
  // cells only cost it a look.
  gates_.Clear(kOther);
  for (const ShipBox &box : ships_) {
    MarkGate(kOther, box.left, box.right, ReachedTop(box.top, kShotReach), box.bottom);
  }
  gates_.SetUsual(
      kOther, MeetMap::Usual{.reach = kShotReach, .narrowest = 0, .edge = 0, .fromAbove = true});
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
  // laser overlaps are found a few at a time, without a branch on each outcome, and then hit in
  // order.
  hitGrid_.ForMeets(left, right, top, bottom, [&](int i) {
    RunStep([&] {
      EnemyRec &e = s.Enemies[i];
      // Only a kill can hide or release an enemy or a shot's sprite in this pass (a ship hit
      // touches the ships and their blasts alone): until one happens, every filed enemy is shown
      // and both sprites exist, as when the grid was built and the laser came up. After one, it
      // is tested as each enemy comes up.
      if (events_ != gridEvents_) {
        const Sprite *enemy = world.TryGet(e.Sprite);
        if (enemy == nullptr || !enemy->Visible || FindShot(p.Sprite) == nullptr) {
          return;
        }
      }
      hit = true;
      e.HitPoints -= 1;
      if (e.HitPoints == 0) {
        ++events_;
        RunStep([&] { enemies_.DestroyEnemy(i); });
        LoadShips(); // a kill may end the level
      }
      if (Sprite *spent = FindShot(p.Sprite)) {
        spent->Visible = false;
        moved_ = true;
      }
      s.SetProjectileActive(n, false);
    });
  });
  return hit;
}

} // namespace brakmoor
