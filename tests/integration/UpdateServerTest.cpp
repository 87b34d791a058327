// The update check against a real web server on loopback (the test script's nginx, and its second
// site that answers in HTTP), and against servers that refuse, never answer, answer in chunks or
// reset the connection.
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"
#include "support/TestProgram.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::SpinUntil;

// A program whose update check uses real sockets; everything else is faked.
struct CheckingProgram {
  sim::SimPlatform sim;
  qt::QtSocketFactory sockets;
  Platform seams = sim.Seams(sockets);
  Program program;
  sim::FakeWindow titleWindow;
  sim::FakeWindow gameWindow;
  sim::FakeBanner banner;
  sim::FakeWindow updateWindow;
  test::FakeNewsLabel lblNews;

  explicit CheckingProgram(int port)
      : program(seams, ProgramConfig{"127.0.0.1", port, "irc.test", ""}) {
    sim.files.Put("arcade.dat", test::MinimalDataFile());
    program.game.loadWindow = [this]() -> WindowControl & { return gameWindow; };
    program.game.loadLevelUpBanner = [this]() -> BannerControl & { return banner; };
    program.updateOffer.loadWindow = [this]() -> WindowControl & { return updateWindow; };
    program.updateCheck.SetNewsLabel(&lblNews);
    EXPECT_TRUE(program.title.Load(titleWindow));
  }
};

// Writes a file the test web server serves.
void WriteServed(const char *path, const std::string &text) {
  QFile file(QString::fromUtf8(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())),
            static_cast<qint64>(text.size()));
}

// The served configuration, in the test web server's folder.
void Serve(const std::string &text) { WriteServed(BRAKMOOR_TEST_ARCADE_CONFIG, text); }

constexpr int kServerPort = BRAKMOOR_TEST_UPDATE_PORT;

TEST(UpdateServer, TheTitleShowsTheNewsOffersTheUpdateAndMovesTheLobby) {
  Serve("news.title:\nnews.text:Season two is out\nbuild.file:dl.example/b24.zip\n"
        "build.nomusic:dl.example/b24-nomusic.zip\nirc.server_addr:chat.example\n"
        "build.major:24"); // the last line has no LF: it counts when the server closes
  CheckingProgram p(kServerPort);
  ASSERT_TRUE(SpinUntil([&] { return p.updateWindow.visible; }, 20000));
  EXPECT_EQ(p.lblNews.caption, "Tarnwick Today\r\n\r\nSeason two is out\n");
  EXPECT_TRUE(p.lblNews.visible);
  EXPECT_EQ(p.program.updateOffer.buildURL(), "dl.example/b24.zip\n");
  EXPECT_EQ(p.program.updateOffer.build_nomusicURL(), "dl.example/b24-nomusic.zip\n");
  EXPECT_EQ(p.program.chat.IrcServer, "chat.example");
  EXPECT_TRUE(p.titleWindow.enabled);
  EXPECT_TRUE(p.sim.shell.opened.empty());
}

TEST(UpdateServer, EveryReturnToTheTitleFetchesAgain) {
  Serve("news.text:first\n");
  CheckingProgram p(kServerPort);
  ASSERT_TRUE(SpinUntil([&] { return p.lblNews.caption == "first\n"; }, 20000))
      << p.lblNews.caption;
  Serve("news.text:second\nbuild.major:30\n");
  p.program.title.HideTitle();
  p.program.title.ShowTitle();
  ASSERT_TRUE(SpinUntil([&] { return p.updateWindow.visible; }, 20000));
  EXPECT_EQ(p.lblNews.caption, "first\nsecond\n");
  EXPECT_EQ(p.program.updateOffer.buildURL(), "");
}

