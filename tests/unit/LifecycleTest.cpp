/*
 * Starts, pauses and ends games through the calls and keys the program itself uses, and checks
 * what each step leaves in the game state, the sprites, the windows and the sockets. GameMode is
 * set before StartGame, which decides from it who plays, whether the tick runs at once and which
 * socket is opened. Ending a game hides its window but keeps it loaded, so a later game in the
 * same program meets the state of the one before. Several tests therefore put in values that a
 * reset, or a wrong reset, would visibly change.
 */
#include "game/Sprites.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::TestProgram;

// One row per game mode: the three flags and address that go in, then the state expected after
// StartGame.
struct ModeCase {
  const char *name;
  bool twoPlayer, network, host;
  const char *address;
  bool tickEnabled;
  bool player1InPlay;
  bool unit1Visible;
  int lives;            // -1: unchanged from before the game
  const char *netCall;  // what sckNet was asked, or ""
  const char *servCall; // what sckServ was asked, or ""
};

// Test listings and failures name the case, not its bytes.
void PrintTo(const ModeCase &c, std::ostream *out) { *out << c.name; }

class StartGameModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(StartGameModes, LeavesTheStateOfItsMode) {
  const ModeCase &c = GetParam();
  TestProgram t;
  GameState &s = t.state();
  // Leftovers from an earlier game. The cursor and the tick count must go back to 0, while 3 lives
  // stay 3 in a local game and become 5 in a network game.
  s.Players[0].Lives = 3;
  s.Players[1].Lives = 3;
  s.ProjectileCursor = 77;
  s.TickCount = 9;
  s.GameMode = {c.twoPlayer, c.network, c.host};
  t.program.game.StartGame(c.address);

  EXPECT_TRUE(t.gameWindow.visible);
  EXPECT_EQ(s.CurrentLevel, 1);
  EXPECT_EQ(s.ProjectileCursor, 0);
  EXPECT_EQ(s.TickCount, 0);
  // The screen is 1024 pixels of 15 twips, 15360 in all; less 1050 this leaves 14310 as the bound
  // for an enemy's left edge.
  EXPECT_EQ(s.max_x, 1024 * 15 - 1050);
  EXPECT_EQ(s.ExplosionHalfWidth, 780);
  EXPECT_EQ(s.EnemyTypes[3].TopLimit, -2235);
  EXPECT_EQ(s.EnemyTypes[4].HitPoints, 8);
  EXPECT_EQ(t.program.game.TickMs(), 50);
  EXPECT_EQ(t.program.game.Running(), c.tickEnabled);

  const PlayerRec &p0 = s.Players[0];
  EXPECT_TRUE(p0.Alive && p0.InPlay && !p0.Damaged);
  EXPECT_EQ(t.sprites().Get(UnitSprite(0)).Top, 0);
  EXPECT_TRUE(t.sprites().Get(UnitSprite(0)).Visible);
  EXPECT_EQ(s.Players[1].InPlay, c.player1InPlay);
  EXPECT_EQ(s.Players[1].Alive, c.player1InPlay);
  EXPECT_EQ(t.sprites().Get(UnitSprite(1)).Visible, c.unit1Visible);
  EXPECT_EQ(s.Players[0].Lives, c.lives < 0 ? 3 : c.lives);
  EXPECT_EQ(s.Players[1].Lives, c.lives < 0 ? 3 : c.lives);

  // Gives the last call made on a socket, or an empty string when it was not used, which is what a
  // local game expects of both.
  const auto calls = [](const sim::FakeSocket &sock) {
    return sock.calls.empty() ? std::string() : sock.calls.back();
  };
  EXPECT_EQ(calls(t.sckNet()), c.netCall);
  EXPECT_EQ(calls(t.sckServ()), c.servCall);

