// The lobby against a real IRC server on loopback (tests/servers/ngircd.sh).
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"
#include "support/TestProgram.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::SpinUntil;
constexpr int kWait = 20000; // ms: generous on a loaded machine

int ServerPort() {
  const char *port = std::getenv("BRAKMOOR_TEST_IRC_PORT");
  return port != nullptr ? std::atoi(port) : 6667;
}

// A program whose sockets are real; everything else is faked. Its lobby talks to the server.
struct LobbyPeer {
  sim::SimPlatform sim;
  qt::QtSocketFactory sockets;
  Platform seams = sim.Seams(sockets);
  Program program{seams, ProgramConfig{"127.0.0.1", 9, "127.0.0.1", ""}};

  explicit LobbyPeer(int port = ServerPort(), std::uint32_t seed = 1) {
    program.title.InitGlobals();
    program.chat.IrcPort = port;
    program.random.Seed(seed);
  }
  ChatBox &box() { return program.chatBox; }
  bool Shown(const std::string &line) { return test::Holds(box().Chat(), line); }
  bool Lists(const std::string &nick) { return test::Holds(box().Nicks(), nick); }
  // Opens the lobby and waits for the end of registration.
  bool Enter(const std::string &nick) {
    box().OpenLobby(nick);
    return SpinUntil([&] { return box().LobbyReady(); }, kWait);
  }
};

TEST(LobbyOnIrcServer, TwoPlayersSeeEachOtherTalkAndChallenge) {
  LobbyPeer ann, bob;
  ASSERT_TRUE(ann.Enter("ann_talks"));
  EXPECT_TRUE(ann.Shown("Welcome to Tarnwick Meeting Point v0.1"));
  ASSERT_TRUE(bob.Enter("bob_talks"));
  ASSERT_TRUE(SpinUntil([&] { return ann.Lists("bob_talks"); }, kWait));
  ASSERT_TRUE(SpinUntil([&] { return bob.Lists("ann_talks") && bob.Lists("bob_talks"); }, kWait))
      << "the WHO reply lists everyone present, the own nick too";
  EXPECT_TRUE(ann.Shown(">> bob_talks joins the room"));

  EXPECT_EQ(ann.box().SayLine("hello from ann"), "");
  EXPECT_TRUE(ann.Shown("<ann_talks> hello from ann"));
  EXPECT_TRUE(SpinUntil([&] { return bob.Shown("<ann_talks> hello from ann"); }, kWait));

  // One byte per character both ways; two lines typed at once arrive as two messages.
  bob.box().SayLine("Gr\xFC\xDF"
                    "e\r\nzweite Zeile");
  EXPECT_TRUE(SpinUntil([&] { return ann.Shown("<bob_talks> zweite Zeile"); }, kWait));
  EXPECT_TRUE(ann.Shown("<bob_talks> Gr\xFC\xDF"
                        "e"));

  ann.box().SendChallenge();
  EXPECT_TRUE(ann.Shown(">> You challenged the others to play a network game!"));
  EXPECT_TRUE(SpinUntil(
      [&] { return bob.Shown(">> ann_talks challenges you to play a network game!"); }, kWait));

  bob.box().Stop();
  EXPECT_TRUE(SpinUntil([&] { return ann.Shown(">> bob_talks leaves the room"); }, kWait));
  EXPECT_FALSE(ann.Lists("bob_talks"));
  ann.box().Stop();
}

TEST(LobbyOnIrcServer, ANickInUseGetsAGuestNick) {
  LobbyPeer first(ServerPort(), 11), second(ServerPort(), 22);
  ASSERT_TRUE(first.Enter("taken_nick"));
  ASSERT_TRUE(second.Enter("taken_nick"));
  const std::string guest = second.program.chat.MyNick;
  EXPECT_EQ(guest.rfind("guest", 0), 0u) << guest;
  EXPECT_TRUE(SpinUntil([&] { return first.Lists(guest); }, kWait));
  EXPECT_TRUE(SpinUntil([&] { return second.Shown(">> " + guest + " joins the room"); }, kWait));
  EXPECT_FALSE(second.Lists("")) << "no empty entry";
  second.box().Stop();
  first.box().Stop();
}

// Runs the fixture script: start or stop a server of its own.
bool Script(const QStringList &args) {
  QProcess script;
  script.start(QStringLiteral(BRAKMOOR_NGIRCD_SCRIPT), args);
  return script.waitForFinished(90000) && script.exitStatus() == QProcess::NormalExit &&
         script.exitCode() == 0;
}

TEST(LobbyOnIrcServer, AServerGoingAwayShowsTheLossAndEmptiesTheList) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A port free at this moment; IrcPort is 16-bit, so below 32768.
  int port = 0;
  for (int candidate = 16700; candidate < 16800 && port == 0; ++candidate) {
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, static_cast<quint16>(candidate))) {
      port = candidate;
    }
  }
  ASSERT_NE(port, 0);
  ASSERT_TRUE(Script({"start", dir.path(), QString::number(port)}));
  // Stops the server however the test ends; the first stop is part of the test.
  struct Stopper {
    QString folder;
    ~Stopper() { Script({"stop", folder}); }
  } stopper{dir.path()};
  LobbyPeer alone(port);
  const bool entered = alone.Enter("alone_here");
  const bool listed = SpinUntil([&] { return alone.Lists("alone_here"); }, kWait);
  ASSERT_TRUE(Script({"stop", dir.path()}));
  ASSERT_TRUE(entered);
  ASSERT_TRUE(listed);

  EXPECT_TRUE(SpinUntil([&] { return alone.Shown(">> Connection lost"); }, kWait));
  EXPECT_TRUE(alone.box().Nicks().empty());
  EXPECT_FALSE(alone.box().LobbyReady());
  EXPECT_EQ(alone.box().SayLine("anyone?"), "anyone?");
}

} // namespace
} // namespace brakmoor
