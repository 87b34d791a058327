/*
 * Drives the game one tick at a time and checks the order and limits of its rules: spawning,
 * movement, collisions, landing, ship loss and respawn. Each test builds its own Scene, puts
 * ships, enemies and shots in place or fires them through the game's own calls, runs Tick and then
 * reads records and sprites back. Tops grow downwards, so player lasers fly towards larger values
 * and enemy shots towards smaller ones. Enemy and projectile slots count from 1, players from 0.
 */
#include "support/Scene.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::Scene;
using Key = Keyboard::Key;

// Space is read inside the tick before projectiles move, so its laser ends that tick one 450 step
// below its start at 990, the ship's bottom edge. MouseDown launches outside a tick, which leaves
// the second laser one step behind the first.
TEST(Tick, KeyboardFireMovesInTheSameTickMouseFireFromTheNext) {
  Scene t;
  t.PlaceShip(0, 3000, 0);
  t.sim.keyboard.down = {Key::Space};
  t.Tick();
  t.sim.keyboard.down.clear();
  ASSERT_EQ(t.state().ProjectileCursor, 1);
  EXPECT_EQ(t.Shot(1).Top, 990 + 450) << "launched in phase 3, moved in phase 7";
  EXPECT_EQ(t.Shot(1).Left, 3450) << "from the centre of the ship";

  t.program.players.MouseDown();
  ASSERT_EQ(t.state().ProjectileCursor, 2);
  EXPECT_EQ(t.Shot(2).Top, 990) << "a click between ticks launches without moving";
  t.Tick();
  EXPECT_EQ(t.Shot(2).Top, 990 + 450);
  EXPECT_EQ(t.Shot(1).Top, 990 + 900);
}

// One enemy enters every 11 ticks: the first in tick 11, the second in tick 22 and the third in
// tick 33 (11 + 21 + 1). Until then the first two stay at Top H, already visible and active.
TEST(Tick, TheFirstTwoEnemiesWaitBelowTheScreenUntilTheThirdEnters) {
  Scene t;
  t.program.enemies.GenerateEnemies();
  t.state().LevelState.SpawnEnabled = true;
  const float H = t.program.H();
  t.Tick(10);
  EXPECT_EQ(t.state().EnemyCount, 0);
  t.Tick();
  ASSERT_EQ(t.state().EnemyCount, 1);
  EXPECT_EQ(t.EnemySprite(1).Top, H);
  EXPECT_TRUE(t.EnemySprite(1).Visible);
  EXPECT_TRUE(t.state().Enemies[1].Active);
  t.Tick(21);
  ASSERT_EQ(t.state().EnemyCount, 2);
  EXPECT_EQ(t.EnemySprite(1).Top, H) << "enemies 1 and 2 have not moved";
  t.Tick();
  ASSERT_EQ(t.state().EnemyCount, 3);
  const int speed = t.state().Enemies[1].Speed;
  EXPECT_EQ(t.EnemySprite(1).Top, H - static_cast<float>(speed))
      << "the pass runs in the tick the third enters";
  EXPECT_EQ(t.EnemySprite(3).Top, H - static_cast<float>(t.state().Enemies[3].Speed));
}

TEST(Tick, NoMoreThan500EnemiesEnterALevel) {
  Scene t;
  t.program.enemies.GenerateEnemies();
  t.state().LevelState.SpawnEnabled = true;
  t.state().EnemyCount = 499;
  // One past EnemyCount means that no enemy is live, so the 499 slots counted without being filled
  // are not treated as live enemies.
  t.state().FirstLiveEnemy = 500;
  t.Tick(11);
  EXPECT_EQ(t.state().EnemyCount, 500);
  // Long enough for two more entries at one per 11 ticks, so an unchanged count shows the cap and
  // not a pause between entries.
  t.Tick(22);
  EXPECT_EQ(t.state().EnemyCount, 500);
}