// Nothing listens on the port: the check fails silently and the next return tries again.
TEST(UpdateServer, NoServerChangesNothing) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const int port = probe.serverPort();
  probe.close();
  CheckingProgram p(port);
  TcpSocket &socket = p.program.updateCheck.sckCheckUpdate();
  ASSERT_TRUE(SpinUntil([&] { return socket.State() == TcpSocket::kError; }, 20000))
      << socket.State();
  EXPECT_FALSE(p.lblNews.visible);
  EXPECT_FALSE(p.updateWindow.visible);
  EXPECT_EQ(p.program.chat.IrcServer, "irc.test");
  EXPECT_TRUE(p.sim.messageBox.shown.empty());
  EXPECT_TRUE(p.titleWindow.enabled);

  // The server is back by the next return to the title.
  QTcpServer back;
  ASSERT_TRUE(back.listen(QHostAddress::LocalHost, static_cast<quint16>(port)));
  p.program.title.HideTitle();
  p.program.title.ShowTitle();
  EXPECT_TRUE(SpinUntil([&] { return back.hasPendingConnections(); }, 20000));
}

// A server that takes the request and never answers holds up nothing; the next return to the
// title drops that connection and asks anew.
TEST(UpdateServer, AServerThatNeverAnswersIsLeftBehind) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  CheckingProgram p(silent.serverPort());
  ASSERT_TRUE(SpinUntil([&] { return silent.hasPendingConnections(); }, 20000));
  QTcpSocket *first = silent.nextPendingConnection();
  QByteArray request;
  ASSERT_TRUE(SpinUntil(
      [&] {
        request += first->readAll();
        return request.size() >= 27;
      },
      20000));
  EXPECT_EQ(request.toStdString(), "GET /config/arcade.config\r\n");

  p.program.title.SinglePlayerChosen();
  p.program.game.KeyDown(27); // the game ends: the title is shown again
  EXPECT_TRUE(p.titleWindow.visible);
  EXPECT_TRUE(p.titleWindow.enabled);
  ASSERT_TRUE(SpinUntil([&] { return silent.hasPendingConnections(); }, 20000));
  EXPECT_TRUE(SpinUntil([&] { return first->state() != QAbstractSocket::ConnectedState; }, 20000))
      << "the first connection is closed";
}

struct HttpSiteCase {
  const char *name;
  std::string reply;
  std::string caption;
  std::string ircServer;
  bool offered;
};

// The second site answers with a status line and headers: only a "200" reply's body counts, with
// its byte-order mark and headers skipped and its length heeded.
TEST(UpdateServer, ASiteThatAnswersInHttpIsReadAsHttp) {
  const std::string body = "\xEF\xBB\xBFnews.title:\r\nnews.text:Gr\xC3\xB6\xC3\x9F"
                           "e\r\n"
                           "irc.server_addr:chat.example\r\nbuild.file:dl.example/b24.zip\r\n"
                           "build.major:24";
  const HttpSiteCase cases[] = {
      {"not found",
       "HTTP/1.1 404 Not Found\r\nServer: nginx\r\nContent-Type: text/html\r\n"
       "Connection: close\r\n\r\nnews.title:\nnews.text:Not here\nirc.server_addr:nowhere.example"
       "\nbuild.major:99\n",
       "", "irc.test", false},
      {"ok with headers",
       "HTTP/1.1 200 OK\r\nServer: nginx\r\nDate: Sat, 01 Jun 2024 12:00:00 GMT\r\n"
       "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body +
           "\nnews.text:after the length\n",
       "Tarnwick Today\r\n\r\nGr\xC3\xB6\xC3\x9F"
       "e\r\n",
       "chat.example", true},
  };
  for (const HttpSiteCase &c : cases) {
    WriteServed(BRAKMOOR_TEST_HTTP_REPLY, c.reply);
    CheckingProgram p(BRAKMOOR_TEST_HTTP_PORT);
    TcpSocket &socket = p.program.updateCheck.sckCheckUpdate();
    ASSERT_TRUE(SpinUntil([&] { return socket.State() == TcpSocket::kClosing; }, 20000))
        << c.name << ": the server closes after its reply (" << socket.State() << ")";
    EXPECT_EQ(p.lblNews.caption, c.caption) << c.name;
    EXPECT_EQ(p.lblNews.visible, !c.caption.empty()) << c.name;
    EXPECT_EQ(p.program.chat.IrcServer, c.ircServer) << c.name;
    EXPECT_EQ(p.updateWindow.visible, c.offered) << c.name;
    if (c.offered) {
      EXPECT_EQ(p.program.updateOffer.buildURL(), "dl.example/b24.zip\r\n") << c.name;
    }
  }
}

