// The update check against a real web server on loopback (the test script's nginx), and against
// servers that refuse or never answer.
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"
#include "support/TestProgram.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <string>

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

// The served configuration, in the test web server's folder.
void Serve(const std::string &text) {
  QFile file(QStringLiteral(BRAKMOOR_TEST_ARCADE_CONFIG));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())),
            static_cast<qint64>(text.size()));
}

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

} // namespace
} // namespace brakmoor
