/*
 * Runs script instructions on one program while a plain Qt server socket stands in for the other
 * end of the link, and checks both the local state and the exact bytes that arrive. The link must
 * be connected before the first instruction, and it is closed at the end to show that a script
 * carries on without it.
 */
#include "game/Script.h"
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"
#include "support/TestProgram.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>

namespace brakmoor {
namespace {

using test::SpinUntil;

TEST(ScriptOverTheLink, SetVarAndSetLevelLinesGoOutInOrder) {
  QTcpServer peer;
  // Port 0 lets the system pick a free port, which serverPort() then reports.
  ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
  qt::QtSocketFactory sockets; // real sockets on loopback; every other seam is faked
  test::TestProgram p{test::MinimalDataFile(), sockets};
  p.program.state.GameMode = {false, true, false};
  p.program.state.CurrentLevel = 1;
  TcpSocket &link = p.program.link.sckNet();
  link.Connect("127.0.0.1", peer.serverPort());
  ASSERT_TRUE(SpinUntil([&] { return peer.hasPendingConnections(); }));
  QTcpSocket *other = peer.nextPendingConnection();
  ASSERT_TRUE(SpinUntil([&] { return link.State() == TcpSocket::kConnected; }));

  Script &script = p.program.script;
  script.RunInstruction(test::Start(format::kVarEnemiesFire, 1));
  // Run directly, the instruction needs no kill: the level goes from 1 to 2, hence SETLEVEL 2
  // below.
  script.RunInstruction(test::OnKill(5, format::kOpNextLevel));
  script.RunInstruction(test::Start(format::kVarLives, -4));
  EXPECT_TRUE(p.program.state.SpawnRules.EnemiesFire);
  EXPECT_EQ(p.program.state.CurrentLevel, 2);

  const QByteArray expected = "SETVAR 13 1\rSETLEVEL 2\rSETVAR 17 -4\r";
  QByteArray received;
  // TCP may split or join the lines, so the reads are gathered until all 36 bytes are in.
  SpinUntil([&] {
    received += other->readAll();
    return received.size() >= expected.size();
  });
  EXPECT_EQ(received.toStdString(), expected.toStdString());

  // A send on a link that is no longer open is dropped; the variable still changes.
  link.Close();
  script.RunInstruction(test::Start(format::kVarEnemiesFire, 0));
  EXPECT_FALSE(p.program.state.SpawnRules.EnemiesFire);
  // Once the peer sees the close, anything sent before it has arrived, so an empty read proves
  // that nothing was.
  SpinUntil([&] { return other->state() != QAbstractSocket::ConnectedState; });
  received = other->readAll();
  EXPECT_TRUE(received.isEmpty());
}

} // namespace
} // namespace brakmoor
