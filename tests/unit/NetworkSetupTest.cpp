// Setting up a network game from the dialogs, the host accepting its client, and the end of a
// game whose link fails: two programs joined by fake sockets, on virtual time.
#include "game/Sprites.h"
#include "support/ProgramPair.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::TestProgram;

// Level 1 switches enemy fire and triple shot on in its start list.
std::vector<std::uint8_t> Campaign() {
  return test::DataFile(
      {{test::Start(format::kVarEnemiesFire, 1), test::Start(format::kVarTripleShot, 1)}, {}});
}

struct Pair : test::ProgramPair {
  Pair() : ProgramPair(Campaign()) {}
  void Pump() { net.Pump(); }
  // Both clocks advance together, the network delivering between their ticks.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 50) {
      AdvanceBoth(50);
      net.Pump();
    }
  }
};

TEST(NetworkDialogs, ButtonsSetTheModeAndPassTheDisabledTitleOn) {
  TestProgram t;
  t.Load();
  NetworkSetup &n = t.program.network;
  t.program.title.NetworkChosen();
  EXPECT_FALSE(t.titleWindow.enabled);
  EXPECT_TRUE(t.networkDialog.visible);

  n.CancelClicked();
  EXPECT_TRUE(t.titleWindow.enabled);
  EXPECT_FALSE(t.networkDialog.visible);

  t.program.title.NetworkChosen();
  n.JoinClicked();
  EXPECT_TRUE(t.connectDialog.visible);
  EXPECT_FALSE(t.networkDialog.visible);
  EXPECT_FALSE(t.titleWindow.enabled);

  n.ConnectClicked("");
  EXPECT_TRUE(t.connectDialog.visible) << "an empty address does nothing";
  EXPECT_FALSE(t.gameWindow.visible);

  n.CloseClicked();
  EXPECT_TRUE(t.titleWindow.enabled);
  EXPECT_FALSE(t.connectDialog.visible);

  t.program.title.NetworkChosen();
  n.JoinClicked();
  t.state().GameMode = {true, false, true};
  n.ConnectClicked(" host.example ");
  EXPECT_EQ(t.state().GameMode.LocalTwoPlayer, false);
  EXPECT_EQ(t.state().GameMode.NetworkGame, true);
  EXPECT_EQ(t.state().GameMode.IsHost, false);
  EXPECT_FALSE(t.connectDialog.visible);
  EXPECT_FALSE(t.titleWindow.visible);
  EXPECT_FALSE(t.titleWindow.enabled) << "the title stays disabled while hidden";
  EXPECT_TRUE(t.gameWindow.visible);
  EXPECT_EQ(t.sckNet().calls.back(), "Connect  host.example  1200") << "the address as typed";

  // "[::1]" reaches the socket bare.
  t.program.game.DestroyWindow();
  n.ConnectClicked("[::1]");
  EXPECT_EQ(t.sckNet().calls.back(), "Connect ::1 1200");
}

