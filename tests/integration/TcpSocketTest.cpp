// The socket component on real loopback connections: listening, accepting on another socket,
// bytes both ways unchanged, the close and error events, and the State numbers.
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <functional>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::SpinUntil;

// Listening on port 0 lets the system pick an unused loopback port. The probe is destroyed on
// return, which ends its listening, so a caller can listen on the number itself or connect to it
// and be refused.
int FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// A listening socket, a socket that accepts its request, and a client connected to them.
struct Link {
  // The handlers set in the constructor capture this, so a Link has to stay at the address where
  // it was built.
  qt::QtTcpSocket server, accepted, client;
  std::string received, clientReceived;
  int closes = 0, clientCloses = 0, clientConnects = 0;
  int port = FreePort();

  explicit Link(const std::string &host) {
    // The handlers are in place before Listen and Connect, so no early event is missed. Accepting
    // on a second socket leaves the listener in its own state until Close ends it, which later
    // connections rely on to be refused.
    server.onConnectionRequest = [this](long id) {
      accepted.Accept(id);
      server.Close();
    };
    // Data can arrive in several pieces, so each event appends what GetData returns and the tests
    // wait for a total.
    accepted.onDataArrival = [this](std::size_t) { received += accepted.GetData(); };
    accepted.onClose = [this] { ++closes; };
    client.onConnect = [this] { ++clientConnects; };
    client.onDataArrival = [this](std::size_t) { clientReceived += client.GetData(); };
    client.onClose = [this] { ++clientCloses; };
    server.Listen(port);
    EXPECT_EQ(server.State(), TcpSocket::kListening);
    client.Connect(host, port);
    // The attempt may still be under way here, so this asks only that the socket has left kClosed.
    EXPECT_NE(client.State(), TcpSocket::kClosed);
    // Both ends are awaited because the system can complete the client's connection before the
    // accepting side has handled its request event. The check is an EXPECT, since ASSERT macros
    // cannot be used in a constructor.
    EXPECT_TRUE(SpinUntil([this] {
      return client.State() == TcpSocket::kConnected && accepted.State() == TcpSocket::kConnected;
    })) << host;
  }
};

TEST(TcpSocket, HostNamesIPv4AndIPv6AllConnect) {
  // Listen is given a port but no address, so one listener has to be reachable over both IPv4 and
  // IPv6. Each round builds a new Link with a port of its own.
  for (const char *host : {"localhost", "127.0.0.1", "::1"}) {
    Link link(host);
    EXPECT_EQ(link.clientConnects, 1) << host;
    EXPECT_EQ(link.server.State(), TcpSocket::kClosed) << host << ": closed after accepting";
  }
}

TEST(TcpSocket, EveryByteArrivesUnchangedInPiecesOfAnySize) {
  Link link("127.0.0.1");
  std::string all;
  // All 256 values include NUL, CR, LF and those above 127, so text handling that stops at or
  // converts a byte would show.
  for (int c = 0; c < 256; ++c) {
    all += static_cast<char>(c);
  }
  // The pieces are 100 and 156 bytes. TCP keeps their order but not their boundaries, so only the
  // joined 256 bytes are compared.
  ASSERT_TRUE(link.client.SendData(all.substr(0, 100)));
  ASSERT_TRUE(link.client.SendData(all.substr(100)));
  ASSERT_TRUE(SpinUntil([&] { return link.received.size() >= all.size(); }));
  EXPECT_EQ(link.received, all);

  // The second message is cut inside its first word: 16 bytes here and 10 in the next call make
  // the 26 awaited below.
  ASSERT_TRUE(link.accepted.SendData("FRIEND 10 20\rPL_"));
  ASSERT_TRUE(link.accepted.SendData("LSR 10 20\r"));
  ASSERT_TRUE(SpinUntil([&] { return link.clientReceived.size() >= 26; }));
  EXPECT_EQ(link.clientReceived, "FRIEND 10 20\rPL_LSR 10 20\r");
}

TEST(TcpSocket, CloseTellsTheOtherSideOnlyAndSendingAfterwardsFails) {
  Link link("127.0.0.1");
  link.client.Close();
  EXPECT_EQ(link.client.State(), TcpSocket::kClosed);
  EXPECT_FALSE(link.client.SendData("DIED\r"));
  ASSERT_TRUE(SpinUntil([&] { return link.closes == 1; }));
  // Checked only after the other side's close event, so the event loop has already run since
  // Close.
  EXPECT_EQ(link.clientCloses, 0) << "closing raises no event on this side";
  EXPECT_NE(link.accepted.State(), TcpSocket::kClosed) << "not closed until closed here";
  link.accepted.Close();
  EXPECT_EQ(link.accepted.State(), TcpSocket::kClosed);
}

TEST(TcpSocket, ARefusedConnectionRaisesTheErrorEvent) {
  qt::QtTcpSocket client;
  int errors = 0;
  client.onError = [&](int, const std::string &) { ++errors; };
  // Nothing listens on the port FreePort returns, so loopback refuses the connection.
  client.Connect("127.0.0.1", FreePort());
  ASSERT_TRUE(SpinUntil([&] { return errors > 0; }));
  EXPECT_NE(client.State(), TcpSocket::kClosed) << "a failed socket is not closed until closed";
  EXPECT_FALSE(client.SendData("x"));
  client.Close();
  EXPECT_EQ(client.State(), TcpSocket::kClosed);
}