// FirstLiveEnemy only advances over an unbroken run of Gone enemies, and sprites are released as
// it passes. With enemy 2 gone it stays at 1; once enemy 1 is gone too, it jumps to 3 and both
// sprites go.
TEST(Tick, ThePurgeStopsAtTheFirstUnfinishedEnemy) {
  Scene t;
  for (int i = 0; i < 3; ++i) {
    t.AddEnemy(0, 9000 + 1000.0f * i, 9000, 1);
  }
  t.state().Enemies[2].Gone = true;
  t.Tick(11);
  EXPECT_EQ(t.state().FirstLiveEnemy, 1);
  EXPECT_TRUE(t.sprites().Exists(t.state().Enemies[2].Sprite)) << "held back behind enemy 1";
  t.state().Enemies[1].Gone = true;
  t.Tick(11);
  EXPECT_EQ(t.state().FirstLiveEnemy, 3);
  EXPECT_TRUE(t.state().Enemies[1].Sprite.IsNone());
  EXPECT_TRUE(t.state().Enemies[2].Sprite.IsNone());
  t.state().Enemies[3].Gone = true;
  t.Tick(11);
  EXPECT_EQ(t.state().FirstLiveEnemy, 4) << "EnemyCount + 1 when all are finished";
}

// The laser spans 1200 to 1275 across and 4900 to 5290 down, which lies within both widths and
// reaches both tops, 5000 and 5200. The first hit must not end the search, or the second enemy
// would keep its 2 points.
TEST(Tick, ALaserInsideTwoOverlappingEnemiesTakesAPointFromEach) {
  Scene t;
  const int a = t.AddEnemy(2, 1000, 5000); // 900 wide, 3 hit points
  const int b = t.AddEnemy(1, 950, 5200);  // 1050 wide, 2 hit points
  const int n = t.AddPlayerLaser(1200, 4900);
  t.Tick();
  EXPECT_EQ(t.state().Enemies[a].HitPoints, 2);
  EXPECT_EQ(t.state().Enemies[b].HitPoints, 1);
  EXPECT_FALSE(t.state().Projectiles[n].Active);
  EXPECT_FALSE(t.Shot(n).Visible) << "a spent laser keeps its hidden sprite";
  EXPECT_EQ(t.Shot(n).Top, 4900 + 450) << "and still moves in the tick it hit";
}

struct EdgeCase {
  const char *name;
  float laserLeft, laserTop;
  bool hits;
};

// Width is compared strictly and height inclusively. At left 1675 the laser ends at 1675 + 75 =
// 1750, the enemy's own edge, and misses; at 1674 it hits. The "just above" miss also shows that
// hits are judged before the laser moves, since a 450 step from 4609 would carry it into the
// enemy.
TEST(Tick, ALaserHitsOnlyStrictlyWithinTheEnemysWidth) {
  // Enemy type 0: 750 x 990 at (1000, 5000); the laser is 75 x 390.
  const EdgeCase cases[] = {
      {"inside", 1300, 5000, true},
      {"flush with the left edge", 1000, 5000, false},
      {"flush with the right edge", 1675, 5000, false},
      {"one twip inside the right edge", 1674, 5000, true},
      {"bottom touches the top", 1300, 5000 - 390, true},
      {"top touches the bottom", 1300, 5990, true},
      {"just above", 1300, 5000 - 391, false},
      {"just below", 1300, 5991, false},
  };
  for (const EdgeCase &c : cases) {
    Scene t;
    const int j = t.AddEnemy(0, 1000, 5000);
    t.AddPlayerLaser(c.laserLeft, c.laserTop);
    t.Tick();
    EXPECT_EQ(t.state().Enemies[j].HitPoints == 0, c.hits) << c.name;
    EXPECT_EQ(t.state().LevelState.KillCount, c.hits ? 1 : 0) << c.name;
  }
}

TEST(Tick, AnEnemyShotFlushWithTheShipPassesAndOneInsideHitsEveryTick) {
  Scene flush;
  flush.PlaceShip(0, 3000, 3000);
  flush.program.enemies.LaunchEnemyShot(flush.AddEnemy(0, 9000, 9000), 3000,
                                        3500); // left edges flush
  flush.Tick();
  EXPECT_TRUE(flush.state().Players[0].Alive);
  EXPECT_FALSE(flush.state().Players[0].Damaged);

  Scene t;
  t.PlaceShip(0, 3000, 3000); // 900 x 990
  const int j = t.AddEnemy(0, 9000, 9000);
  t.program.enemies.LaunchEnemyShot(j, 3400, 3500);
  const int n = t.state().ProjectileCursor;
  t.Tick();
  const PlayerRec &p = t.state().Players[0];
  // One hit may either damage the ship or destroy it at once, so both outcomes are accepted here;
  // a second hit leaves only destruction.
  EXPECT_TRUE(p.Damaged || !p.Alive) << "the first tick of overlap hits";
  EXPECT_TRUE(t.state().Projectiles[n].Active) << "the shot flies on";
  EXPECT_TRUE(t.Shot(n).Visible);
  t.Tick();
  EXPECT_FALSE(p.Alive) << "the second tick of overlap destroys at the latest";
}

