// A peer that vanishes without a word: no FIN, no RST. The program runs in one network namespace,
// its peer in a thread that entered another one, joined to ours by a veth pair; the peer's end of
// the pair is taken down mid-game (tests/integration/vanished_peer.sh makes and removes both
// namespaces). The program must notice within 30 s, whether or not it is sending.
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"
#include "support/TestProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace brakmoor {
namespace {

using test::SpinUntil;
using test::TestProgram;

constexpr int kNoticeWithinMs = 30000;

std::string Env(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The other computer, on plain sockets in the peer's namespace. It speaks only what the scenario
// needs: it reads everything sent to it and answers as a client, a host or an IRC server would.
class Peer {
public:
  enum class Role { LinkClient, LinkHost, LinkHostWithoutStart, IrcServer };

  Peer(Role role, int port) : role_(role), port_(port) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Peer() {
    stop_ = true;
    thread_.join();
  }
  // The peer's part is done: the game has started, or the lobby is registered.
  bool Ready() const { return ready_; }
  bool Failed() const { return failed_; }

private:
  void Run() {
    const int ns = ::open(("/var/run/netns/" + Env("BRAKMOOR_PEER_NETNS")).c_str(), O_RDONLY);
    if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) {
      failed_ = true;
      return;
    }
    ::close(ns);
    int fd = -1;
    if (role_ == Role::LinkClient) {
      fd = Dial(Env("BRAKMOOR_OWN_ADDR"));
    } else {
      fd = AcceptOne();
    }
    if (fd < 0) {
      failed_ = true;
      return;
    }
    if (role_ == Role::LinkHost) {
      Send(fd, "START\r");
      ready_ = true;
    } else if (role_ == Role::LinkHostWithoutStart) {
      ready_ = true;
    }
    std::string received;
    char buffer[4096];
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) {
        continue;
      }
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        break;
      }
      received.append(buffer, static_cast<std::size_t>(n));
      if (role_ == Role::LinkClient && received.find("START\r") != std::string::npos) {
        ready_ = true;
      }
      if (role_ == Role::IrcServer && !ready_ && received.find("\nuser ") != std::string::npos) {
        Send(fd, ":irc.test 001 ann :Welcome\r\n:irc.test 376 ann :End of MOTD\r\n");
      }
      if (role_ == Role::IrcServer && received.find("JOIN #tarnwick\n") != std::string::npos &&
          !ready_) {
        Send(fd, ":ann!u@h JOIN #tarnwick\r\n");
        ready_ = true;
      }
    }
    ::close(fd);
  }
  int Dial(const std::string &address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    for (int attempt = 0; attempt < 200 && !stop_; ++attempt) {
      if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
        return fd;
      }
      ::usleep(50000); // the program may not be listening yet
    }
    ::close(fd);
    return -1;
  }
  int AcceptOne() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        ::listen(listener, 1) != 0) {
      ::close(listener);
      return -1;
    }
    listening_ = true;
    int fd = -1;
    while (fd < 0 && !stop_) {
      pollfd p{listener, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        fd = ::accept(listener, nullptr, nullptr);
      }
    }
    ::close(listener);
    return fd;
  }
  static void Send(int fd, const std::string &bytes) {
    (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

public:
  std::atomic<bool> listening_{false};

private:
  Role role_;
  int port_;
  std::atomic<bool> stop_{false}, ready_{false}, failed_{false};
  std::thread thread_;
};

void RunCommand(const std::string &command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Level 1 with nothing special: the host lets an enemy in every 11 ticks and announces each.
std::vector<std::uint8_t> Campaign() { return test::DataFile({{}}); }

// Each scenario starts with the link up and takes the peer's end down when the game is running.
class VanishedPeer : public ::testing::Test {
protected:
  void SetUp() override {
    if (Env("BRAKMOOR_PEER_NETNS").empty()) {
      GTEST_SKIP() << "needs the namespaces that vanished_peer.sh makes";
    }
    RunCommand(Env("BRAKMOOR_MEND_LINK"));
  }
  // Cuts the link, does afterCut, then runs the event loop until noticed() holds, ticking the
  // game's clock in step with real time when ticking. Returns the time it took, or -1 past the
  // limit.
  long CutAndWait(
      TestProgram &side, bool ticking, const std::function<bool()> &noticed,
      const std::function<void()> &afterCut = [] {}) {
    RunCommand(Env("BRAKMOOR_CUT_LINK"));
    afterCut();
    QElapsedTimer clock;
    clock.start();
    qint64 ticked = 0;
    while (!noticed() && clock.elapsed() < kNoticeWithinMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
      for (; ticking && ticked + 50 <= clock.elapsed(); ticked += 50) {
        side.sim.timers.Advance(50);
      }
    }
    const long took = noticed() ? static_cast<long>(clock.elapsed()) : -1;
    std::printf("[ figure ] %s: noticed after %ld ms\n",
                ::testing::UnitTest::GetInstance()->current_test_info()->name(), took);
    return took;
  }
  qt::QtSocketFactory sockets;
};

struct LinkCase {
  const char *name;
  bool host;
  Peer::Role peer;
  bool ticking; // the game's tick runs: a host sends CREATE lines, a client its moves
};

void PrintTo(const LinkCase &c, std::ostream *out) { *out << c.name; }

class VanishedLinkPeer : public VanishedPeer, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(VanishedLinkPeer, TheBannerShowsWithinThirtySeconds) {
  const LinkCase &c = GetParam();
  TestProgram side{Campaign(), sockets};
  side.Load();
  side.program.title.NetworkChosen();
  Peer peer(c.peer, kLinkPort);
  if (c.host) {
    side.program.network.CreateClicked();
  } else {
    ASSERT_TRUE(SpinUntil([&] { return peer.listening_.load() || peer.Failed(); }));
    side.program.network.JoinClicked();
    side.program.network.ConnectClicked(Env("BRAKMOOR_PEER_ADDR"));
  }
  ASSERT_TRUE(SpinUntil([&] { return peer.Ready() || peer.Failed(); }, 10000));
  ASSERT_FALSE(peer.Failed());
  if (c.peer != Peer::Role::LinkHostWithoutStart) {
    ASSERT_TRUE(SpinUntil([&] { return side.program.game.Running(); }));
  } else {
    ASSERT_TRUE(
        SpinUntil([&] { return side.program.link.sckNet().State() == TcpSocket::kConnected; }));
  }
  // Let the peer acknowledge what it was sent, so that only the ticking cases have data out.
  SpinUntil([] { return false; }, 300);
  ASSERT_FALSE(side.errorBanner.visible);

  EXPECT_GE(CutAndWait(side, c.ticking, [&] { return side.errorBanner.visible; }), 0)
      << "no \"Network Error\" banner within 30 s";
  EXPECT_FALSE(side.program.game.Running());
  EXPECT_EQ(side.program.link.sckNet().State(), TcpSocket::kClosed);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, VanishedLinkPeer,
    ::testing::Values(LinkCase{"HostSendingNothing", true, Peer::Role::LinkClient, false},
                      LinkCase{"HostSendingEnemies", true, Peer::Role::LinkClient, true},
                      LinkCase{"ClientPlaying", false, Peer::Role::LinkHost, true},
                      LinkCase{"ClientWaitingForStart", false, Peer::Role::LinkHostWithoutStart,
                               false}),
    [](const auto &info) { return std::string(info.param.name); });

// A player who only reads sends nothing after the cut; one who says a line leaves it
// unacknowledged.
class VanishedServer : public VanishedPeer, public ::testing::WithParamInterface<bool> {};

TEST_P(VanishedServer, TheLobbyShowsTheLossWithinThirtySeconds) {
  TestProgram side{Campaign(), sockets};
  side.Load();
  side.program.chat.IrcServer = Env("BRAKMOOR_PEER_ADDR");
  side.program.chat.IrcPort = 6667;
  Peer server(Peer::Role::IrcServer, 6667);
  ASSERT_TRUE(SpinUntil([&] { return server.listening_.load() || server.Failed(); }));
  ChatBox &box = side.program.chatBox;
  box.OpenLobby("ann");
  ASSERT_TRUE(SpinUntil([&] { return box.InRoom() || server.Failed(); }, 10000));
  ASSERT_TRUE(box.InRoom());
  SpinUntil([] { return false; }, 300);

  EXPECT_GE(CutAndWait(
                side, false, [&] { return test::Holds(box.Chat(), ">> Connection lost"); },
                [&] {
                  if (GetParam()) {
                    EXPECT_EQ(box.SayLine("hello?"), "");
                  }
                }),
            0)
      << "no \">> Connection lost\" within 30 s";
  EXPECT_FALSE(box.LobbyReady());
}

INSTANTIATE_TEST_SUITE_P(Players, VanishedServer, ::testing::Values(false, true),
                         [](const auto &info) {
                           return std::string(info.param ? "Saying" : "Reading");
                         });

} // namespace
} // namespace brakmoor