TEST(NetworkGame, TheHostAcceptsInTenStepsAndTheClientStartsOnStart) {
  Pair p;
  p.HostCreates();
  GameState &h = p.host.state();
  EXPECT_TRUE(h.GameMode.NetworkGame && h.GameMode.IsHost && !h.GameMode.LocalTwoPlayer);
  EXPECT_EQ(p.host.sckServ().State(), TcpSocket::kListening);
  EXPECT_FALSE(p.host.program.game.Running());

  p.ClientJoins();
  p.Pump();

  // Host: the link is up, listening over, lives, ships, spawning, the level, START, the tick.
  EXPECT_EQ(p.host.sckNet().State(), TcpSocket::kConnected);
  EXPECT_EQ(p.host.sckServ().State(), TcpSocket::kClosed);
  EXPECT_EQ(h.Players[0].Lives, 5);
  EXPECT_EQ(h.Players[1].Lives, 5);
  EXPECT_TRUE(h.Players[1].Alive);
  const float W = 1024 * 15;
  EXPECT_EQ(p.host.sprites().Get(UnitSprite(0)).Left, W / 4);
  EXPECT_EQ(p.host.sprites().Get(UnitSprite(1)).Left, W * 3 / 4);
  EXPECT_TRUE(p.host.sprites().Get(UnitSprite(1)).Visible);
  EXPECT_TRUE(h.LevelState.SpawnEnabled);
  EXPECT_TRUE(h.SpawnRules.EnemiesFire);
  EXPECT_EQ(p.host.sckNet().sent, "SETVAR 13 1\rSETVAR 16 1\rSTART\r");
  EXPECT_TRUE(p.host.program.game.Running());

  // Client: its ship at three quarters, the host's at a quarter; it started on START.
  GameState &c = p.client.state();
  EXPECT_EQ(p.client.sprites().Get(UnitSprite(0)).Left, W * 3 / 4);
  EXPECT_EQ(p.client.sprites().Get(UnitSprite(1)).Left, W / 4);
  EXPECT_TRUE(p.client.program.game.Running());
  EXPECT_TRUE(c.SpawnRules.EnemiesFire);
  EXPECT_TRUE(c.LevelState.TripleShot);

  // The host's spawns reach the client as the same enemies.
  p.Run(50 * 11 * 4);
  ASSERT_GE(h.EnemyCount, 3);
  EXPECT_EQ(c.EnemyCount, h.EnemyCount);
  for (int j = 1; j <= h.EnemyCount; ++j) {
    EXPECT_EQ(c.Enemies[j].Type, h.Enemies[j].Type) << j;
    EXPECT_EQ(c.Enemies[j].Speed, h.Enemies[j].Speed) << j;
  }
}

TEST(NetworkGame, EscOnOneSideShowsTheBannerOnTheOtherForFiveSeconds) {
  Pair p;
  p.HostCreates();
  p.ClientJoins();
  p.Run(500);
  ASSERT_TRUE(p.client.program.game.Running());

  p.host.program.game.KeyDown(kKeyEsc);
  EXPECT_TRUE(p.host.titleWindow.visible);
  EXPECT_FALSE(p.host.errorBanner.visible) << "the side that left sees no error";
  p.Pump();
  TestProgram &c = p.client;
  EXPECT_TRUE(c.errorBanner.visible);
  EXPECT_EQ(c.errorBanner.left, (1024 * 15 - 2475) / 2.0f);
  EXPECT_EQ(c.errorBanner.top, (768 * 15 - 585) / 2.0f);
  EXPECT_FALSE(c.program.game.Running());
  EXPECT_FALSE(c.gameWindow.visible);
  EXPECT_TRUE(c.titleWindow.visible);
  EXPECT_EQ(c.sckNet().State(), TcpSocket::kClosed);

  // Close and error may both come: a second Create starts the 5 s again.
  c.sim.timers.Advance(3000);
  c.program.network.Create();
  c.sim.timers.Advance(4999);
  EXPECT_TRUE(c.errorBanner.visible);
  c.sim.timers.Advance(1);
  EXPECT_FALSE(c.errorBanner.visible);
  EXPECT_TRUE(c.titleWindow.enabled);
  EXPECT_FALSE(c.program.network.TmrNetError().Enabled());
}

TEST(NetworkGame, ALinkLostDuringTheLevelUpBannerEndsTheBannerToo) {
  Pair p;
  p.HostCreates();
  p.ClientJoins();
  p.Run(200);
  p.client.sckNet().Deliver("SETLEVEL 2\r");
  ASSERT_TRUE(p.client.banner.visible);
  p.host.program.game.KeyDown(kKeyEsc);
  p.Run(20000);
  EXPECT_FALSE(p.client.banner.visible);
  EXPECT_FALSE(p.client.gameWindow.visible) << "no level starts over the title";
  EXPECT_FALSE(p.client.program.game.Running());
}

