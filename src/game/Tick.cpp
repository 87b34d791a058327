// The 50 ms tick: seven phases in a fixed order. A step that fails is skipped and the tick goes
// on with the next one; everything that already happened stays.
#include "game/Tick.h"

#include "audio/Chatter.h"
#include "audio/Sound.h"
#include "common/Rounding.h"
#include "game/Enemies.h"
#include "game/GameState.h"
#include "game/Players.h"
#include "game/ProjectileFlight.h"
#include "game/ShipHits.h"
#include "game/Sprites.h"
#include "net/Link.h"
#include "net/LinkText.h"
#include "platform/Random.h"
#include "platform/Services.h"

namespace brakmoor {

namespace {
constexpr int kPeriodTicks = 11;
constexpr int kRespawnTicks = 25;
constexpr int kRespawnSlide = 40;      // twips per tick
constexpr int kRespawnStartTop = -800; // 40 x 1 - 800 = -760 in the first tick
constexpr int kPlayerExplosionTicks = 10;
constexpr int kEnemyExplosionTicks = 10;
constexpr int kSoundTickMs = 50;
} // namespace

void GameTick::MainTick() {
  GameState &s = state_;
  const Link::TickLines tickLines(link_);
  // Phase 1: count.
  RunStep([&] { s.TickCount += 1; });
  // Phase 2: the sound gate.
  RunStep([&] {
    Int16 &busy = sound_.SoundBusyMs;
    if (busy > 0) {
      busy -= kSoundTickMs;
    }
  });
  // Phase 3: the keyboard.
  RunStep([&] { players_.HandlePlayerKeys(); });
  // Phase 4: dead ships slide back in.
  TickRespawn();
  // Phase 5: every 11 ticks, chatter, a new enemy and the purge.
  if (s.TickCount == kPeriodTicks) {
    TickPeriodic();
  }
  // Phase 6: enemies move and meet the ships, once the third has entered.
  if (s.EnemyCount > 2) {
    TickEnemies();
  }
  // Phase 7: projectiles move and hit.
  flight_.TickProjectiles();
}

void GameTick::TickRespawn() {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  for (int k = 0; k < kPlayerCount; ++k) {
    PlayerRec &p = s.Players[k];
    if (p.Alive || !p.InPlay) {
      continue;
    }
    RunStep([&] { p.RespawnTicks += 1; });
    RunStep([&] {
      if (p.Lives > 0) {
        world.Edit(p.Sprite).Top =
            static_cast<float>(kRespawnSlide * p.RespawnTicks + kRespawnStartTop);
      }
    });
    RunStep([&] {
      if (p.RespawnTicks == kPlayerExplosionTicks) {
        world.SetVisible(PlayerExplosion(k), false);
      }
    });
    if (p.RespawnTicks == kRespawnTicks) {
      if (p.Lives > 0) {
        p.Alive = true;
      } else {
        p.InPlay = false;
      }
    }
  }
}

void GameTick::TickPeriodic() {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  RunStep([&] {
    if (chatter_.Active) {
      chatter_.NextChatterLine();
    }
  });
  s.TickCount = 0;
  RunStep([&] {
    if (!s.LevelState.SpawnEnabled || s.EnemyCount >= kLastEnemy) {
      return;
    }
    s.EnemyCount += 1;
    EnemyRec &e = s.Enemies[s.EnemyCount];
    Sprite &sprite = world.Edit(e.Sprite); // an enemy without a sprite never becomes active
    sprite.Top = screen_.Height();
    sprite.Visible = true;
    e.Active = true;
    link_.SendAsHost(link::CreateLine(e.Type, sprite.Left, e.Speed));
  });
  // Purge: stops at the first enemy that is not finished.
  RunStep([&] {
    int j = s.FirstLiveEnemy;
    while (j <= s.EnemyCount && s.Enemies[j].Gone) {
      if (j > 0) {
        EnemyRec &e = s.Enemies[j];
        world.Release(e.Sprite);
        if (e.Exploding) {
          world.Release(kEnExpl, j);
        }
      }
      ++j;
    }
    s.FirstLiveEnemy = j;
  });
}

void GameTick::TickEnemies() {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  const float H = screen_.Height();
  // The range is read as it stands when each enemy comes up: a kill during the pass cannot
  // change it, but a level change clears the sprites and ends every test.
  for (int j = s.FirstLiveEnemy; j <= s.EnemyCount; ++j) {
    RunStep([&] {
      EnemyRec &e = s.Enemies[j];
      Sprite *moving = world.TryEdit(e.Sprite);
      if (moving == nullptr) {
        e.Gone = true; // only on a network client: enemy 0, or one a level change released
        return;
      }
      Sprite &sprite = *moving;
      sprite.Top -= static_cast<float>(e.Speed.Get());
      RunStep([&] {
        if (!e.Active && !e.Gone) {
          e.ExplosionTicks += 1;
          if (e.ExplosionTicks == kEnemyExplosionTicks) {
            world.SetVisible(SpriteRef{kEnExpl, j}, false);
            e.Gone = true;
          }
        }
      });
      if (!(sprite.Top < H)) {
        return;
      }
      RunStep([&] {
        if (sprite.Top < static_cast<float>(s.EnemyTypes[e.Type].TopLimit.Get())) {
          sprite.Visible = false;
          e.Gone = true;
        }
      });
      const long long c = RoundHalfEven(sprite.Left + sprite.Width / 2);
      for (int k = 0; k < kPlayerCount; ++k) {
        RunStep([&] {
          if (!s.Players[k].Alive) {
            return;
          }
          const Sprite *shown = world.TryGet(e.Sprite);
          const Sprite *shipFound = world.TryGet(s.Players[k].Sprite);
          if (shown == nullptr || !shown->Visible || shipFound == nullptr) {
            return;
          }
          const Sprite &ship = *shipFound;
          if (!(static_cast<float>(c) > ship.Left &&
                static_cast<float>(c) < ship.Left + ship.Width)) {
            return;
          }
          switch (IntFloor(random_.Rnd() * 500)) {
          case 98:
            sound_.PlaySoundId(sound_id::kShootThem, false);
            break;
          case 10:
            if (s.CurrentLevel == 1) {
              sound_.PlaySoundId(sound_id::kEverSeenLevel2, false);
            }
            break;
          case 20:
            sound_.PlaySoundId(sound_id::kDoYouLikeTheLensFlare, false);
            break;
          case 100:
            chatter_.StartChatter();
            break;
          default:
            break;
          }
          const Sprite &enemy = world.Get(e.Sprite);
          if (enemy.Top > ship.Top + ship.Height) {
            if (s.SpawnRules.EnemiesFire && IntFloor(random_.Rnd() * 10) == 5) {
              enemies_.EnemyFire(j);
            }
          } else if (!(ship.Top > enemy.Top + enemy.Height)) {
            hits_.PlayerHit(k);
          }
        });
      }
    });
  }
}

} // namespace brakmoor