// Puts an enemy shot of the given height at the place, record and sprite alike; returns its slot.
int PlaceEnemyShot(Scene &t, int j, float left, float top, float height) {
  // Launching through the game gives the shot a real slot and sprite; the coordinates passed here
  // are overwritten below. The cursor names the newest shot, so read it before anything else is
  // launched.
  t.program.enemies.LaunchEnemyShot(j, 0, 5000);
  const int n = t.state().ProjectileCursor;
  ProjectileRec &p = t.state().Projectiles[n];
  Sprite &sprite = t.sprites().Edit(p.Sprite);
  p.Left = sprite.Left = left;
  p.Top = sprite.Top = top;
  p.Height = sprite.Height = height;
  return n;
}

TEST(Tick, AnEnemyShotHitsTheShipWhereverItsBoxMeetsTheShipsAndOnlyThere) {
  // The ship: 900 x 990 at (3000, 3000). The shot is held strictly within the ship's width and
  // overlaps its height, edges included; tall shots reach the ship from far above.
  constexpr float kShipLeft = 3000, kShipTop = 3000, kShipW = 900, kShipH = 990;
  int hitCount = 0;
  for (const float height : {0.0f, 150.0f, 1500.0f, 2600.0f, 9000.0f}) {
    // dx = 1 puts the shot one twip inside the right edge, dx = 2 beyond it with a width below 0,
    // which still counts as held within; the rest count from the left edge.
    for (const float dx : {-1.0f, 0.0f, 0.5f, 400.0f, 1.0f, 2.0f}) {
      for (const float top :
           {kShipTop - height - 1, kShipTop - height, kShipTop - height + 0.5f, kShipTop - 300,
            kShipTop, kShipTop + kShipH, kShipTop + kShipH + 0.5f}) {
        // A fresh scene for each combination, because damage from one hit would carry over into
        // the next case.
        Scene t;
        t.PlaceShip(0, kShipLeft, kShipTop);
        ProjectileRec &shot =
            t.state().Projectiles[PlaceEnemyShot(t, t.AddEnemy(0, 20000, 9000, 0), 0, top, height)];
        // Must come before the width is read below. Left becomes 3000 + 900 + 700 = 4600 and the
        // right edge 4600 - 1200 = 3400, so both strict comparisons hold although the shot starts
        // beyond the ship.
        if (dx == 2.0f) {
          shot.Width = t.sprites().Edit(shot.Sprite).Width = -1200;
        }
        const float width = shot.Width;
        const float left = dx == 1.0f   ? kShipLeft + kShipW - width - 1
                           : dx == 2.0f ? kShipLeft + kShipW + 700
                                        : kShipLeft + dx;
        shot.Left = t.sprites().Edit(shot.Sprite).Left = left;
        // The expected result, worked out apart from the game. With height 150, top 2850 puts the
        // bottom at 3000 and hits, while 2849 misses; top 3990 still hits, 3990.5 does not.
        const bool hits = kShipLeft < left && kShipLeft + kShipW > left + width &&
                          !(top > kShipTop + kShipH) && !(top + height < kShipTop);
        hitCount += hits ? 1 : 0;
        t.Tick();
        const PlayerRec &p = t.state().Players[0];
        EXPECT_EQ(p.Damaged || !p.Alive, hits)
            << "height " << height << ", left " << left << ", top " << top;
      }
    }
  }
  // Guards against a table whose cases all miss, which would let the comparison above pass without
  // testing a hit.
  EXPECT_GT(hitCount, 20) << "the table reaches the ship";
}

// The edge itself does not count as past it: a laser lands above H, an enemy shot below 0. The
// check uses the position before the move, so a laser at exactly H survives the tick. Landing
// clears Active and removes the sprite, unlike a hit, which only hides it.
TEST(Tick, AShotLandsOncePastTheEdgeOfTheScreenItFliesTo) {
  struct Case {
    bool laser;
    float top;
    bool lands;
  };
  Scene probe;
  const float H = probe.program.H();
  for (const Case &c :
       {Case{true, H, false}, Case{true, H + 0.5f, true}, Case{true, 5000, false},
        Case{false, 0, false}, Case{false, -0.5f, true}, Case{false, 5000, false}}) {
    Scene t;
    t.PlaceShip(0, 3000, 300);
    if (c.laser) {
      t.AddPlayerLaser(12000, 5000); // flies first: the laser under test meets the pass as built
    }
    const int n = c.laser ? t.AddPlayerLaser(9000, 5000)
                          : PlaceEnemyShot(t, t.AddEnemy(0, 20000, 9000, 0), 9000, 5000, 150);
    ProjectileRec &p = t.state().Projectiles[n];
    p.Top = t.sprites().Edit(p.Sprite).Top = c.top;
    t.Tick();
    EXPECT_EQ(p.Active, !c.lands) << (c.laser ? "laser at " : "enemy shot at ") << c.top;
    EXPECT_EQ(t.sprites().Exists(p.Sprite), !c.lands) << c.top;
  }
}

