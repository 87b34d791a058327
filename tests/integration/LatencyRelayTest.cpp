// Two programs play a network game through a relay that holds every byte 40 ms each way, as a
// real network between two homes would. The ticks run at their real pace, so the delay meets
// them as it would in play: the same enemies on both screens over two levels, both banners, the
// other ship following, and a peer that leaves still ending the game on the other side.
#include "game/Sprites.h"
#include "support/DelayRelay.h"
#include "support/EventLoop.h"
#include "support/ProgramPair.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>

namespace brakmoor {
namespace {

using test::SpinUntil;
using test::TestProgram;

constexpr int kRelayDelayMs = 40;

// Level 1 switches enemy fire on; its first kill starts level 2, which does the same.
std::vector<std::uint8_t> Campaign() {
  return test::DataFile(
      {{test::Start(format::kVarEnemiesFire, 1), test::OnKill(1, format::kOpNextLevel)},
       {test::Start(format::kVarEnemiesFire, 1)}});
}

struct RelaySockets {
  test::DelayRelay relay{kLinkPort, kRelayDelayMs};
  qt::QtSocketFactory hostSockets;
  test::RelayedSockets clientSockets{kLinkPort, relay.Port()};
};

// The host on real sockets, the client's link through the relay.
struct RelayedGame : RelaySockets, test::ProgramPair {
  RelayedGame() : ProgramPair(Campaign(), hostSockets, clientSockets) {}

  // One tick on each side at the real 50 ms pace, the sockets and the relay working meanwhile;
  // watch is called after the ticks and after every turn of the event loop.
  void Tick(const std::function<void()> &watch = {}) {
    QElapsedTimer pace;
    pace.start();
    AdvanceBoth(50);
    do {
      if (watch) {
        watch();
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    } while (pace.elapsed() < 50);
  }
  // Every enemy the host announced stands on the client with the same type, speed and place.
  ::testing::AssertionResult SameEnemies() {
    const GameState &h = host.state();
    const GameState &c = client.state();
    if (c.EnemyCount != h.EnemyCount) {
      return ::testing::AssertionFailure()
             << "client has " << c.EnemyCount << " enemies, host " << h.EnemyCount;
    }
    for (int j = 1; j <= h.EnemyCount; ++j) {
      const bool same = c.Enemies[j].Type == h.Enemies[j].Type &&
                        c.Enemies[j].Speed == h.Enemies[j].Speed &&
                        client.sprites().Get(c.Enemies[j].Sprite).Left ==
                            host.sprites().Get(h.Enemies[j].Sprite).Left;
      if (!same) {
        return ::testing::AssertionFailure() << "enemy " << j << " differs";
      }
    }
    return ::testing::AssertionSuccess();
  }
};

TEST(NetworkGameThroughLatency, BothSidesPlayTwoLevelsAndALeavingPeerStillEndsTheGame) {
  RelayedGame g;
  GameState &h = g.host.state();
  GameState &c = g.client.state();
  g.host.program.network.CreateClicked();
  g.client.program.network.ConnectClicked("host.far.away");
  ASSERT_TRUE(SpinUntil([&] { return g.client.program.game.Running(); }));
  EXPECT_TRUE(c.SpawnRules.EnemiesFire) << "the start list reached the client before START";

  // The client's ship moves right for a second: the host's copy follows each step, once the
  // line has crossed. How long each step takes to show on the host is what a player sees as lag.
  const Sprite &clientShip = g.client.sprites().Get(UnitSprite(0));
  const Sprite &copy = g.host.sprites().Get(UnitSprite(1));
  g.client.sim.keyboard.down = {Keyboard::Key::Right};
  QElapsedTimer clock;
  clock.start();
  std::map<float, qint64> steppedAt; // each place the client's ship reached, and when
  qint64 mostLagMs = 0;
  const auto watch = [&] {
    steppedAt.try_emplace(clientShip.Left, clock.elapsed());
    const auto step = steppedAt.find(copy.Left);
    if (step != steppedAt.end()) {
      mostLagMs = std::max(mostLagMs, clock.elapsed() - step->second);
      steppedAt.erase(steppedAt.begin(), std::next(step));
    }
  };
  for (int t = 0; t < 20; ++t) {
    g.Tick(watch);
  }
  g.client.sim.keyboard.down.clear();
  EXPECT_TRUE(SpinUntil([&] { return copy.Left == clientShip.Left; }, 2000));

  // Level 1 for eight spawns, then the host's kill raises the level; both banners open.
  for (int t = 0; t < 11 * 8; ++t) {
    g.Tick();
  }
  ASSERT_GE(h.EnemyCount, 7);
  EXPECT_TRUE(SpinUntil([&] { return g.SameEnemies(); }, 2000)) << g.SameEnemies().message();
  QElapsedTimer bannerGap;
  g.host.program.enemies.DestroyEnemy(h.FirstLiveEnemy);
  bannerGap.start();
  ASSERT_TRUE(g.host.banner.visible);
  EXPECT_TRUE(SpinUntil([&] { return g.client.banner.visible && c.CurrentLevel == 2; }, 2000));
  const qint64 bannerLagMs = bannerGap.elapsed();

  // The banners end (sixteen seconds at level 2, taken at once here); the host starts level 2
  // and its enemies reach the client from the start of its table.
  g.host.sim.timers.Advance(16000);
  g.client.sim.timers.Advance(16000);
  ASSERT_FALSE(g.host.banner.visible);
  ASSERT_FALSE(g.client.banner.visible);
  for (int t = 0; t < 11 * 5; ++t) {
    g.Tick();
  }
  ASSERT_GE(h.EnemyCount, 4);
  EXPECT_TRUE(SpinUntil([&] { return g.SameEnemies(); }, 2000)) << g.SameEnemies().message();

  // The client leaves: the host's game ends with the banner.
  QElapsedTimer leaveGap;
  g.client.program.game.KeyDown(kKeyEsc);
  leaveGap.start();
  EXPECT_TRUE(SpinUntil([&] { return g.host.errorBanner.visible; }, 3000));
  const qint64 leaveLagMs = leaveGap.elapsed();
  EXPECT_FALSE(g.host.program.game.Running());
  EXPECT_TRUE(g.host.titleWindow.visible);

  std::cout << "through a " << kRelayDelayMs << " ms relay: the other ship's steps shown at most "
            << mostLagMs << " ms late, the client's banner " << bannerLagMs
            << " ms after the host's, the host's error banner " << leaveLagMs
            << " ms after the client left; " << g.relay.BytesDown() << " bytes to the client, "
            << g.relay.BytesUp() << " to the host\n";
}

} // namespace
} // namespace brakmoor
