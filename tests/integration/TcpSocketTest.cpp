// The socket component on real loopback connections: listening, accepting on another socket,
// bytes both ways unchanged, the close and error events, and the State numbers.
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace brakmoor {
namespace {

using test::SpinUntil;

int FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// A listening socket, a socket that accepts its request, and a client connected to them.
struct Link {
  qt::QtTcpSocket server, accepted, client;
  std::string received, clientReceived;
  int closes = 0, clientCloses = 0, clientConnects = 0;
  int port = FreePort();

  explicit Link(const std::string &host) {
    server.onConnectionRequest = [this](long id) {
      accepted.Accept(id);
      server.Close();
    };
    accepted.onDataArrival = [this](std::size_t) { received += accepted.GetData(); };
    accepted.onClose = [this] { ++closes; };
    client.onConnect = [this] { ++clientConnects; };
    client.onDataArrival = [this](std::size_t) { clientReceived += client.GetData(); };
    client.onClose = [this] { ++clientCloses; };
    server.Listen(port);
    EXPECT_EQ(server.State(), TcpSocket::kListening);
    client.Connect(host, port);
    EXPECT_NE(client.State(), TcpSocket::kClosed);
    EXPECT_TRUE(SpinUntil([this] {
      return client.State() == TcpSocket::kConnected && accepted.State() == TcpSocket::kConnected;
    })) << host;
  }
};

TEST(TcpSocket, HostNamesIPv4AndIPv6AllConnect) {
  for (const char *host : {"localhost", "127.0.0.1", "::1"}) {
    Link link(host);
    EXPECT_EQ(link.clientConnects, 1) << host;
    EXPECT_EQ(link.server.State(), TcpSocket::kClosed) << host << ": closed after accepting";
  }
}

TEST(TcpSocket, EveryByteArrivesUnchangedInPiecesOfAnySize) {
  Link link("127.0.0.1");
  std::string all;
  for (int c = 0; c < 256; ++c) {
    all += static_cast<char>(c);
  }
  ASSERT_TRUE(link.client.SendData(all.substr(0, 100)));
  ASSERT_TRUE(link.client.SendData(all.substr(100)));
  ASSERT_TRUE(SpinUntil([&] { return link.received.size() >= all.size(); }));
  EXPECT_EQ(link.received, all);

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
  EXPECT_EQ(link.clientCloses, 0) << "closing raises no event on this side";
  EXPECT_NE(link.accepted.State(), TcpSocket::kClosed) << "not closed until closed here";
  link.accepted.Close();
  EXPECT_EQ(link.accepted.State(), TcpSocket::kClosed);
}

TEST(TcpSocket, ARefusedConnectionRaisesTheErrorEvent) {
  qt::QtTcpSocket client;
  int errors = 0;
  client.onError = [&](int, const std::string &) { ++errors; };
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
  EXPECT_EQ(link.closes, 0) << "the first link stays up";
}

} // namespace
} // namespace brakmoor
