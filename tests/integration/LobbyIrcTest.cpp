// The lobby against a real IRC server on loopback: ngircd (tests/servers/ngircd.sh) and
// InspIRCd (tests/servers/inspircd.sh), each run through the same tests.
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"
#include "support/TestProgram.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::SpinUntil;
constexpr int kWait = 20000; // ms: generous on a loaded machine

// Which server the tests run against: ngircd, or InspIRCd when the environment says so.
bool OnInspircd() {
  const char *server = std::getenv("BRAKMOOR_TEST_IRC_SERVER");
  return server != nullptr && std::string(server) == "inspircd";
}

int ServerPort() {
  if (OnInspircd()) {
    return BRAKMOOR_INSPIRCD_PORT;
  }
  const char *port = std::getenv("BRAKMOOR_TEST_IRC_PORT");
  return port != nullptr ? std::atoi(port) : 6667;
}

// A program whose sockets and timers are real (the lobby paces its lines in real time, as the
// server sees them); everything else is faked. Its lobby talks to the server.
struct LobbyPeer {
  sim::SimPlatform sim;
  qt::QtSocketFactory sockets;
  qt::QtTimerFactory timers;
  Platform seams{timers,        sockets,     sim.messageBox,  sim.settings,    sim.shell,
                 sim.files,     sim.screen,  sim.keyboard,    sim.gamepad,     sim.pointer,
                 sim.timeOfDay, sim.process, sim.soundOutput, sim.mediaPlayers};
  Program program{seams, ProgramConfig{"127.0.0.1", 9, "127.0.0.1", ""}};

  explicit LobbyPeer(int port = ServerPort(), std::uint32_t seed = 1) {
    program.title.InitGlobals();
    program.chat.IrcPort = port;
    program.random.Seed(seed);
  }
  ChatBox &box() { return program.chatBox; }
  bool Shown(const std::string &line) { return test::Holds(box().Chat(), line); }
  bool Lists(const std::string &nick) { return test::Holds(box().Nicks(), nick); }
  // How many entries of the nick list are this nick.
  long Listed(const std::string &nick) {
    return std::count(box().Nicks().begin(), box().Nicks().end(), nick);
  }
  // The first chat line that begins with this text, or "" when there is none.
  std::string ShownStarting(const std::string &start) {
    for (const std::string &line : box().Chat()) {
      if (line.rfind(start, 0) == 0) {
        return line;
      }
    }
    return "";
  }
  // Opens the lobby and waits until the server has confirmed our JOIN of the room.
  bool Enter(const std::string &nick) {
    box().OpenLobby(nick);
    return SpinUntil([&] { return box().LobbyReady() && box().InRoom(); }, kWait);
  }
};

// Another player's program that speaks IRC as typed: registers, and then sends what it is told
// and keeps every line it receives.
struct RawClient {
  QTcpSocket socket;
  std::string pending;
  std::vector<std::string> lines;

