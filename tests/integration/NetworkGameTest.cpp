// Two programs in one process play a network game over real TCP on loopback: the host listens on
// the link port, the client joins from the dialogs. Their timers run on virtual time; the
// sockets are real.
#include "game/Sprites.h"
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"
#include "support/ProgramPair.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace brakmoor {
namespace {

using test::SpinUntil;
using test::TestProgram;

// Level 1 switches enemy fire on; its first kill starts level 2.
std::vector<std::uint8_t> Campaign() {
  return test::DataFile(
      {{test::Start(format::kVarEnemiesFire, 1), test::OnKill(1, format::kOpNextLevel)}, {}});
}

struct LoopbackSockets {
  qt::QtSocketFactory sockets;
};

// Both programs on real sockets; the sockets come first, as the programs make theirs at once.
struct LoopbackGame : LoopbackSockets, test::ProgramPair {
  LoopbackGame() : ProgramPair(Campaign(), sockets, sockets) {}
  bool Start(const std::string &address) {
    HostCreates();
    ClientJoins(address);
    return SpinUntil([&] { return client.program.game.Running(); });
  }
  // Both clocks advance by ticks; the sockets deliver in between.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      AdvanceBoth(50);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
};

class NetworkGameOverLoopback : public ::testing::TestWithParam<const char *> {};

TEST_P(NetworkGameOverLoopback, BothSidesPlayTheSameGame) {
  LoopbackGame g;
  ASSERT_TRUE(g.Start(GetParam()));
  GameState &h = g.host.state();
  GameState &c = g.client.state();
  EXPECT_TRUE(g.host.program.game.Running());
  EXPECT_TRUE(c.SpawnRules.EnemiesFire) << "the start list's SETVAR came before START";
  EXPECT_EQ(g.host.program.link.sckServ().State(), TcpSocket::kClosed);

  // The host's enemies enter on both screens at the same places and speeds.
  g.Ticks(11 * 5);
  ASSERT_TRUE(SpinUntil([&] { return c.EnemyCount == h.EnemyCount && h.EnemyCount >= 4; }));
  for (int j = 1; j <= h.EnemyCount; ++j) {
    EXPECT_EQ(c.Enemies[j].Type, h.Enemies[j].Type) << j;
    EXPECT_EQ(c.Enemies[j].Speed, h.Enemies[j].Speed) << j;
    EXPECT_EQ(g.client.sprites().Get(c.Enemies[j].Sprite).Left,
              g.host.sprites().Get(h.Enemies[j].Sprite).Left)
        << j;
  }

  // The client's ship moves and fires: the host's copy follows and fires from there.
  g.client.sim.keyboard.down = {Keyboard::Key::Down, Keyboard::Key::Space};
  const int hostShots = h.ActiveSlots.Count();
  g.Ticks(1);
  g.client.sim.keyboard.down.clear();
  const Sprite &ship = g.client.sprites().Get(UnitSprite(0));
  ASSERT_TRUE(SpinUntil([&] { return g.host.sprites().Get(UnitSprite(1)).Top == ship.Top; }));
  EXPECT_EQ(g.host.sprites().Get(UnitSprite(1)).Left, ship.Left);
  EXPECT_GT(h.ActiveSlots.Count(), hostShots);

  // A death on the host costs the client's copy a life.
  const int lives = c.Players[1].Lives;
  g.host.program.hits.KillPlayer(0);
  EXPECT_TRUE(SpinUntil([&] { return c.Players[1].Lives == lives - 1; }));

  // The host's kill trigger raises the level: both banners open.
  g.host.program.enemies.DestroyEnemy(h.FirstLiveEnemy);
  EXPECT_EQ(h.CurrentLevel, 2);
  EXPECT_TRUE(g.host.banner.visible);
  EXPECT_TRUE(SpinUntil([&] { return c.CurrentLevel == 2 && g.client.banner.visible; }));

  // Esc on the host: the client shows the banner for five seconds, then its title is usable.
  g.host.program.game.KeyDown(kKeyEsc);
  ASSERT_TRUE(SpinUntil([&] { return g.client.errorBanner.visible; }));
  EXPECT_FALSE(g.client.gameWindow.visible);
  EXPECT_TRUE(g.client.titleWindow.visible);
  g.client.sim.timers.Advance(5000);
  EXPECT_FALSE(g.client.errorBanner.visible);
  EXPECT_TRUE(g.client.titleWindow.enabled);
  EXPECT_EQ(g.client.program.link.sckNet().State(), TcpSocket::kClosed);
}

INSTANTIATE_TEST_SUITE_P(Addresses, NetworkGameOverLoopback,
                         ::testing::Values("127.0.0.1", "::1", "[::1]", "localhost"),
                         [](const auto &info) {
                           const std::string a = info.param;
                           return a == "127.0.0.1" ? std::string("IPv4")
                                  : a == "::1"     ? std::string("IPv6")
                                  : a == "[::1]"   ? std::string("IPv6InBrackets")
                                                   : std::string("HostName");
                         });

// Every tick sends a few short lines: both ends of the link send them at once, without waiting
// for the acknowledgement of the last write (Nagle's algorithm off).
TEST(NetworkGameSetup, BothEndsOfTheLinkSendWithoutNagleDelay) {
  LoopbackGame g;
  ASSERT_TRUE(g.Start("127.0.0.1"));
  for (TestProgram *side : {&g.host, &g.client}) {
    const auto &socket = dynamic_cast<qt::QtTcpSocket &>(side->program.link.sckNet());
    const qintptr fd = socket.Descriptor();
    ASSERT_GE(fd, 0);
    int on = 0;
    socklen_t size = sizeof on;
    ASSERT_EQ(getsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_NODELAY, &on, &size), 0);
    EXPECT_NE(on, 0) << (side == &g.host ? "host" : "client");
  }
}