// A server of the test's own on loopback, one connection: it takes the request, then sends and
// ends as the test says.
struct ScriptedServer {
  QTcpServer server;
  QTcpSocket *peer = nullptr;

  ScriptedServer() { EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0)); }
  int Port() const { return server.serverPort(); }

  // Waits for the connection and returns the request it sent.
  std::string TakeRequest() {
    if (!SpinUntil([&] { return server.hasPendingConnections(); }, 20000)) {
      return "";
    }
    peer = server.nextPendingConnection();
    QByteArray request;
    SpinUntil(
        [&] {
          request += peer->readAll();
          return request.size() >= 27;
        },
        20000);
    SpinUntil([&] { return (request += peer->readAll()).size() > 27; }, 100); // nothing more
    return request.toStdString();
  }
  // Sends the bytes, and lets them arrive before anything else is sent.
  void Send(const std::string &bytes) {
    peer->write(bytes.data(), static_cast<qint64>(bytes.size()));
    EXPECT_TRUE(peer->waitForBytesWritten(5000));
    SpinUntil([] { return false; }, 50);
  }
  // Ends the connection with a reset: a zero linger time turns the close into one.
  void Reset() {
    const linger abortive{1, 0};
    EXPECT_EQ(::setsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                           &abortive, sizeof abortive),
              0);
    peer->abort();
  }
};

// A chunked reply, its chunks cutting keys and lines and sent one at a time, is decoded before
// its lines are read; the last chunk ends it, last line included, while the server still holds
// the connection open.
TEST(UpdateServer, AChunkedReplyIsDecodedBeforeItsLinesAreRead) {
  ScriptedServer server;
  CheckingProgram p(server.Port());
  EXPECT_EQ(server.TakeRequest(), "GET /config/arcade.config\r\n");
  server.Send("HTTP/1.1 200 OK\r\nServer: test\r\nContent-Type: text/plain\r\n"
              "Transfer-Encoding: chunked\r\n\r\n");
  for (const std::string chunk :
       {"news.ti", "tle:\nnews.text:first\nnews.te", "xt:second\nbuild.file:dl.exa",
        "mple/b24.zip\nirc.server_addr:chat.", "example\nbuild.major:2", "4"}) {
    char size[16];
    std::snprintf(size, sizeof size, "%zX\r\n", chunk.size());
    server.Send(size + chunk + "\r\n");
  }
  EXPECT_FALSE(p.updateWindow.visible) << "not before the last chunk";
  server.Send("0\r\n\r\n");
  ASSERT_TRUE(SpinUntil([&] { return p.updateWindow.visible; }, 20000));
  EXPECT_EQ(p.lblNews.caption, "Tarnwick Today\r\n\r\nfirst\nsecond\n");
  EXPECT_EQ(p.program.chat.IrcServer, "chat.example");
  EXPECT_EQ(p.program.updateOffer.buildURL(), "dl.example/b24.zip\n");
  server.peer->disconnectFromHost();
  TcpSocket &socket = p.program.updateCheck.sckCheckUpdate();
  ASSERT_TRUE(SpinUntil([&] { return socket.State() == TcpSocket::kClosing; }, 20000));
  EXPECT_EQ(p.lblNews.caption, "Tarnwick Today\r\n\r\nfirst\nsecond\n");
}

// A reply cut by a reset keeps what its complete lines did; its cut last line does nothing.
TEST(UpdateServer, TheCutLastLineOfAResetReplyIsNotRead) {
  ScriptedServer server;
  CheckingProgram p(server.Port());
  EXPECT_EQ(server.TakeRequest(), "GET /config/arcade.config\r\n");
  server.Send("news.text:ok\nbuild.file:dl.example/b24.zip\nirc.server_addr:irc.exa");
  server.Reset();
  TcpSocket &socket = p.program.updateCheck.sckCheckUpdate();
  ASSERT_TRUE(SpinUntil([&] { return socket.State() == TcpSocket::kError; }, 20000))
      << socket.State();
  SpinUntil([] { return false; }, 100);
  EXPECT_EQ(p.lblNews.caption, "ok\n");
  EXPECT_EQ(p.program.chat.IrcServer, "irc.test");
}

} // namespace
} // namespace brakmoor