  explicit RawClient(const std::string &nick, int port = ServerPort()) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      const QByteArray data = socket.readAll();
      pending.append(data.constData(), static_cast<std::size_t>(data.size()));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') {
          line.pop_back();
        }
        if (line.rfind("PING ", 0) == 0) {
          Send("PONG " + line.substr(5));
        }
        lines.push_back(line);
      }
    });
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    Send("NICK " + nick);
    Send("USER raw 0 * :raw client");
  }
  void Send(const std::string &line) { socket.write(QByteArray::fromStdString(line + "\r\n")); }
  // One received line read as IRC: the sender's nick, the command and its parameters (the last
  // one without its colon), whatever the server's spelling of the same message.
  struct Message {
    std::string nick, command;
    std::vector<std::string> params;
  };
  static Message Read(const std::string &line) {
    Message m;
    std::size_t at = 0;
    if (line.rfind(':', 0) == 0) {
      at = line.find(' ');
      m.nick = line.substr(1, std::min(line.find('!'), at) - 1);
    }
    while (at != std::string::npos && at < line.size()) {
      at = line.find_first_not_of(' ', at);
      if (at == std::string::npos) {
        break;
      }
      if (!m.command.empty() && line[at] == ':') {
        m.params.push_back(line.substr(at + 1));
        break;
      }
      const std::size_t end = line.find(' ', at);
      std::string word = line.substr(at, end == std::string::npos ? end : end - at);
      (m.command.empty() ? m.command : m.params.emplace_back()) = std::move(word);
      at = end;
    }
    return m;
  }
  // Waits for a message that passes the test; returns it, or an empty one past the time.
  Message Await(const std::function<bool(const Message &)> &test, int ms = kWait) {
    Message found;
    SpinUntil(
        [&] {
          for (const std::string &line : lines) {
            const Message m = Read(line);
            if (test(m)) {
              found = m;
              return true;
            }
          }
          return false;
        },
        ms);
    return found;
  }
  // The server's greeting has ended (with its message of the day or without one).
  bool Registered() {
    return !Await([](const Message &m) {
              return m.command == "376" || m.command == "422";
            }).command.empty();
  }
  bool GotFrom(const std::string &nick, const std::string &command,
               const std::vector<std::string> &params) {
    return !Await([&](const Message &m) {
              return m.nick == nick && m.command == command && m.params == params;
            }).command.empty();
  }
  // The texts of the PRIVMSG lines received from this nick, in order.
  std::vector<std::string> SaidBy(const std::string &nick) {
    std::vector<std::string> out;
    for (const std::string &line : lines) {
      if (line.rfind(":" + nick + "!", 0) == 0 && line.find(" PRIVMSG ") != std::string::npos) {
        out.push_back(line.substr(line.find(" :") + 2));
      }
    }
    return out;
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

  // Text that fits Windows-1252 and text that does not; two lines typed at once arrive as two
  // messages.
  bob.box().SayLine("Gr\u00FC\u00DF"
                    "e \u201Cok\u201D\r\nzweite Zeile \u0141ukasz");
  EXPECT_TRUE(SpinUntil([&] { return ann.Shown("<bob_talks> zweite Zeile \u0141ukasz"); }, kWait));
  EXPECT_TRUE(ann.Shown("<bob_talks> Gr\u00FC\u00DF"
                        "e \u201Cok\u201D"));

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

// Servers refuse an empty nick (ngircd with 461, a syntax error, others with 431). A nick with a
// blank inside is refused by some (the guest nick follows) and cut at the blank by others: the
// lobby then goes by the nick registered, which the room announces.
TEST(LobbyOnIrcServer, AnEmptyNickOrOneWithABlankGetsANickTheServerTakes) {
  RawClient watcher("watch_blanks");
  ASSERT_TRUE(watcher.Registered());
  watcher.Send("JOIN #tarnwick");
  ASSERT_TRUE(watcher.GotFrom("watch_blanks", "JOIN", {"#tarnwick"}));
  for (const char *nick : {"", "two words"}) {
    SCOPED_TRACE(nick);
    LobbyPeer peer(ServerPort(), 33);
    ASSERT_TRUE(peer.Enter(nick)) << "registered without waiting for the server to give up";
    const std::string registered = peer.program.chat.MyNick;
    EXPECT_TRUE(registered.rfind("guest", 0) == 0 || (*nick != '\0' && registered == "two"))
        << registered;
    EXPECT_TRUE(watcher.GotFrom(registered, "JOIN", {"#tarnwick"})) << "the room knows it so";
    EXPECT_TRUE(SpinUntil([&] { return peer.Lists(registered); }, kWait));
    peer.box().Stop();
  }
}

// The server registers "blank_after " as "blank_after": the lobby goes by the registered nick.
TEST(LobbyOnIrcServer, ANickWithABlankAfterItIsKnownAsRegistered) {
  LobbyPeer peer;
  ASSERT_TRUE(peer.Enter("blank_after "));
  EXPECT_EQ(peer.program.chat.MyNick, "blank_after");
  EXPECT_TRUE(SpinUntil([&] { return peer.Lists("blank_after"); }, kWait));
  EXPECT_EQ(peer.Listed("blank_after"), 1) << "one entry, from the WHO reply";
  EXPECT_EQ(peer.Listed("blank_after "), 0);
  peer.box().Stop();
}

TEST(LobbyOnIrcServer, ALongLineArrivesWholeInPieces) {
  LobbyPeer ann;
  ASSERT_TRUE(ann.Enter("ann_long"));
  RawClient bob("bob_long");
  ASSERT_TRUE(bob.Registered());
  bob.Send("JOIN #tarnwick");
  ASSERT_TRUE(SpinUntil([&] { return ann.Lists("bob_long"); }, kWait));

  std::string line;
  for (int i = 0; line.size() < 600; ++i) {
    line += (line.empty() ? "" : " ") + std::string("w\u00F6rd") + std::to_string(i);
  }
  std::string expected = line; // on the wire in Windows-1252: one byte for each accent
  for (std::size_t at; (at = expected.find("\u00F6")) != std::string::npos;) {
    expected.replace(at, 2, "\xF6");
  }
  EXPECT_EQ(ann.box().SayLine(line), "");
  std::string arrived;
  EXPECT_TRUE(SpinUntil(
      [&] {
        arrived.clear();
        for (const std::string &piece : bob.SaidBy("ann_long")) {
          arrived += (arrived.empty() ? "" : " ") + piece;
        }
        return arrived.size() >= expected.size();
      },
      kWait));
  EXPECT_EQ(arrived, expected) << "nothing lost, cut at blanks";
  EXPECT_GE(bob.SaidBy("ann_long").size(), 2u);
  EXPECT_TRUE(ann.box().LobbyReady()) << "still connected";
  EXPECT_FALSE(ann.Shown(">> Connection lost"));
  ann.box().Stop();
}

TEST(LobbyOnIrcServer, FiftyPastedLinesAllArrive) {
  LobbyPeer ann;
  ASSERT_TRUE(ann.Enter("ann_paste"));
  RawClient bob("bob_paste");
  ASSERT_TRUE(bob.Registered());
  bob.Send("JOIN #tarnwick");
  ASSERT_TRUE(SpinUntil([&] { return ann.Lists("bob_paste"); }, kWait));

  std::vector<std::string> lines;
  std::string pasted;
  for (int i = 0; i < 50; ++i) {
    lines.push_back("pasted line " + std::to_string(i) + " " + std::string(200, 'x'));
    pasted += lines.back() + "\n";
  }
  EXPECT_EQ(ann.box().SayLine(pasted), "");
  EXPECT_TRUE(SpinUntil([&] { return bob.SaidBy("ann_paste").size() >= lines.size(); }, 120000));
  EXPECT_EQ(bob.SaidBy("ann_paste"), lines);
  EXPECT_TRUE(ann.box().LobbyReady());
  EXPECT_EQ(ann.box().Queued(), 0u);
  ann.box().Stop();
}

// In a room of its own, whose first member holds the operator's rights there.
TEST(LobbyOnIrcServer, RenamesAndKicksShowInTheList) {
  RawClient op("op_kicks");
  ASSERT_TRUE(op.Registered());
  op.Send("JOIN #kickroom");
  ASSERT_TRUE(op.GotFrom("op_kicks", "JOIN", {"#kickroom"}));
  LobbyPeer ann, carl;
  ann.program.chat.IrcChannel = carl.program.chat.IrcChannel = "#kickroom";
  ASSERT_TRUE(ann.Enter("ann_sees"));
  ASSERT_TRUE(carl.Enter("carl_kicked"));
  ASSERT_TRUE(SpinUntil([&] { return ann.Lists("op_kicks") && ann.Lists("carl_kicked"); }, kWait));

  op.Send("NICK op_renamed");
  EXPECT_TRUE(SpinUntil([&] { return ann.Lists("op_renamed"); }, kWait));
  EXPECT_FALSE(ann.Lists("op_kicks"));
  EXPECT_TRUE(ann.Shown(">> op_kicks is now known as op_renamed"));

  op.Send("KICK #kickroom carl_kicked :behave");
  EXPECT_TRUE(SpinUntil([&] { return !ann.Lists("carl_kicked"); }, kWait));
  EXPECT_TRUE(ann.Shown(">> carl_kicked was kicked out of the room by op_renamed (behave)"));
  EXPECT_TRUE(SpinUntil([&] { return !carl.box().LobbyReady(); }, kWait));
  EXPECT_TRUE(carl.Shown(">> You were kicked out of the room by op_renamed (behave)"));
  EXPECT_TRUE(carl.box().Nicks().empty());
  EXPECT_EQ(carl.box().SayLine("let me back"), "let me back");
  carl.box().Stop();
  ann.box().Stop();
}

TEST(LobbyOnIrcServer, ARefusedJoinIsShownAndNothingIsSaid) {
  RawClient owner("owner_closed");
  ASSERT_TRUE(owner.Registered());
  owner.Send("JOIN #closedroom");
  owner.Send("MODE #closedroom +i");
  ASSERT_TRUE(owner.GotFrom("owner_closed", "MODE", {"#closedroom", "+i"}));
  // What the server says to anyone who tries to come in, in its own words.
  RawClient probe("probe_closed");
  ASSERT_TRUE(probe.Registered());
  probe.Send("JOIN #closedroom");
  const RawClient::Message refusal = probe.Await([](const RawClient::Message &m) {
    return m.command == "473" && m.params.size() == 3 && m.params[1] == "#closedroom";
  });
  ASSERT_FALSE(refusal.command.empty()) << "an invite-only room refuses with 473";
  LobbyPeer ann;
  ann.program.chat.IrcChannel = "#closedroom";
  ann.box().OpenLobby("ann_outside");
  ASSERT_TRUE(SpinUntil([&] { return !ann.ShownStarting(">> #closedroom: ").empty(); }, kWait));
  EXPECT_EQ(ann.ShownStarting(">> #closedroom: "), ">> #closedroom: " + refusal.params[2]);
  EXPECT_FALSE(ann.box().InRoom());
  EXPECT_EQ(ann.box().SayLine("hello?"), "hello?");
  ann.box().SendChallenge();
  EXPECT_EQ(ann.ShownStarting("<ann_outside>"), "");
  EXPECT_EQ(ann.ShownStarting(">> You challenged"), "");
  ann.box().Stop();
}

// A moderated room refuses what an unvoiced member says, the challenge too: the lobby shows both as
// sent and then the server's refusal of each, and nobody in the room sees them.
TEST(LobbyOnIrcServer, WhatAModeratedRoomRefusesIsShownAsRefused) {
  RawClient owner("owner_quiet");
  ASSERT_TRUE(owner.Registered());
  owner.Send("JOIN #quietroom");
  owner.Send("MODE #quietroom +m");
  ASSERT_TRUE(owner.GotFrom("owner_quiet", "MODE", {"#quietroom", "+m"}));
  LobbyPeer ann;
  ann.program.chat.IrcChannel = "#quietroom";
  ASSERT_TRUE(ann.Enter("ann_unvoiced"));
  EXPECT_EQ(ann.box().SayLine("can anyone hear me"), "");
  ann.box().SendChallenge();
  const auto refusals = [&] {
    std::vector<std::string> out;
    for (const std::string &line : ann.box().Chat()) {
      if (line.rfind(">> #quietroom: ", 0) == 0 && line.size() > 15) {
        out.push_back(line);
      }
    }
    return out;
  };
  ASSERT_TRUE(SpinUntil([&] { return refusals().size() == 2; }, kWait));
  const std::deque<std::string> &chat = ann.box().Chat();
  const auto said = std::find(chat.begin(), chat.end(), "<ann_unvoiced> can anyone hear me");
  const auto challenged =
      std::find(chat.begin(), chat.end(), ">> You challenged the others to play a network game!");
  const auto refused = std::find(chat.begin(), chat.end(), refusals().front());
  EXPECT_TRUE(said < challenged && challenged < refused) << "shown as sent, then refused";
  EXPECT_TRUE(owner.SaidBy("ann_unvoiced").empty());
  EXPECT_TRUE(ann.box().InRoom());
  ann.box().Stop();
}

// Runs the server's fixture script: start or stop a server of its own.
bool Script(const QStringList &args) {
  QProcess script;
  script.start(OnInspircd() ? QStringLiteral(BRAKMOOR_INSPIRCD_SCRIPT)
                            : QStringLiteral(BRAKMOOR_NGIRCD_SCRIPT),
               args);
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