  if (!c.network) {
    EXPECT_TRUE(s.LevelState.SpawnEnabled);
    EXPECT_EQ(s.FirstLiveEnemy, 1);
    EXPECT_EQ(s.EnemyCount, 0);
  }
}

// In both network modes the tick waits. The host listens and shows its own ship alone; the client
// connects and has both ships in play. The names become parts of the test names, so they may hold
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    AllModes, StartGameModes,
    ::testing::Values(
        ModeCase{"OnePlayer", false, false, false, "", true, false, false, -1, "", ""},
        ModeCase{"TwoPlayersAtOneComputer", true, false, false, "", true, true, true, -1, "", ""},
        ModeCase{"NetworkHost", false, true, true, "", false, false, false, 5, "", "Listen 1200"},
        ModeCase{"NetworkClient", false, true, false, "host.test", false, true, true, 5,
                 "Connect host.test 1200", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StartGame, NetworkSidesPlaceAndArmAsTheirRoleSays) {
  TestProgram host;
  host.state().SpawnRules = {Int16(1), Int16(0), Int16(0), false};
  host.state().GameMode = {false, true, true};
  host.program.game.StartGame("");
  const SpawnRulesRec &r = host.state().SpawnRules;
  EXPECT_EQ(r.MinType, 1);
  EXPECT_EQ(r.MaxType, 3);
  // Types 1 to 3 with both ends counted.
  EXPECT_EQ(r.TypeCount, 3);
  EXPECT_TRUE(r.EnemiesFire);

  TestProgram client; // 1024 px wide: W = 15360 twips
  client.state().GameMode = {false, true, false};
  client.program.game.StartGame("::1");
  EXPECT_TRUE(client.state().SpawnRules.EnemiesFire);
  EXPECT_EQ(client.state().SpawnRules.MinType, 0) << "only the host sets the spawn bounds";
  // On the client its own ship stands at three quarters of the width, 11520 of 15360, and the
  // other player's at one quarter, 3840.
  EXPECT_EQ(client.sprites().Get(UnitSprite(0)).Left, 11520);
  EXPECT_EQ(client.sprites().Get(UnitSprite(1)).Left, 3840);
}

TEST(StartGame, ASecondGameKeepsTheWindowAndTheShipsPlaces) {
  TestProgram t;
  t.program.game.StartGame("");
  EXPECT_EQ(t.sprites().Get(UnitSprite(0)).Left, 360);
  EXPECT_EQ(t.sprites().Get(UnitSprite(1)).Left, 1920);
  EXPECT_EQ(t.sprites().Get(UnitSprite(0)).Top, 0) << "ResetPlayer puts the ship at the top";
  // Places that differ from the starting ones, 360 and 1920, so that placing the ships anew would
  // show.
  t.sprites().Edit(UnitSprite(0)).Left = 5000;
  t.sprites().Edit(UnitSprite(1)).Left = 700;
  // Escape ends the game. The next StartGame finds the window still loaded, which is why the load
  // count stays at 1 and the ships keep their left edges.
  t.program.game.KeyDown(27);
  EXPECT_FALSE(t.gameWindow.visible);

  t.state().GameMode = {true, false, false};
  t.program.game.StartGame("");
  EXPECT_EQ(t.gameWindowLoads, 1);
  EXPECT_EQ(t.sprites().Get(UnitSprite(0)).Left, 5000);
  EXPECT_EQ(t.sprites().Get(UnitSprite(1)).Left, 700);
  EXPECT_TRUE(t.sprites().Get(UnitSprite(1)).Visible);

  // A one-player game after a two-player game hides player 1 again.
  t.program.game.KeyDown(27);
  t.state().GameMode = {false, false, false};
  t.program.game.StartGame("");
  EXPECT_FALSE(t.sprites().Get(UnitSprite(1)).Visible);
  EXPECT_FALSE(t.state().Players[1].Alive);
  EXPECT_FALSE(t.state().Players[1].InPlay);
}

TEST(ResetPlayer, AnUnknownIndexIsReportedAndChangesNoPlayer) {
  for (const int k : {-1, 2, 7}) {
    TestProgram t;
    // These values are the reverse of what a reset leaves (alive, undamaged, at the top), so a
    // reset of either player by mistake would be seen.
    t.state().Players[0].Alive = false;
    t.state().Players[1].Damaged = true;
    t.sprites().Edit(UnitSprite(0)).Top = 900;
    t.program.players.ResetPlayer(k);
    ASSERT_EQ(t.sim.messageBox.shown.size(), 1u) << k;
    EXPECT_EQ(t.sim.messageBox.shown[0].text, "Unknown player selected");
    EXPECT_EQ(t.sim.messageBox.shown[0].title, "Error");
    EXPECT_FALSE(t.state().Players[0].Alive) << k;
    EXPECT_TRUE(t.state().Players[1].Damaged) << k;
    EXPECT_EQ(t.sprites().Get(UnitSprite(0)).Top, 900) << k;
  }
  TestProgram t;
  // The counterpart: a valid index resets its player and shows no box.
  t.program.players.ResetPlayer(1);
  EXPECT_TRUE(t.sim.messageBox.shown.empty());
  EXPECT_TRUE(t.state().Players[1].Alive);
}

TEST(StartGame, SeedsTheGeneratorFromTheTimeOfDay) {
  TestProgram a, b;
  a.sim.timeOfDay.seconds = 100;
  b.sim.timeOfDay.seconds = 100;
  // The two generators are set apart first. They can only agree afterwards if StartGame seeded
  // both again from the equal clocks and then drew equally often in both.
  a.program.random.Seed(1);
  b.program.random.Seed(2);
  a.program.game.StartGame("");
  b.program.game.StartGame("");
  EXPECT_EQ(a.program.random.Rnd(), b.program.random.Rnd());
}

TEST(ClearLevel, ReleasesEveryLevelSpriteAndLeavesTheRest) {
  TestProgram t;
  t.program.game.StartGame("");
  t.program.game.ClearLevel(); // the level's own enemies go first; the test lays out its own
  GameState &s = t.state();
  SpriteWorld &w = t.sprites();
  // Both ends of the table, with 1 and 250 between them.
  for (int j : {0, 1, 250, 500}) {
    EnemyRec &e = s.Enemies[j];
    // The sprite's number is not the enemy's index, so a release that used j as the number would
    // leave it behind.
    e.Sprite = w.Make(kPicEnemy1 + j % 5, j + 1000);
    w.Make(kEnExpl, j);
    e.Active = true;
    e.Gone = true;
    e.Exploding = true;
    e.HitPoints = 4;
    e.Type = 2;
    e.Speed = 99;
    e.ExplosionTicks = 7;
  }
  for (int n : {0, 1, 8000, 16000}) {
    // Slot 1 gets a player's laser, the even slots an enemy missile, so both projectile families
    // have something to release.
    s.SetProjectileSprite(n, w.Make(n % 2 ? kPlLaser : kEnMissile, n));
    s.SetProjectileActive(n, true);
  }
  s.EnemySpriteCount[4] = 12;
  s.ProjectileCursor = 321;
  s.EnemyCount = 40;
  s.FirstLiveEnemy = 17;

  t.program.game.ClearLevel();

  // Relies on the level's families being numbered without a gap from the first enemy picture to
  // the enemy missile; a level family added outside that range would not be checked here.
  for (int f = kPicEnemy1; f <= kEnMissile; ++f) {
    EXPECT_EQ(w.InstanceCount(f), 0) << "family " << f;
  }
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(w.Exists(UnitSprite(k))) << "ships are not level sprites";
    EXPECT_TRUE(w.Exists(PlayerExplosion(k)));
  }
  for (int j : {0, 1, 250, 500}) {
    const EnemyRec &e = s.Enemies[j];
    // Only the sprite reference and the Gone and Exploding flags are reset. The other fields of
    // the record keep their values.
    EXPECT_TRUE(e.Sprite.IsNone());
    EXPECT_FALSE(e.Gone);
    EXPECT_FALSE(e.Exploding);
    EXPECT_TRUE(e.Active);
    EXPECT_EQ(e.HitPoints, 4);
    EXPECT_EQ(e.Type, 2);
    EXPECT_EQ(e.Speed, 99);
    EXPECT_EQ(e.ExplosionTicks, 7);
  }
  for (int n : {0, 1, 8000, 16000}) {
    EXPECT_FALSE(s.Projectiles[n].Active);
    EXPECT_TRUE(s.Projectiles[n].Sprite.IsNone());
  }
  for (int type = 0; type < 5; ++type) {
    EXPECT_EQ(s.EnemySpriteCount[type], 0);
  }
  // The cursor and the counters are left as they are; setting them back is not part of clearing.
  EXPECT_EQ(s.ProjectileCursor, 321);
  EXPECT_EQ(s.EnemyCount, 40);
  EXPECT_EQ(s.FirstLiveEnemy, 17);
  t.program.game.ClearLevel(); // nothing left to release: harmless
}