TEST(NetworkGame, ASecondClientIsRefusedAndAClientWithoutHostGetsTheBanner) {
  Pair p;
  TestProgram late{Campaign(), &p.net};
  late.Load();
  p.HostCreates();
  p.ClientJoins();
  p.Pump();
  late.state().GameMode = {false, true, false};
  late.program.game.StartGame("127.0.0.1");
  p.Pump();
  EXPECT_TRUE(late.errorBanner.visible);
  EXPECT_EQ(late.sckNet().State(), TcpSocket::kClosed);
  EXPECT_FALSE(p.host.errorBanner.visible);
  EXPECT_EQ(p.host.sckNet().State(), TcpSocket::kConnected);

  // Esc on a waiting host closes its listener: a client then finds nobody.
  TestProgram host2{Campaign(), &p.net};
  host2.Load();
  p.host.program.game.KeyDown(kKeyEsc);
  p.Pump();
  host2.program.network.CreateClicked();
  host2.program.game.KeyDown(kKeyEsc);
  EXPECT_EQ(host2.sckServ().State(), TcpSocket::kClosed);
  late.errorBanner.visible = false;
  late.program.network.ConnectClicked("127.0.0.1");
  p.Pump();
  EXPECT_TRUE(late.errorBanner.visible);
}

TEST(NetworkGame, APortInUseOnTheHostGivesTheBannerAndLeavesNothingOpen) {
  Pair p;
  p.HostCreates();
  TestProgram second{Campaign(), &p.net};
  second.Load();
  second.program.title.NetworkChosen();
  second.program.network.CreateClicked();
  p.Pump();
  EXPECT_TRUE(second.errorBanner.visible);
  EXPECT_EQ(second.sckServ().State(), TcpSocket::kClosed);
  EXPECT_EQ(second.sckNet().State(), TcpSocket::kClosed);
  EXPECT_TRUE(second.titleWindow.visible);
  second.sim.timers.Advance(5000);
  EXPECT_TRUE(second.titleWindow.enabled);
  // The first host still waits for its client.
  EXPECT_EQ(p.host.sckServ().State(), TcpSocket::kListening);
}

TEST(NetworkGame, DiedAndFriendReachTheOtherCopy) {
  Pair p;
  p.HostCreates();
  p.ClientJoins();
  p.Run(100);
  GameState &c = p.client.state();
  const int lives = c.Players[1].Lives;
  p.host.program.hits.KillPlayer(0);
  p.Pump();
  EXPECT_EQ(c.Players[1].Lives, lives - 1);
  EXPECT_EQ(p.host.state().Players[1].Lives, 5) << "the host's copy of the client is untouched";

  p.client.sim.keyboard.down.insert(Keyboard::Key::Left);
  p.Run(50);
  const Sprite &clientShip = p.client.sprites().Get(UnitSprite(0));
  EXPECT_EQ(p.host.sprites().Get(UnitSprite(1)).Left, clientShip.Left);
  EXPECT_EQ(p.host.sprites().Get(UnitSprite(1)).Top, clientShip.Top);
}

// A client that played alone before joining carries nothing of that game into the network game:
// no kill trigger of its own fires (which would send SETLEVEL and move both sides on), no triple
// shot the host never drew.
TEST(NetworkGame, AClientStartsWithoutTheScriptStateOfAnEarlierGame) {
  // Level 1: enemy fire; its first kill starts level 2.
  const auto campaign = test::DataFile(
      {{test::Start(format::kVarEnemiesFire, 1), test::OnKill(1, format::kOpNextLevel)}, {}});
  test::ProgramPair pair(campaign);
  TestProgram &host = pair.host;
  TestProgram &client = pair.client;
  sim::FakeNetwork &net = pair.net;
  client.program.title.SinglePlayerChosen();
  GameState &c = client.state();
  ASSERT_EQ(client.program.script.KillTriggerCount(), 1);
  c.LevelState.TripleShot = true;
  c.LevelState.KillCount = 7;
  client.program.game.KeyDown(kKeyEsc);

  host.program.network.CreateClicked();
  client.program.network.ConnectClicked("127.0.0.1");
  net.Pump();
  ASSERT_TRUE(client.program.game.Running());
  EXPECT_EQ(client.program.script.KillTriggerCount(), 0);
  EXPECT_EQ(client.program.script.StartCount(), 0);
  EXPECT_EQ(c.LevelState.KillCount, 0);
  EXPECT_FALSE(c.LevelState.TripleShot);

  // The client's first kill sends nothing; its ship fires one laser, as the host draws it.
  client.sckNet().sent.clear();
  client.sckNet().Deliver("CREATE  1, 3000# 0\r");
  client.program.enemies.DestroyEnemy(c.EnemyCount);
  EXPECT_EQ(c.CurrentLevel, 1);
  EXPECT_EQ(client.sckNet().sent, "");
  const int shots = c.ActiveSlots.Count();
  client.sim.keyboard.down = {Keyboard::Key::Space};
  client.sim.timers.Advance(50);
  EXPECT_EQ(c.ActiveSlots.Count(), shots + 1);
}