TEST(NetworkGameSetup, ASecondClientIsRefused) {
  LoopbackGame g;
  ASSERT_TRUE(g.Start("127.0.0.1"));
  TestProgram late{Campaign(), g.sockets};
  late.Load();
  late.program.title.NetworkChosen();
  late.program.network.JoinClicked();
  late.program.network.ConnectClicked("127.0.0.1");
  EXPECT_TRUE(SpinUntil([&] { return late.errorBanner.visible; }));
  EXPECT_FALSE(late.program.game.Running());
  EXPECT_TRUE(g.host.program.game.Running());
  EXPECT_FALSE(g.host.errorBanner.visible);
}

TEST(NetworkGameSetup, APortInUseOnTheHostGivesTheBannerAndLeavesTheTitleUsable) {
  QTcpServer squatter;
  ASSERT_TRUE(squatter.listen(QHostAddress::Any, 1200));
  qt::QtSocketFactory sockets;
  TestProgram host{Campaign(), sockets};
  host.Load();
  host.program.title.NetworkChosen();
  host.program.network.CreateClicked();
  ASSERT_TRUE(SpinUntil([&] { return host.errorBanner.visible; }));
  EXPECT_EQ(host.program.link.sckServ().State(), TcpSocket::kClosed);
  EXPECT_TRUE(host.titleWindow.visible);
  host.sim.timers.Advance(5000);
  EXPECT_TRUE(host.titleWindow.enabled);
  EXPECT_FALSE(host.errorBanner.visible);
}

TEST(NetworkGameSetup, AnAddressThatDoesNotResolveGivesTheBanner) {
  qt::QtSocketFactory sockets;
  TestProgram client{Campaign(), sockets};
  client.Load();
  client.program.network.ConnectClicked("no such host.invalid");
  EXPECT_TRUE(SpinUntil([&] { return client.errorBanner.visible; }, 20000));
  EXPECT_EQ(client.program.link.sckNet().State(), TcpSocket::kClosed);
}

} // namespace
} // namespace brakmoor
