// The projectile pool.
#include "game/Projectiles.h"

#include "game/GameState.h"

namespace brakmoor {

namespace {
constexpr int kLastCursorBeforeWrap = 15999;
} // namespace

int ProjectilePool::AdvanceCursor() {
  GameState &s = state_;
  s.ProjectileCursor = s.ProjectileCursor > kLastCursorBeforeWrap ? 0 : s.ProjectileCursor + 1;
  // The pool never looks for a free slot. A slot whose laser hit an enemy still holds its hidden
  // sprite (and after a full lap any slot may still hold one): release it before the new launch
  // makes its own, so that no sprite is left behind and none is shown twice.
  ProjectileRec &slot = s.Projectiles[s.ProjectileCursor];
  sprites_.Release(slot.Sprite);
  s.SetProjectileActive(s.ProjectileCursor, false);
  return s.ProjectileCursor;
}

void ProjectilePool::Launch(int family, Int16 left, Int16 top, Int16 velocity) {
  const int n = AdvanceCursor();
  const SpriteRef sprite = sprites_.Make(family, n);
  LaunchProjectile(sprite, left, top, velocity);
}

void ProjectilePool::LaunchProjectile(const SpriteRef &sprite, Int16 left, Int16 top,
                                      Int16 velocity) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  Sprite &shown = world.Edit(sprite);
  shown.Left = static_cast<float>(left.Get());
  shown.Top = static_cast<float>(top.Get());
  shown.Visible = true;
  world.ToFront(sprite);
  ProjectileRec &slot = s.Projectiles[s.ProjectileCursor];
  s.SetProjectileSprite(s.ProjectileCursor, sprite);
  slot.Velocity = velocity;
  slot.Step = static_cast<float>(velocity.Get());
  slot.Left = shown.Left;
  slot.Top = shown.Top;
  slot.Width = shown.Width;
  slot.Height = shown.Height;
  s.SetProjectileActive(s.ProjectileCursor, true);
}

void ProjectilePool::Clear() {
  GameState &s = state_;
  // Only slots that were given a sprite can hold one or be in flight.
  s.SpriteSlots.ForEach([&](int n) {
    sprites_.Release(s.Projectiles[n].Sprite);
    s.SetProjectileActive(n, false);
  });
  s.SpriteSlots.Clear();
}

void ProjectilePool::Restart() { state_.ProjectileCursor = 0; }

} // namespace brakmoor
