// Lines from the other computer and what they do, delivered through the client's link socket.
#include "game/Sprites.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::TestProgram;

// A client waiting for its host: StartGame has connected sckNet; the test plays the host.
struct Client : TestProgram {
  // The mode is set before StartGame, which connects because of it. The socket's state is then set
  // by hand without any connect event, so the tick stays stopped until the host's START arrives.
  Client() {
    Load();
    state().GameMode = {false, true, false};
    program.game.StartGame("host.test");
    sckNet().state = TcpSocket::kConnected;
  }
  // Hands over raw bytes as one arrival, which may hold several lines or part of one. The effects
  // are there when the call returns, so the tests check at once.
  void Receive(const std::string &bytes) { sckNet().Deliver(bytes); }
  const Sprite &Unit1() { return sprites().Get(UnitSprite(1)); }
  int ShotsInFlight() { return state().ActiveSlots.Count(); }
};

TEST(LinkReceiver, FriendAndPlLsrPlaceTheOtherShipAndPlLsrFiresFromThere) {
  Client c;
  c.Receive("FRIEND 3840 0\r");
  EXPECT_EQ(c.Unit1().Left, 3840);
  EXPECT_EQ(c.Unit1().Top, 0);
  EXPECT_EQ(c.ShotsInFlight(), 0);

  // Two lines in one arrival, in order: the laser leaves from the second position.
  c.Receive("FRIEND 10 20\rPL_LSR 1000.5 -120\r");
  EXPECT_EQ(c.Unit1().Left, 1000.5f);
  EXPECT_EQ(c.Unit1().Top, -120);
  ASSERT_EQ(c.ShotsInFlight(), 1);
  const Sprite &laser = c.sprites().Get(c.state().Projectiles[1].Sprite);
  // The ship keeps the half twip of 1000.5, but the laser's left edge is rounded to a whole
  // number, with halves going to the even one.
  EXPECT_EQ(laser.Left, RoundHalfEven(1000.5 + c.Unit1().Width / 2));
  EXPECT_EQ(c.sckNet().sent, "") << "the other ship's lasers are not announced back";

  // With triple shot on the receiving side, three leave whatever the sender fired.
  c.state().LevelState.TripleShot = true;
  c.Receive("PL_LSR 2000 0\r");
  // The one already in flight and the three new ones.
  EXPECT_EQ(c.ShotsInFlight(), 4);
}

TEST(LinkReceiver, CreateFillsTheNextEnemyAtTheBottomOfThisScreen) {
  Client c;
  GameState &s = c.state();
  s.EnemyCount = 6;
  // The line names the type, the left edge before the # and the speed after it. It carries no top:
  // the receiver puts the enemy at its own bottom edge, 768 pixels of 15 twips.
  c.Receive("CREATE  2, 4560# 120\r");
  ASSERT_EQ(s.EnemyCount, 7);
  // The count is raised first and then used as the index, so six enemies make the new one number
  // 7.
  const EnemyRec &e = s.Enemies[7];
  EXPECT_EQ(e.Type, 2);
  EXPECT_EQ(e.Speed, 120);
  EXPECT_EQ(e.HitPoints, 3);
  EXPECT_TRUE(e.Active);
  const Sprite &sprite = c.sprites().Get(e.Sprite);
  EXPECT_EQ(e.Sprite.family, EnemyFamily(2));
  EXPECT_EQ(sprite.Left, 4560);
  EXPECT_EQ(sprite.Top, 768 * 15);
  EXPECT_TRUE(sprite.Visible);
}

