#pragma once

#include "app/Program.h"
#include "common/Step.h"

namespace brakmoor::test {

// The tick's projectile phase as the rules word it, with nothing kept from one step to the next:
// every slot from 0 to 16000 whose projectile is active when its turn comes, a player laser
// against every enemy of the live range in index order (the range read as it stands when each
// enemy comes up), an enemy shot against each living ship, then the move. Every place and size
// is read from the sprites, and a step that fails (a sprite that does not exist) is skipped.
// The program's own pass must do exactly what this does.
//
// enemyBound is added to the last enemy the laser scan takes: 0 for the rules, -1 for a scan one
// enemy short, which the differential test uses to show that it catches a fault.
inline void LiteralProjectilePass(Program &program, int enemyBound = 0) {
  GameState &s = program.state;
  SpriteWorld &world = program.sprites;
  for (int n = 0; n <= kProjectileSlots - 1; ++n) {
    ProjectileRec &p = s.Projectiles[n];
    if (!p.Active) {
      continue;
    }
    // Step 1: a player laser against the shown enemies.
    if (p.Velocity > 0) {
      const int first = s.FirstLiveEnemy;
      for (int i = first; i <= s.EnemyCount + enemyBound; ++i) {
        RunStep([&] {
          EnemyRec &e = s.Enemies[i];
          const Sprite *enemy = world.TryGet(e.Sprite);
          if (enemy == nullptr || !enemy->Visible) {
            return;
          }
          const Sprite &shot = world.Get(p.Sprite);
          if (enemy->Left < shot.Left && enemy->Left + enemy->Width > shot.Left + shot.Width &&
              !(shot.Top + shot.Height < enemy->Top) && !(shot.Top > enemy->Top + enemy->Height)) {
            e.HitPoints -= 1;
            if (e.HitPoints == 0) {
              RunStep([&] { program.enemies.DestroyEnemy(i); });
            }
            if (Sprite *spent = world.TryEdit(p.Sprite)) {
              spent->Visible = false;
            }
            s.SetProjectileActive(n, false);
          }
        });
      }
    }
    // Step 2: an enemy shot against each living ship.
    if (p.Velocity < 0) {
      for (int k = 0; k < kPlayerCount; ++k) {
        RunStep([&] {
          if (!s.Players[k].Alive) {
            return;
          }
          const Sprite &ship = world.Get(s.Players[k].Sprite);
          const Sprite &shot = world.Get(p.Sprite);
          if (ship.Left < shot.Left && ship.Left + ship.Width > shot.Left + shot.Width &&
              !(shot.Top > ship.Top + ship.Height) && !(shot.Top + shot.Height < ship.Top)) {
            program.hits.PlayerHit(k);
          }
        });
      }
    }
    // Step 3: the move, or the landing past the edge the shot flies toward.
    RunStep([&] {
      Sprite &shot = world.Edit(p.Sprite);
      const float H = program.H();
      if (p.Velocity > 0) {
        if (shot.Top > H) {
          s.SetProjectileActive(n, false);
          world.Release(p.Sprite);
        } else {
          shot.Top = shot.Top + static_cast<float>(p.Velocity.Get());
        }
      } else if (p.Velocity < 0) {
        if (shot.Top < 0) {
          s.SetProjectileActive(n, false);
          world.Release(p.Sprite);
        } else {
          shot.Top = shot.Top + static_cast<float>(p.Velocity.Get());
        }
      }
    });
  }
}

} // namespace brakmoor::test
