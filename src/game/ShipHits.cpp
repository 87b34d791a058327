// The hits on ships.
#include "game/ShipHits.h"

#include "audio/Sound.h"
#include "common/Rounding.h"
#include "game/GameState.h"
#include "game/Sprites.h"
#include "net/Link.h"
#include "net/LinkText.h"
#include "platform/Random.h"

namespace brakmoor {

namespace {
constexpr int kDeathCries[] = {sound_id::kArgh1, sound_id::kArgh2, sound_id::kArgh3};
} // namespace

// An undamaged local ship is the only one that draws a random number here; a remote ship returns
// first, and a damaged one dies without a draw.
void ShipHits::PlayerHit(int k) {
  GameState &s = state_;
  if (link_.IsRemote(k)) {
    return; // the other computer decides about its own ship and reports a death
  }
  if (s.Players[k].Damaged) {
    KillPlayer(k);
  } else {
    // The draw falls to 0 or 1: 0.3 gives 0 and damages, 0.7 gives 1 and kills.
    ApplyPlayerHit(k, static_cast<int>(IntFloor(random_.Rnd() * 2)));
  }
}

void ShipHits::ApplyPlayerHit(int k, int r) {
  if (r == 0) {
    state_.Players[k].Damaged = true;
    if (onShipHit) {
      onShipHit(k, false);
    }
  } else {
    KillPlayer(k);
  }
}

void ShipHits::KillPlayer(int k) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  PlayerRec &p = s.Players[k];
  p.Damaged = false;
  p.Alive = false;
  RunStep([&] { p.Lives -= 1; });
  // GameTick::TickRespawn counts up from here: at 10 it hides the explosion, at 25 it revives the
  // ship or, with no lives left, takes it out of play.
  p.RespawnTicks = 0;
  const SpriteRef ship = UnitSprite(k);
  // This must run before the ship is moved, because the explosion takes its place from the ship.
  RunStep([&] {
    const SpriteRef explosion = PlayerExplosion(k);
    world.ToBack(explosion);
    Sprite &blast = world.Edit(explosion);
    blast.Left = world.Get(ship).Left;
    blast.Top = world.Get(ship).Top;
    blast.Visible = true;
    world.Jump(explosion);
  });
  RunStep([&] {
    Sprite &sprite = world.Edit(ship);
    if (p.Lives == 0) {
      sprite.Visible = false;
    } else {
      sprite.Top = -sprite.Height; // just above the screen, still shown
    }
    world.Jump(ship);
  });
  RunStep([&] {
    // The 3 must match the length of kDeathCries.
    const int r = static_cast<int>(IntFloor(random_.Rnd() * 3));
    sound_.PlaySoundId(kDeathCries[r], false);
  });
  if (k == 0) {
    link_.Send(link::DiedLine());
  }
  if (onShipHit) {
    onShipHit(k, true);
  }
}

} // namespace brakmoor