TEST(LinkReceiver, SetVarSetLevelStartAndDied) {
  Client c;
  GameState &s = c.state();
  // Variable 13 is enemy fire and 17 is the lives of this computer's own player.
  c.Receive("SETVAR 13 1\r");
  EXPECT_TRUE(s.SpawnRules.EnemiesFire);
  c.Receive("SETVAR 17 -4\r");
  EXPECT_EQ(s.Players[0].Lives, -4) << "a received value takes effect as a local one would";
  EXPECT_EQ(c.sckNet().sent, "") << "nothing is sent back";

  ASSERT_FALSE(c.program.game.Running());
  c.Receive("START\r");
  EXPECT_TRUE(c.program.game.Running());
  EXPECT_TRUE(c.Unit1().Visible);

  c.Receive("SETLEVEL 2\r");
  EXPECT_EQ(s.CurrentLevel, 2);
  EXPECT_TRUE(c.banner.visible);
  EXPECT_FALSE(c.program.game.Running());
  // Hidden by hand, so that another showing would be noticed. Both lines that follow, the equal
  // level and the lower one, must leave it hidden.
  c.banner.visible = false;
  c.Receive("SETLEVEL 2\rSETLEVEL 1\r");
  EXPECT_EQ(s.CurrentLevel, 2);
  EXPECT_FALSE(c.banner.visible) << "a level not above the current one does nothing";

  // A DIED costs the copy a life even while it is already down.
  s.Players[1].Alive = false;
  s.Players[1].Lives = 3;
  c.Receive("DIED\r");
  EXPECT_EQ(s.Players[1].Lives, 2);
}

TEST(LinkReceiver, UnknownLinesAndEnLsrAreIgnoredAndTheTailWaitsForItsCr) {
  Client c;
  GameState &s = c.state();
  s.EnemyCount = 3;
  // A line this side does not act on, a known word in small letters, an unknown word and an empty
  // line. None of them may disturb the lines that come after.
  c.Receive("EN_LSR  17\rfriend 1 2\rHELLO\r\r");
  c.Receive("FRIEND 700");
  EXPECT_EQ(c.Unit1().Left, 3840) << "no line before its CR";
  // One arrival can end a line and begin the next: this completes the FRIEND line and leaves CREA
  // waiting for its rest.
  c.Receive(" 50\rCREA");
  EXPECT_EQ(c.Unit1().Left, 700);
  EXPECT_EQ(c.Unit1().Top, 50);
  c.Receive("TE  0, 15# 80\r");
  EXPECT_EQ(s.EnemyCount, 4);
  EXPECT_EQ(s.Enemies[4].Speed, 80);
}

// A peer that ends its lines with CR LF: the LF left at the start of each next line is dropped.
TEST(LinkReceiver, LinesEndedWithCrLfAreReadAsTheirLines) {
  Client c;
  GameState &s = c.state();
  c.Receive("START\r\nFRIEND 10 20\r\nPL_LSR 30 40\r\nCREATE  2, 4560# 120\r\n");
  EXPECT_EQ(c.Unit1().Left, 30);
  EXPECT_EQ(c.Unit1().Top, 40);
  EXPECT_EQ(c.ShotsInFlight(), 1);
  EXPECT_EQ(s.EnemyCount, 1);
  // The LF that ended the last arrival is still held and now stands in front of SETLEVEL, so the
  // dropping must also work across arrivals.
  c.Receive("SETLEVEL 2\r\n");
  EXPECT_EQ(s.CurrentLevel, 2);
}

// Hostile or broken values: each line is dropped whole and touches nothing; the line after it
// in the same arrival still counts.
struct HostileCase {
  const char *name;
  // A string and not a plain literal, because some of the lines are built from long runs of zeros.
  std::string line;
};
void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