TEST(TcpSocket, ASecondClientFindsTheListenerClosed) {
  Link link("127.0.0.1");
  qt::QtTcpSocket late;
  int errors = 0;
  late.onError = [&](int, const std::string &) { ++errors; };
  late.Connect("127.0.0.1", link.port); // the listener closed once it accepted the first
  EXPECT_TRUE(SpinUntil([&] { return errors > 0; }));
  // The refusal has been waited for by now, so a disturbance of the first link had time to raise
  // its close event.
  EXPECT_EQ(link.closes, 0) << "the first link stays up";
}

// How the other side ends a connection after sending its bytes.
enum class Ending {
  Close,          // a clean close (FIN)
  ResetAtOnce,    // a reset right behind the bytes
  ResetAfterRead, // a reset once this side has read the bytes
};

struct EndingCase {
  const char *name;
  Ending ending;
  std::vector<std::string> events; // what this side sees after the bytes arrived
  int state;
};

// A close by the other side raises the close event only; a reset raises the error event with
// the reset's number, then the close event, and leaves the socket in the error state.
TEST(TcpSocket, AResetIsAnErrorAndACleanCloseIsNot) {
  // Built in the same form as the entries the onError handler records, so one list checks kind,
  // number and order of events.
  const std::string reset = "error " + std::to_string(TcpSocket::kErrorConnectionReset);
  const EndingCase cases[] = {
      {"clean close", Ending::Close, {"close"}, TcpSocket::kClosing},
      {"reset at once", Ending::ResetAtOnce, {reset, "close"}, TcpSocket::kError},
      {"reset after reading", Ending::ResetAfterRead, {reset, "close"}, TcpSocket::kError},
  };
  for (const EndingCase &c : cases) {
    // The other side is a plain Qt server here, which gives the test the peer's descriptor for the
    // linger option. The server owns the peer returned below.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    qt::QtTcpSocket client;
    std::string received;
    std::vector<std::string> events;
    client.onDataArrival = [&](std::size_t) { received += client.GetData(); };
    client.onError = [&](int number, const std::string &) {
      events.push_back("error " + std::to_string(number));
    };
    client.onClose = [&] { events.push_back("close"); };
    client.Connect("127.0.0.1", server.serverPort());
    ASSERT_TRUE(SpinUntil([&] { return server.hasPendingConnections(); })) << c.name;
    QTcpSocket *peer = server.nextPendingConnection();
    ASSERT_TRUE(SpinUntil([&] { return client.State() == TcpSocket::kConnected; })) << c.name;

    peer->write("irc.server_addr:irc.exa");
    // abort() discards whatever Qt still holds in its write buffer, so the bytes must be handed to
    // the system before the connection is ended.
    ASSERT_TRUE(peer->waitForBytesWritten(5000)) << c.name;
    // Only this case waits for all 23 bytes to be read. In ResetAtOnce the reset may overtake the
    // reading, and the bytes must still be delivered.
    if (c.ending == Ending::ResetAfterRead) {
      ASSERT_TRUE(SpinUntil([&] { return received.size() == 23; })) << c.name;
    }
    if (c.ending == Ending::Close) {
      peer->disconnectFromHost();
    } else {
      // A zero linger time makes the close a reset.
      const linger abortive{1, 0};
      ASSERT_EQ(::setsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                             &abortive, sizeof abortive),
                0)
          << c.name;
      peer->abort();
    }
    ASSERT_TRUE(SpinUntil([&] { return !events.empty() && events.back() == "close"; })) << c.name;
    // The condition never holds, so the loop runs for the whole time limit and a late or repeated
    // event would lengthen the list compared below.
    SpinUntil([] { return false; }, 100); // nothing more comes
    EXPECT_EQ(received, "irc.server_addr:irc.exa") << c.name;
    EXPECT_EQ(events, c.events) << c.name;
    // Read before Close, which turns both kClosing and kError into kClosed.
    EXPECT_EQ(client.State(), c.state) << c.name;
    client.Close();
    EXPECT_EQ(client.State(), TcpSocket::kClosed) << c.name;
  }
}

// The same on a connection taken over from a listening socket.
TEST(TcpSocket, AnAcceptedConnectionTellsAResetFromAClose) {
  for (const bool reset : {false, true}) {
    qt::QtTcpSocket server, accepted;
    std::vector<std::string> events;
    server.onConnectionRequest = [&](long id) { accepted.Accept(id); };
    accepted.onError = [&](int number, const std::string &) {
      events.push_back("error " + std::to_string(number));
    };
    accepted.onClose = [&] { events.push_back("close"); };
    const int port = FreePort();
    server.Listen(port);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(SpinUntil([&] { return accepted.State() == TcpSocket::kConnected; }));
    // The peer's own connected state is awaited too, because setsockopt below needs its open
    // descriptor.
    ASSERT_TRUE(SpinUntil([&] { return peer.state() == QAbstractSocket::ConnectedState; }));
    if (reset) {
      const linger abortive{1, 0};
      ASSERT_EQ(::setsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_LINGER,
                             &abortive, sizeof abortive),
                0);
      // No bytes were sent, so nothing has to be flushed before the abort.
      peer.abort();
    } else {
      peer.disconnectFromHost();
    }
    ASSERT_TRUE(SpinUntil([&] { return !events.empty() && events.back() == "close"; })) << reset;
    const std::vector<std::string> expected =
        reset
            ? std::vector<std::string>{"error " + std::to_string(TcpSocket::kErrorConnectionReset),
                                       "close"}
            : std::vector<std::string>{"close"};
    EXPECT_EQ(events, expected) << reset;
  }
}

} // namespace
} // namespace brakmoor
