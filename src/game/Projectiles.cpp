// The projectile pool and the hits on ships.
#include "audio/Sound.h"
#include "common/Rounding.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "game/Sprites.h"
#include "net/Link.h"
#include "net/LinkText.h"
#include "platform/Random.h"

namespace brakmoor {

namespace {
constexpr int kLastCursorBeforeWrap = 15999;
constexpr int kDeathCries[] = {sound_id::kArgh1, sound_id::kArgh2, sound_id::kArgh3};
} // namespace

int Game::AdvanceCursor() {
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

void Game::LaunchProjectile(const SpriteRef &sprite, Int16 left, Int16 top, Int16 velocity) {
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
  s.SetProjectileActive(s.ProjectileCursor, true);
}

void Game::PlayerHit(int k) {
  GameState &s = state_;
  if (link_.IsRemote(k)) {
    return; // the other computer decides about its own ship and reports a death
  }
  if (s.Players[k].Damaged) {
    KillPlayer(k);
  } else {
    ApplyPlayerHit(k, static_cast<int>(IntFloor(random_.Rnd() * 2)));
  }
}

void Game::ApplyPlayerHit(int k, int r) {
  if (r == 0) {
    state_.Players[k].Damaged = true;
  } else {
    KillPlayer(k);
  }
}

void Game::KillPlayer(int k) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  PlayerRec &p = s.Players[k];
  p.Damaged = false;
  p.Alive = false;
  RunStep([&] { p.Lives -= 1; });
  p.RespawnTicks = 0;
  const SpriteRef ship = UnitSprite(k);
  RunStep([&] {
    const SpriteRef explosion = PlayerExplosion(k);
    world.ToBack(explosion);
    Sprite &blast = world.Edit(explosion);
    blast.Left = world.Get(ship).Left;
    blast.Top = world.Get(ship).Top;
    blast.Visible = true;
  });
  RunStep([&] {
    Sprite &sprite = world.Edit(ship);
    if (p.Lives == 0) {
      sprite.Visible = false;
    } else {
      sprite.Top = -sprite.Height; // just above the screen, still shown
    }
  });
  RunStep([&] {
    const int r = static_cast<int>(IntFloor(random_.Rnd() * 3));
    sound_.PlaySoundId(kDeathCries[r], false);
  });
  if (k == 0) {
    link_.Send(link::DiedLine());
  }
}

} // namespace brakmoor
