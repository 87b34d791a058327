// The enemies' rules as a player meets them in the running tick: the random events of an enemy in
// line with a ship, enemy fire and contact, leaving at the top, the explosion's life, the voice
// lines of a kill, the death cries and the ranges of a level's enemies.
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::Scene;

// A seed after which the generator's next draws are the wanted ones.
std::optional<std::uint32_t> SeedWhere(const std::function<bool(Random &)> &wanted) {
  // Seeds are tried upwards from 0, so the same wish finds the same seed on each run. The bound
  // ends the search for a sequence that does not turn up; the callers assert on the empty result
  // before they use the seed.
  for (std::uint32_t seed = 0; seed < 2000000; ++seed) {
    // Each candidate gets a fresh generator, since the predicate may draw more than once. Its
    // draws must have the ranges and the order of those in the code under test, or the seed steers
    // the wrong decision.
    Random probe(seed);
    if (wanted(probe)) {
      return seed;
    }
  }
  return std::nullopt;
}

// Scales a draw to 0..n-1 by rounding down: with n = 500, a draw of 0.1975 gives 98.75 and so 98.
int Draw(Random &r, int n) { return static_cast<int>(IntFloor(static_cast<double>(r.Rnd()) * n)); }

// The draws of 500 that the event table answers. The fire test shuns them, so that no event mixes
// with the shot it looks for.
bool IsEvent(int r) { return r == 98 || r == 10 || r == 20 || r == 100; }

// A scene with three enemies in play (the enemy pass runs from the third on): enemy 1 of the
// type at the place, enemies 2 and 3 parked mid-screen out of every ship's line, unmoving.
struct EnemyScene : Scene {
  // The order of the calls matters: the tests reach the enemy under test as index 1, so it is
  // added before the two that make up the number.
  explicit EnemyScene(int type = 0, float left = 0, float top = 0, int speed = 100) {
    PlaceShip(0, 3000, 0);
    AddEnemy(type, left, top, speed);
    AddEnemy(0, 13000, 6000, 0);
    AddEnemy(0, 14000, 6000, 0);
  }
  // Enemy 1's left edge that puts its centre on ship 0's centre.
  float InLine(int type) {
    // An enemy's place is its left edge, so half of its own width is taken off the ship's centre.
    // The family's template gives that width for the type asked for.
    const float enemyWidth = sprites().TemplateWidth(EnemyFamily(type));
    return Ship(0).Left + Ship(0).Width / 2 - enemyWidth / 2;
  }
  std::vector<std::string> Played() const { return sim.soundOutput.played; }
  std::string SoundPath(int id) { return program.sound.SoundTable[id].Path; }
};

TEST(RandomEvents, AnEnemyInLineWithAShipDrawsFromTheEventTable) {
  struct Case {
    int draw;
    int level;
    int sound; // 0: none
    bool chatter;
  };
  // Draw 10 has its sound on level 1 but not on level 2, while 20 sounds on levels 1 and 3 alike.
  // 99 lies between two events, and 0 and 499 are the ends of the range: none of the three does
  // anything.
  const Case cases[] = {
      {98, 1, 57, false}, {10, 1, 55, false}, {10, 2, 0, false},
      {20, 1, 61, false}, {20, 3, 61, false}, {100, 1, 0, true},
      {99, 1, 0, false},  {0, 1, 0, false},   {499, 1, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.draw << " on level " << c.level);
    const auto seed = SeedWhere([&](Random &r) { return Draw(r, 500) == c.draw; });
    ASSERT_TRUE(seed.has_value());
    EnemyScene t;
    t.state().CurrentLevel = c.level;
    // Wholly below the ship, fire off: the event is the tick's only draw.
    t.sprites().Edit(t.state().Enemies[1].Sprite).Left = t.InLine(0);
    t.sprites().Edit(t.state().Enemies[1].Sprite).Top = 5000;
    t.program.random.Seed(*seed);
    t.Tick();
    // The whole list is compared, so a second sound in the same tick would fail the case too.
    EXPECT_EQ(t.Played(), c.sound == 0 ? std::vector<std::string>{}
                                       : std::vector<std::string>{t.SoundPath(c.sound)});
    EXPECT_EQ(t.program.chatter.Active, c.chatter);
    EXPECT_TRUE(t.state().Players[0].Alive);
  }
}