class HostileLines : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileLines, AreDroppedWithoutTouchingAnyTable) {
  Client c;
  GameState &s = c.state();
  // Values that the dropped lines would change if they were obeyed, such as lives of 4 where two
  // of the lines would store something else.
  s.EnemyCount = 10;
  s.CurrentLevel = 3;
  s.Players[0].Lives = 4;
  const float left = c.Unit1().Left;
  const Int16 typeCounts[] = {s.EnemySpriteCount[0], s.EnemySpriteCount[1]};
  const float top = c.Unit1().Top;
  ASSERT_FALSE(s.LevelState.TripleShot);
  // Both lines come in one arrival. Variable 16 is triple shot, which was off, so its change
  // proves that reading went on after the bad line.
  c.Receive(GetParam().line + "SETVAR 16 1\r");
  EXPECT_EQ(s.EnemyCount, 10);
  // With ten enemies counted, 11 is the entry a CREATE would fill.
  EXPECT_FALSE(s.Enemies[11].Active);
  EXPECT_EQ(s.EnemySpriteCount[0], typeCounts[0]);
  EXPECT_EQ(s.EnemySpriteCount[1], typeCounts[1]);
  EXPECT_EQ(s.CurrentLevel, 3);
  EXPECT_EQ(s.Players[0].Lives, 4);
  EXPECT_FALSE(c.banner.visible);
  EXPECT_EQ(c.Unit1().Left, left);
  EXPECT_EQ(c.Unit1().Top, top);
  EXPECT_EQ(c.ShotsInFlight(), 0);
  EXPECT_TRUE(s.LevelState.TripleShot) << "the next line is handled";
}

// Several numbers would look valid if cut to size: 65553 is 65536 + 17 and would hit the lives in
// 16 bits, and 4294967297 would become 1 in 32 bits. The zeros make 1e60, past the largest float,
// and 1e400, past the largest double.
INSTANTIATE_TEST_SUITE_P(
    Peer, HostileLines,
    ::testing::Values(
        HostileCase{"TypeAboveFour", "CREATE  5, 100# 90\r"},
        HostileCase{"NegativeType", "CREATE -1, 100# 90\r"},
        HostileCase{"SpeedPast16Bits", "CREATE  1, 100# 40000\r"},
        HostileCase{"LeftFarOffScreen", "CREATE  1, 99999# 90\r"},
        HostileCase{"LeftPastTheFloats", "CREATE  1, 1" + std::string(60, '0') + "# 90\r"},
        HostileCase{"HugeTypeNumber", "CREATE 99999999999999999999, 1# 1\r"},
        HostileCase{"VariablePast16Bits", "SETVAR 65553 7\r"},
        HostileCase{"ValuePast32Bits", "SETVAR 17 4294967297\r"},
        HostileCase{"LevelPast16Bits", "SETLEVEL 40000\r"},
        HostileCase{"PositionPast16Bits", "FRIEND 40000 0\r"},
        HostileCase{"TopPast16Bits", "FRIEND 500 40000\r"},
        HostileCase{"ShotTopPast16Bits", "PL_LSR 500 -40000\r"},
        HostileCase{"PositionPastTheDoubles", "PL_LSR 1" + std::string(400, '0') + " 0\r"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LinkReceiver, ACreateWithTheEnemyTableFullIsDropped) {
  Client c;
  GameState &s = c.state();
  // The last index is taken, so one more CREATE would write past the end of the table.
  s.EnemyCount = kLastEnemy;
  c.Receive("CREATE  1, 100# 90\r");
  EXPECT_EQ(s.EnemyCount, kLastEnemy);
}

TEST(LinkReceiver, APeerThatSendsTooMuchWithoutALineEndBreaksTheLink) {
  Client c;
  // START is handled and taken out, so the 32768 bytes after it are the held tail, and that much
  // is still allowed.
  c.Receive("START\r" + std::string(32 * 1024, 'x'));
  EXPECT_FALSE(c.errorBanner.visible);
  // The tail would now be 65537 bytes. The link is given up: the socket closes, the error banner
  // and the title appear, and the tick that START set going stops.
  c.Receive(std::string(32 * 1024 + 1, 'y'));
  EXPECT_TRUE(c.errorBanner.visible);
  EXPECT_EQ(c.sckNet().State(), TcpSocket::kClosed);
  EXPECT_FALSE(c.gameWindow.visible);
  EXPECT_TRUE(c.titleWindow.visible);
  EXPECT_FALSE(c.program.game.Running());
}

} // namespace
} // namespace brakmoor