TEST(DestroyWindow, EndsTheGameClosesOpenSocketsAndIsHarmlessTwice) {
  TestProgram t;
  t.titleWindow.visible = false;
  ASSERT_TRUE(t.program.title.Load(t.titleWindow));
  // The title is loaded and hidden first, so that its return can only come from ending the game.
  t.program.title.HideTitle();
  t.state().GameMode = {false, true, true};
  t.program.game.StartGame("");
  ASSERT_EQ(t.sckServ().State(), TcpSocket::kListening);

  t.program.game.KeyDown(27);
  EXPECT_FALSE(t.program.game.Running());
  EXPECT_FALSE(t.gameWindow.visible);
  EXPECT_TRUE(t.titleWindow.visible);
  EXPECT_FALSE(t.state().LevelState.SpawnEnabled);
  EXPECT_EQ(t.sckServ().State(), TcpSocket::kClosed);
  EXPECT_EQ(t.sckServ().calls.back(), "Close");
  EXPECT_TRUE(t.sckNet().calls.empty()) << "a closed socket is not closed again";

  const auto servCalls = t.sckServ().calls.size();
  // Called directly after the Escape key has already ended the game: no socket gets another call
  // and the title stays up.
  t.program.game.DestroyWindow();
  EXPECT_EQ(t.sckServ().calls.size(), servCalls);
  EXPECT_TRUE(t.titleWindow.visible);
}

TEST(PauseGame, StopsTheTickWhileTheBoxIsOpenInLocalGamesOnly) {
  TestProgram t;
  t.program.game.StartGame("");
  // Starts as true, so the check below also fails if the box never opens. The handler samples the
  // tick while the box is up, which cannot be seen once KeyDown has returned.
  bool tickDuringBox = true;
  t.sim.messageBox.onShow = [&](const std::string &) { tickDuringBox = t.program.game.Running(); };
  // 80 is the P key.
  t.program.game.KeyDown(80);
  ASSERT_EQ(t.sim.messageBox.shown.size(), 1u);
  EXPECT_EQ(t.sim.messageBox.shown[0].text, "PAUSE MODE");
  EXPECT_FALSE(tickDuringBox);
  EXPECT_TRUE(t.program.game.Running());

  t.program.game.KeyDown(27);
  t.state().GameMode = {false, true, false};
  t.program.game.StartGame("peer.test");
  t.program.game.KeyDown(80);
  EXPECT_EQ(t.sim.messageBox.shown.size(), 1u) << "P does nothing in a network game";
  t.program.game.KeyDown(65); // other keys: nothing
  EXPECT_TRUE(t.gameWindow.visible);
}

} // namespace
} // namespace brakmoor