TEST(RandomEvents, AnEnemyOutOfLineDrawsNothing) {
  EnemyScene t(0, 9000, 5000);
  t.program.random.Seed(7);
  // A twin with the same seed. If the two still agree on their next value after five ticks, the
  // game has taken nothing from its own generator.
  Random expected(7);
  t.Tick(5);
  EXPECT_EQ(t.program.random.Rnd(), expected.Rnd()) << "no draw was made";
}

TEST(EnemyFire, OnlyAnEnemyWhollyBelowTheShipFiresAndOnlyOnADrawOfFive) {
  struct Case {
    const char *name;
    float belowShip; // the enemy's Top after its move, minus the ship's bottom edge
    bool enemiesFire;
    int fireDraw;
    bool fires;
    bool hitsShip;
  };
  // The edge between firing and contact: a gap of 1 below the ship lets the enemy fire, a gap of 0
  // already counts as touching, so it hits the ship and does not fire.
  const Case cases[] = {
      {"below, draw 5", 1, true, 5, true, false},
      {"below, draw 4", 1, true, 4, false, false},
      {"below, draw 6", 1, true, 6, false, false},
      {"below, fire off", 1, false, 5, false, false},
      {"touching the ship's bottom", 0, true, 5, false, true},
      {"overlapping", -300, true, 5, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Two draws in the tick's order: first the event draw of 500, which must miss the table, then
    // the fire draw of 10. With fire off the second is not asked for, so any seed without an event
    // will do.
    const auto seed = SeedWhere([&](Random &r) {
      return !IsEvent(Draw(r, 500)) && (!c.enemiesFire || Draw(r, 10) == c.fireDraw);
    });
    ASSERT_TRUE(seed.has_value());
    EnemyScene t;
    t.state().SpawnRules.EnemiesFire = c.enemiesFire;
    const int speed = t.state().Enemies[1].Speed;
    Sprite &enemy = t.sprites().Edit(t.state().Enemies[1].Sprite);
    enemy.Left = t.InLine(0);
    // The enemy moves up by its speed before it is judged, so the speed is added here. With speed
    // 100 and a wanted gap of 1 it starts 101 below the ship and is judged at 1.
    enemy.Top = t.Ship(0).Top + t.Ship(0).Height + c.belowShip + static_cast<float>(speed);
    const float centre = enemy.Left + enemy.Width / 2;
    t.program.random.Seed(*seed);
    t.Tick();
    ASSERT_EQ(t.state().ProjectileCursor, c.fires ? 1 : 0);
    if (c.fires) {
      EXPECT_EQ(t.Shot(1).Left, RoundHalfEven(centre)) << "a laser from the enemy's centre";
      EXPECT_EQ(t.state().Projectiles[1].Velocity, -400);
    }
    const PlayerRec &p = t.state().Players[0];
    // Contact may leave the ship damaged or dead; either counts as a hit here.
    EXPECT_EQ(p.Damaged || !p.Alive, c.hitsShip);
  }
}

TEST(EnemiesLeave, AtTheTopOnceWhollyAboveTheScreen) {
  struct Case {
    int type;
    float topAfterMove;
    bool gone;
  };
  // Pairs on both sides of the limit: type 0 stays at -990 and goes at -991, type 1 stays at -915
  // and goes at -916. Types 3 and 4 split one such pair, -2235 and -2236.
  const Case cases[] = {
      {0, -990, false}, {0, -991, true},   {0, -5000, true}, {1, -915, false},
      {1, -916, true},  {3, -2235, false}, {4, -2236, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.topAfterMove);
    // It starts 100 lower and moves up 100 in the tick. Its left edge of 9000 keeps it out of the
    // line of the ship at 3000.
    EnemyScene t(c.type, 9000, c.topAfterMove + 100, 100);
    t.Tick();
    const EnemyRec &e = t.state().Enemies[1];
    EXPECT_EQ(t.EnemySprite(1).Top, c.topAfterMove);
    EXPECT_EQ(e.Gone, c.gone);
    EXPECT_EQ(t.EnemySprite(1).Visible, !c.gone);
    EXPECT_TRUE(e.Active) << "an enemy that leaves is not destroyed";
  }
}

TEST(Explosion, CentredOnTheEnemyShownForTenTicksThenPurged) {
  EnemyScene t(0, 5000, 6000, 100);
  const float width = t.EnemySprite(1).Width;
  t.program.enemies.DestroyEnemy(1);
  // The explosion carries the enemy's own index within the explosion family.
  const SpriteRef blast{kEnExpl, 1};
  ASSERT_TRUE(t.sprites().Exists(blast));
  EXPECT_EQ(t.sprites().Get(blast).Left,
            5000 + width / 2 - static_cast<float>(t.state().ExplosionHalfWidth.Get()));
  EXPECT_EQ(t.sprites().Get(blast).Top, 6000 - 100);
  EXPECT_FALSE(t.EnemySprite(1).Visible);

  for (int tick = 1; tick <= 9; ++tick) {
    t.Tick();
    ASSERT_TRUE(t.sprites().Get(blast).Visible) << tick;
    // Gone stays false while the blast is shown; it is set in the tick that hides the blast.
    ASSERT_FALSE(t.state().Enemies[1].Gone) << tick;
  }
  t.Tick(); // the tenth
  EXPECT_FALSE(t.sprites().Get(blast).Visible);
  EXPECT_TRUE(t.state().Enemies[1].Gone);
  EXPECT_TRUE(t.sprites().Exists(t.state().Enemies[1].Sprite)) << "kept until the purge";
  // Gone alone does not move the start of the live range; that waits for the purge, which also
  // releases both sprites.
  EXPECT_EQ(t.state().FirstLiveEnemy, 1);

  t.Tick(); // the eleventh: the periodic block purges
  EXPECT_FALSE(t.sprites().Exists(blast));
  EXPECT_FALSE(t.sprites().Exists(t.state().Enemies[1].Sprite));
  EXPECT_EQ(t.state().FirstLiveEnemy, 2) << "the purge stops at the first live enemy";
}

TEST(KillVoices, OneDrawInFourOfTwentyPlaysItsLine) {
  struct Case {
    int draw;
    int sound; // 0: none
  };
  // The multiples of 4 from 0 to 16 each have a line, five draws of twenty. The sound numbers are
  // not in step with the draws: 57 and 61 are missing because they belong to the random events.
  const Case cases[] = {{0, 56}, {4, 58}, {8, 59}, {12, 60}, {16, 62},
                        {1, 0},  {2, 0},  {3, 0},  {15, 0},  {19, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.draw);
    const auto seed = SeedWhere([&](Random &r) { return Draw(r, 20) == c.draw; });
    ASSERT_TRUE(seed.has_value());
    EnemyScene t(0, 5000, 6000);
    t.program.random.Seed(*seed);
    t.program.enemies.DestroyEnemy(1);
    EXPECT_EQ(t.Played(), c.sound == 0 ? std::vector<std::string>{}
                                       : std::vector<std::string>{t.SoundPath(c.sound)});
    // The kill counts whether or not a line is played.
    EXPECT_EQ(t.state().LevelState.KillCount, 1);
  }
}

TEST(DeathCries, ADrawOfThreeChoosesTheCry) {
  for (const int draw : {0, 1, 2}) {
    const auto seed = SeedWhere([&](Random &r) { return Draw(r, 3) == draw; });
    ASSERT_TRUE(seed.has_value());
    EnemyScene t;
    t.state().Players[0].Lives = 3;
    t.program.random.Seed(*seed);
    t.program.hits.KillPlayer(0);
    // Draws 0, 1 and 2 give sounds 52, 53 and 54.
    EXPECT_EQ(t.Played(), std::vector<std::string>{t.SoundPath(52 + draw)}) << draw;
    EXPECT_EQ(t.state().Players[0].Lives, 2);
  }
}

TEST(PlayerHit, OnPlayerOneInANetworkGameDoesNothing) {
  EnemyScene t;
  // The flags are two-player, network and host, in that order, so this is the host's side.
  t.state().GameMode = {false, true, true};
  t.state().Players[1].Alive = true;
  t.state().Players[1].Lives = 3;
  t.program.random.Seed(3);
  Random expected(3);
  t.program.hits.PlayerHit(1);
  // The second hit finds the ship already damaged, so both states are tried and neither may cost a
  // life.
  t.state().Players[1].Damaged = true;
  t.program.hits.PlayerHit(1);
  EXPECT_TRUE(t.state().Players[1].Alive);
  EXPECT_EQ(t.state().Players[1].Lives, 3);
  EXPECT_TRUE(t.Played().empty());
  EXPECT_EQ(t.program.random.Rnd(), expected.Rnd()) << "no draw was made";
}

TEST(GenerateEnemies, DrawsTypesSpeedsAndPlacesInTheirRanges) {
  struct Case {
    int minType, maxType;
  };
  for (const Case c : {Case{0, 0}, Case{0, 4}, Case{1, 3}, Case{4, 4}}) {
    SCOPED_TRACE(testing::Message() << "types " << c.minType << ".." << c.maxType);
    Scene t;
    GameState &s = t.state();
    s.SpawnRules.MinType = c.minType;
    s.SpawnRules.MaxType = c.maxType;
    // Both ends count: types 1..3 make 3. The field is kept apart from the bounds, so it has to be
    // set along with them.
    s.SpawnRules.TypeCount = c.maxType - c.minType + 1;
    t.program.random.Seed(11);
    t.program.enemies.GenerateEnemies();
    std::set<int> types, speeds;
    float lowest = 1e9f, highest = -1;
    // Index 0 is drawn like the others, which makes 501 enemies.
    for (int i = 0; i <= 500; ++i) {
      const EnemyRec &e = s.Enemies[i];
      types.insert(e.Type);
      speeds.insert(e.Speed);
      EXPECT_EQ(e.HitPoints, s.EnemyTypes[e.Type].HitPoints) << i;
      const Sprite &sprite = t.sprites().Get(e.Sprite);
      EXPECT_EQ(e.Sprite.family, EnemyFamily(e.Type)) << i;
      EXPECT_FALSE(sprite.Visible) << i;
      EXPECT_EQ(sprite.Left, std::floor(sprite.Left)) << i;
      lowest = std::min(lowest, sprite.Left);
      highest = std::max(highest, sprite.Left);
    }
    // The set is sorted, so its two ends are the lowest and highest type drawn; the size then
    // proves that no type between them is missing.
    EXPECT_EQ(*types.begin(), c.minType);
    EXPECT_EQ(*types.rbegin(), c.maxType);
    EXPECT_EQ(types.size(), static_cast<std::size_t>(c.maxType - c.minType + 1));
    // Speeds run from 80 to 129 with both ends included. The fixed seed makes it certain that both
    // turn up among the 501 draws.
    EXPECT_EQ(*speeds.begin(), 80);
    EXPECT_EQ(*speeds.rbegin(), 129);
    EXPECT_GE(lowest, 0);
    EXPECT_LT(highest, static_cast<float>(s.max_x));
    EXPECT_GT(highest, static_cast<float>(s.max_x) * 0.9f) << "places spread over the screen";
  }
}

} // namespace
} // namespace brakmoor