// The first contact at least damages the ship and the second destroys it at the latest, so three
// enemies in one place make the result certain whichever way the first hit goes.
TEST(Tick, AnEnemyBodyOverAShipHitsIt) {
  Scene t;
  t.PlaceShip(0, 3000, 3000);
  for (int i = 0; i < 3; ++i) {
    t.AddEnemy(0, 3100, 3500, 0); // centre 3475 within the ship; overlapping, not moving
  }
  t.Tick();
  EXPECT_FALSE(t.state().Players[0].Alive) << "three contacts in one tick";
}

TEST(Hits, DamageThenDeathWithExplosionAndCry) {
  Scene t;
  // Without a connected socket, the empty send list checked at the end would prove nothing.
  t.sckNet().state = TcpSocket::kConnected; // a send would be recorded
  t.state().Players[0].Lives = 3;
  t.PlaceShip(0, 2000, 1500);
  t.program.hits.ApplyPlayerHit(0, 0);
  EXPECT_TRUE(t.state().Players[0].Damaged);
  EXPECT_TRUE(t.state().Players[0].Alive);
  t.program.hits.PlayerHit(0); // a damaged ship always dies
  const PlayerRec &p = t.state().Players[0];
  EXPECT_FALSE(p.Alive);
  EXPECT_FALSE(p.Damaged);
  EXPECT_EQ(p.Lives, 2);
  const Sprite &blast = t.sprites().Get(PlayerExplosion(0));
  EXPECT_TRUE(blast.Visible);
  EXPECT_EQ(blast.Left, 2000);
  EXPECT_EQ(blast.Top, 1500);
  EXPECT_LT(blast.z, t.Ship(0).z) << "the explosion lies behind the ship";
  // The dead ship is parked one ship height above the screen, still visible because lives remain;
  // the explosion keeps the place where it died.
  EXPECT_EQ(t.Ship(0).Top, -990);
  EXPECT_TRUE(t.Ship(0).Visible);
  ASSERT_EQ(t.sim.soundOutput.played.size(), 1u);
  EXPECT_NE(t.sim.soundOutput.played[0].find("\\sound\\argh"), std::string::npos);
  EXPECT_TRUE(t.sckNet().sent.empty()) << "no DIED in a local game";
}

TEST(Respawn, TheShipSlidesInOver25TicksOrDropsOutWithoutLives) {
  Scene t;
  t.state().Players[0].Lives = 2;
  t.program.hits.KillPlayer(0);
  for (int tick = 1; tick <= 25; ++tick) {
    t.Tick();
    // The ship moves down 40 per tick: -760 after tick 1, 0 after tick 20 and 200 after tick 25,
    // when it becomes alive again.
    EXPECT_EQ(t.Ship(0).Top, 40.0f * tick - 800) << tick;
    EXPECT_EQ(t.sprites().Get(PlayerExplosion(0)).Visible, tick < 10) << tick;
    EXPECT_EQ(t.state().Players[0].Alive, tick == 25) << tick;
  }
  EXPECT_EQ(t.Ship(0).Top, 200);

  Scene last;
  last.state().Players[0].Lives = 1;
  last.program.hits.KillPlayer(0);
  EXPECT_EQ(last.state().Players[0].Lives, 0);
  EXPECT_FALSE(last.Ship(0).Visible);
  // With no lives left the ship is hidden at once, but the player stays InPlay for the same 25
  // ticks that a respawn takes.
  last.Tick(24);
  EXPECT_TRUE(last.state().Players[0].InPlay);
  last.Tick();
  EXPECT_FALSE(last.state().Players[0].InPlay);
  EXPECT_FALSE(last.state().Players[0].Alive);
  EXPECT_FALSE(last.Ship(0).Visible);
  last.sim.keyboard.down = {Key::Space};
  last.Tick();
  EXPECT_EQ(last.state().ProjectileCursor, 0) << "a dead player cannot fire";
}

} // namespace
} // namespace brakmoor
