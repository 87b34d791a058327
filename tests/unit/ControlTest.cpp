/*
 * Drives ships and shots by keyboard, mouse and direct calls and checks where they end up, in
 * twips. The tests set a Scene up by hand, with ships, a last mouse position or an open
 * connection, act on it and read back ships, shots and the text sent. Shots share one pool of
 * slots that ProjectileCursor walks through; the last two tests check what happens when it comes
 * back to a slot already used. Positions are rounded on the way into a shot, while a ship keeps
 * its fraction.
 */
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <set>

namespace brakmoor {
namespace {

using test::Scene;
using Key = Keyboard::Key;

// The screen of the scenes is 1024 x 768 pixels: W = 15360, H = 11520 twips.
constexpr float W = 15360;
constexpr float H = 11520;

struct KeyCase {
  const char *name;
  std::set<Key> keys;
  float left, top;             // before
  float leftAfter1, topAfter1; // after one tick
  float leftAfter2, topAfter2; // after a second tick
};

TEST(Keyboard, StepsAreTestedBeforeTheyAreMadeSoTheyMayPassAnEdgeOnce) {
  // One step is 450 sideways and 120 up or down. From 100 the left edge is not yet passed, so the
  // step is made and lands at -350; on the second tick the test fails and the ship stays there.
  const KeyCase cases[] = {
      {"left from 100", {Key::Left}, 100, 500, -350, 500, -350, 500},
      {"right near the edge", {Key::Right}, W - 910, 500, W - 460, 500, W - 460, 500},
      {"up from 50", {Key::Up}, 3000, 50, 3000, -70, 3000, -70},
      {"down near the bottom", {Key::Down}, 3000, H - 1000, 3000, H - 880, 3000, H - 880},
      {"opposite arrows both step", {Key::Left, Key::Right}, 3000, 500, 3000, 500, 3000, 500},
  };
  for (const KeyCase &c : cases) {
    Scene t;
    t.PlaceShip(0, c.left, c.top);
    t.sim.keyboard.down = c.keys;
    t.Tick();
    EXPECT_EQ(t.Ship(0).Left, c.leftAfter1) << c.name;
    EXPECT_EQ(t.Ship(0).Top, c.topAfter1) << c.name;
    t.Tick();
    EXPECT_EQ(t.Ship(0).Left, c.leftAfter2) << c.name;
    EXPECT_EQ(t.Ship(0).Top, c.topAfter2) << c.name;
  }
}

TEST(Mouse, FollowsRelativeMotionAndKeepsEachCoordinateOnTheScreen) {
  Scene t;
  t.PlaceShip(0, 3000, 2000);
  t.state().LastMouseX = 1000;
  t.state().LastMouseY = 1000;
  t.program.players.MouseMove(1600, 1300);
  EXPECT_EQ(t.Ship(0).Left, 3600);
  EXPECT_EQ(t.Ship(0).Top, 2300);
  EXPECT_EQ(t.state().LastMouseX, 1600);
  EXPECT_EQ(t.state().LastMouseY, 1300);

  // A motion that takes the right edge past W keeps the old Left but moves vertically.
  t.PlaceShip(0, W - 1000, 2000);
  t.program.players.MouseMove(1800, 1500.5f);
  EXPECT_EQ(t.Ship(0).Left, W - 1000);
  EXPECT_EQ(t.Ship(0).Top, 2200.5f) << "the motion itself is not rounded";
  EXPECT_EQ(t.state().LastMouseY, 1500) << "rounded half to even";
}

TEST(Mouse, EdgesRecentreThePointerAndEndTheEvent) {
  Scene t;
  t.PlaceShip(0, 3000, 2000);
  t.state().LastMouseX = 1000;
  t.state().LastMouseY = 1000;

  // An edge hit skips the motion on that axis and puts the pointer back at its middle. LastMouseX
  // takes the same middle, so the next event does not see the jump as a motion. The pointer is
  // placed in pixels of 15 twips: 7680 / 15 = 512 across and 1500 / 15 = 100 down.
  t.program.players.MouseMove(0, 1500); // left edge
  EXPECT_EQ(t.Ship(0).Left, 3000);
  EXPECT_EQ(t.state().LastMouseX, W / 2);
  EXPECT_EQ(t.state().LastMouseY, 1000);
  ASSERT_EQ(t.sim.pointer.placed.size(), 1u);
  EXPECT_EQ(t.sim.pointer.placed[0], (std::pair<int, int>{512, 100}));

  t.state().LastMouseX = 1000;
  t.program.players.MouseMove(W - 29, 1500); // within the right margin
  EXPECT_EQ(t.state().LastMouseX, W / 2);
  EXPECT_EQ(t.Ship(0).Left, 3000);

  // Bottom margin: the horizontal move already made stays; LastMouseX keeps its value.
  t.state().LastMouseX = 1000;
  // The ship moves 1200 - 1000 = 200 sideways before the bottom margin ends the event. The pointer
  // goes to half the height, 5760 / 15 = 384 pixels.
  t.program.players.MouseMove(1200, H - 10);
  EXPECT_EQ(t.Ship(0).Left, 3200);
  EXPECT_EQ(t.Ship(0).Top, 2000);
  EXPECT_EQ(t.state().LastMouseX, 1000);
  EXPECT_EQ(t.state().LastMouseY, 5760);
  EXPECT_EQ(t.sim.pointer.placed.back(), (std::pair<int, int>{80, 384}));

  // LastMouseX is still 1000, so the same x moves the ship another 200, from 3200 to 3400.
  t.program.players.MouseMove(1200, 0); // top edge
  EXPECT_EQ(t.Ship(0).Left, 3400);
  EXPECT_EQ(t.state().LastMouseY, 5760);
}

TEST(Mouse, IgnoredWhileTheTickIsStoppedAndDrivesPlayerOneInATwoPlayerGame) {
  Scene t;
  t.game().Halt();
  t.state().LastMouseX = 1000;
  t.program.players.MouseMove(1500, 1500);
  t.program.players.MouseDown();
  EXPECT_EQ(t.state().LastMouseX, 1000);
  EXPECT_EQ(t.state().ProjectileCursor, 0);

  Scene two(GameModeRec{true, false, false});
  two.PlaceShip(0, 3000, 2000);
  two.PlaceShip(1, 6000, 2000);
  two.state().LastMouseX = 1000;
  two.state().LastMouseY = 1000;
  two.program.players.MouseMove(1100, 1000);
  EXPECT_EQ(two.Ship(0).Left, 3000);
  EXPECT_EQ(two.Ship(1).Left, 6100);
  two.program.players.MouseDown();
  EXPECT_EQ(two.Shot(1).Left, 6100 + 450) << "a click fires player 1";
  two.sim.keyboard.down = {Key::Right};
  two.Tick();
  EXPECT_EQ(two.Ship(1).Left, 6100) << "the arrows never move player 1";
  EXPECT_EQ(two.Ship(0).Left, 3450);
}

TEST(Fire, TripleShotLeavesCentreLeftRightAndSendsOneLine) {
  Scene t(GameModeRec{false, true, true});
  t.sckNet().state = TcpSocket::kConnected;
  t.state().LevelState.TripleShot = true;
  t.PlaceShip(0, 3000.25f, 200);
  // Each launch moves the cursor on before using the slot, so from 0 the three shots land in slots
  // 1 to 3. Their positions are rounded (3000.25 + 450 gives 3450), but the line sent carries the
  // ship's own 3000.25.
  t.program.players.PlayerFire(0);
  ASSERT_EQ(t.state().ProjectileCursor, 3);
  EXPECT_EQ(t.Shot(1).Left, 3450);
  EXPECT_EQ(t.Shot(2).Left, 3000);
  EXPECT_EQ(t.Shot(3).Left, 3900);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(t.Shot(n).Top, 1190);
    EXPECT_EQ(t.state().Projectiles[n].Velocity, 450);
  }
  EXPECT_EQ(t.sckNet().sent, "PL_LSR 3000.25 200\r");
}

struct EnemyFireCase {
  int type;
  std::vector<float> xs;
  int family;
  // Negative, against the player's 450: enemy shots travel the opposite way.
  int velocity;
};

TEST(EnemyFire, ShotPositionsKindsAndVelocitiesPerType) {
  const EnemyFireCase cases[] = {
      {0, {1375}, kEnLaser, -400},       // 1000 + 750 / 2
      {1, {1525}, kEnLaser, -400},       // 1000 + 1050 / 2
      {2, {1000, 1900}, kEnLaser, -400}, // both edges
      {3, {1754}, kEnMissile, -300},     // 1000 + 787.5 - 34 = 1753.5, to the even 1754
      {4, {1754}, kEnMissile, -300},
  };
  for (const EnemyFireCase &c : cases) {
    Scene t;
    t.sckNet().state = TcpSocket::kConnected; // a send would be recorded
    const int j = t.AddEnemy(c.type, 1000, 6000.5f);
    t.program.enemies.EnemyFire(j);
    ASSERT_EQ(t.state().ProjectileCursor, static_cast<int>(c.xs.size())) << c.type;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      EXPECT_EQ(t.state().Projectiles[n].Sprite.family, c.family) << c.type;
      EXPECT_EQ(t.Shot(n).Left, c.xs[i]) << c.type;
      EXPECT_EQ(t.Shot(n).Top, 6000) << "6000.5 rounds to the even 6000";
      EXPECT_EQ(t.state().Projectiles[n].Velocity, c.velocity);
    }
    EXPECT_TRUE(t.sckNet().sent.empty());
  }
}