// A client's enemy table starts again at every level change and every game: the host announces
// up to 500 enemies a level, and a long run announces many more than the table holds.
TEST(NetworkGame, AClientKeepsSeeingNewEnemiesPastFiveHundredInARun) {
  Pair p;
  p.HostCreates();
  p.ClientJoins();
  p.Pump();
  TestProgram &client = p.client;
  GameState &c = client.state();
  const auto announce = [&](int n) {
    for (int i = 0; i < n; ++i) {
      client.sckNet().Deliver("CREATE  1, 3000# 0\r");
    }
  };
  announce(kLastEnemy);
  ASSERT_EQ(c.EnemyCount, kLastEnemy);

  // The level changes: the next level's announcements fill the table from its start.
  client.sckNet().Deliver("SETLEVEL 2\r");
  client.sim.timers.Advance(16000);
  ASSERT_TRUE(client.program.game.Running());
  announce(1);
  EXPECT_EQ(c.EnemyCount, 1);
  EXPECT_TRUE(c.Enemies[1].Active);
  EXPECT_EQ(c.FirstLiveEnemy, 1);

  // The next game too.
  announce(kLastEnemy);
  p.host.program.game.KeyDown(kKeyEsc);
  p.Run(5000);
  p.HostCreates();
  p.ClientJoins();
  p.Pump();
  ASSERT_TRUE(client.program.game.Running());
  EXPECT_EQ(c.EnemyCount, 0);
  announce(1);
  EXPECT_EQ(c.EnemyCount, 1);
  EXPECT_TRUE(c.Enemies[1].Active);
}

// A message box of level 1's start list keeps the event loop running; a client that leaves
// behind it must not leave the host's tick running over the title.
TEST(NetworkGame, AClientLeavingWhileTheHostStartsTheLevelStopsThere) {
  // Opcode 9 is unknown: its message box opens while the host starts level 1.
  const auto campaign = test::DataFile({{test::StartOp(9)}, {}});
  test::ProgramPair pair(campaign);
  TestProgram &host = pair.host;
  TestProgram &client = pair.client;
  sim::FakeNetwork &net = pair.net;
  host.sim.messageBox.onShow = [&](const std::string &) {
    client.program.game.KeyDown(kKeyEsc);
    net.Pump();
  };
  host.program.network.CreateClicked();
  client.program.network.ConnectClicked("127.0.0.1");
  net.Pump();
  ASSERT_EQ(host.sim.messageBox.shown.size(), 1u);
  EXPECT_FALSE(host.program.game.Running());
  EXPECT_TRUE(host.titleWindow.visible);
  EXPECT_FALSE(host.gameWindow.visible);
  EXPECT_EQ(host.sckNet().sent.find("START"), std::string::npos);
}

// A tick's lines leave together in one write; a mouse move between ticks leaves at once.
TEST(NetworkGame, ATicksLinesLeaveInOneWrite) {
  Pair p;
  p.HostCreates();
  p.ClientJoins();
  p.Pump();
  sim::FakeSocket &out = p.client.sckNet();
  EXPECT_TRUE(out.lowDelay);
  EXPECT_TRUE(p.host.sckNet().lowDelay);
  out.sent.clear();
  const int writes = out.sends;
  p.client.sim.keyboard.down = {Keyboard::Key::Down, Keyboard::Key::Space};
  p.client.sim.timers.Advance(50);
  EXPECT_EQ(out.sends, writes + 1);
  EXPECT_NE(out.sent.find("FRIEND "), std::string::npos) << out.sent;
  EXPECT_NE(out.sent.find("PL_LSR "), std::string::npos) << out.sent;
  p.client.sim.keyboard.down.clear();
  p.client.program.players.MouseMove(5000, 3000);
  EXPECT_EQ(out.sends, writes + 2);
}

} // namespace
} // namespace brakmoor
