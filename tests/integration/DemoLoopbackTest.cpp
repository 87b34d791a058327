// Both sides of a network game over real TCP on loopback record their demos; each plays back on a
// fresh program from its own demo alone, with the lines in the order they really arrived, and
// gives that side's live summary.
#include "common/Texts.h"
#include "platform/qt/QtTcpSocket.h"
#include "support/DemoSupport.h"
#include "support/EventLoop.h"
#include "support/ProgramPair.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using Key = Keyboard::Key;

// Enemies fire from the start; three kills bring level 2.
std::vector<std::uint8_t> Campaign() {
  return test::DataFile(
      {{test::Start(format::kVarEnemiesFire, 1), test::OnKill(3, format::kOpNextLevel)},
       {test::Start(format::kVarEnemiesFire, 1)}});
}

struct LoopbackSockets {
  qt::QtSocketFactory sockets;
};

struct LoopbackGame : LoopbackSockets, test::ProgramPair {
  LoopbackGame() : ProgramPair(Campaign(), sockets, sockets) {}
};

void Hands(test::TestProgram &t, int step) {
  auto &down = t.sim.keyboard.down;
  down.clear();
  down.insert((step / 30) % 2 == 0 ? Key::Right : Key::Left);
  if (step % 2 == 0) {
    down.insert(Key::Space);
  }
  if (step % 7 == 0) {
    t.program.players.MouseMove(static_cast<float>(2000 + (step * 130) % 9000), 1500);
  }
}

TEST(DemoOverLoopback, EachSidePlaysBackFromItsOwnDemo) {
  LoopbackGame g;
  test::MemoryDemoStore hostStore, clientStore;
  g.host.program.demos.store = &hostStore;
  g.client.program.demos.store = &clientStore;
  test::LiveCount host(g.host), client(g.client);
  g.HostCreates();
  g.ClientJoins("127.0.0.1");
  ASSERT_TRUE(test::SpinUntil([&] { return g.client.program.game.Running(); }));
  for (int step = 0; step < 600; ++step) {
    Hands(g.host, step);
    Hands(g.client, step + 11);
    g.AdvanceBoth(50);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    host.Count();
    client.Count();
  }
  ASSERT_GT(host.kills, 0U);
  const DemoSummary hostLive = host.Summary();
  g.host.program.game.KeyDown(kKeyEsc);
  ASSERT_TRUE(test::SpinUntil([&] { return g.client.errorBanner.visible; }));
  client.Count();
  const DemoSummary clientLive = client.Summary();

  const std::pair<const test::MemoryDemoStore *, DemoSummary> sides[] = {
      {&hostStore, hostLive}, {&clientStore, clientLive}};
  for (const auto &[store, live] : sides) {
    SCOPED_TRACE(store == &hostStore ? "the host" : "the client");
    const DemoCheck check = VerifyDemo(store->Latest(), Campaign());
    ASSERT_EQ(check.refusal, "");
    EXPECT_EQ(check.verdict.Text(), "matches");
    EXPECT_EQ(check.verdict.summary.Text(), live.Text());
    // What the other side said is in the demo: each side's ship moved and fired on the other.
    DemoReader reader(store->Latest());
    int lines = 0;
    while (auto record = reader.Next()) {
      lines += record->tag == demo::Tag::LinkLine ? 1 : 0;
    }
    EXPECT_GT(lines, 100);
  }
}

} // namespace
} // namespace brakmoor