TEST(EnemyFire, OnlyTheHostSendsEnLsr) {
  Scene host(GameModeRec{false, true, true});
  host.sckNet().state = TcpSocket::kConnected;
  host.program.enemies.EnemyFire(host.AddEnemy(0, 1000, 6000));
  EXPECT_EQ(host.sckNet().sent, "EN_LSR  1\r");
  // Both ends are connected, so the empty text on the client comes from its role, set by the third
  // flag, and not from a closed socket.
  Scene client(GameModeRec{false, true, false});
  client.sckNet().state = TcpSocket::kConnected;
  client.program.enemies.EnemyFire(client.AddEnemy(0, 1000, 6000));
  EXPECT_TRUE(client.sckNet().sent.empty());
}

TEST(Pool, LaunchesRunThroughTheSlotsAndWrapAfter16000) {
  Scene t;
  t.PlaceShip(0, 3000, 200);
  // The cursor starts at 0 and moves before each launch, so these fill slots 1 to 16000 and leave
  // slot 0 for the 16001st shot. The one after that takes slot 1 again and must release the old
  // sprite first, as making an instance that already exists throws.
  for (int i = 1; i <= 16000; ++i) {
    t.program.players.PlayerFire(0);
  }
  EXPECT_EQ(t.state().ProjectileCursor, 16000);
  EXPECT_FALSE(t.state().Projectiles[0].Active);
  t.program.players.PlayerFire(0);
  EXPECT_EQ(t.state().ProjectileCursor, 0);
  t.program.players.PlayerFire(0);
  EXPECT_EQ(t.state().ProjectileCursor, 1);
  EXPECT_EQ(t.sprites().InstanceCount(kPlLaser), 16001) << "a relaunch replaces the old sprite";
  EXPECT_EQ(t.state().ActiveSlots.Count(), 16001);

  // Clearing the level releases every one of them, and again after the next launch.
  for (int round = 0; round < 2; ++round) {
    t.program.game.ClearLevel();
    EXPECT_EQ(t.sprites().InstanceCount(kPlLaser), 0) << "round " << round;
    EXPECT_EQ(t.state().ActiveSlots.Count(), 0) << "round " << round;
    // Gives the second round one shot to clear, in a pool that has already been cleared once.
    t.program.players.PlayerFire(0);
  }
}

TEST(Pool, ASpentLaserSlotIsReusedWithoutALeftoverSprite) {
  Scene t;
  const int j = t.AddEnemy(2, 1000, 5000);
  const int n = t.AddPlayerLaser(1200, 5000);
  t.Tick(); // the laser hits and is spent: inactive, hidden, still there
  ASSERT_FALSE(t.state().Projectiles[n].Active);
  ASSERT_TRUE(t.sprites().Exists(kPlLaser, n));
  t.state().ProjectileCursor = n - 1; // a full lap later the cursor comes back to it
  // The new shot belongs to another family, so making it does not clash with the old sprite.
  // Unless the launch releases that one under its own family, it would be left over.
  t.program.enemies.LaunchEnemyShot(j, 1400, 9000);
  EXPECT_FALSE(t.sprites().Exists(kPlLaser, n));
  EXPECT_TRUE(t.sprites().Exists(kEnLaser, n));
  EXPECT_TRUE(t.state().Projectiles[n].Active);
  EXPECT_TRUE(t.Shot(n).Visible);
}

} // namespace
} // namespace brakmoor
