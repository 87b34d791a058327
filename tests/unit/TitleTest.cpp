/*
 * Checks the title window: loading the program's settings, choosing a game, returning to the title
 * and leaving. Load validates the data file first, then shows the window and starts the update
 * check; if it returns false, the caller must go no further. Sockets, windows, shell and process
 * exit are simulated and record what was asked of them.
 */
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::TestProgram;

TEST(TitleLoad, SetsTheGlobalsShowsTheTitleAndStartsTheUpdateCheck) {
  TestProgram t;
  ASSERT_TRUE(t.program.title.Load(t.titleWindow));
  EXPECT_EQ(t.state().BuildNumber, 23);
  EXPECT_EQ(t.program.chat.IrcServer, "irc.test");
  EXPECT_EQ(t.program.chat.IrcPort, 6667);
  EXPECT_EQ(t.program.chat.IrcChannel, "#tarnwick");
  EXPECT_EQ(t.program.GameHeader.LevelTablePos, 24);
  EXPECT_TRUE(t.titleWindow.visible);
  // Loading only starts the connection. The request goes out once the socket reports that it is
  // connected.
  EXPECT_EQ(t.sckCheckUpdate().calls, (std::vector<std::string>{"Connect updates.test 8080"}));

  t.sckCheckUpdate().RaiseConnect();
  EXPECT_EQ(t.sckCheckUpdate().sent, "GET /config/arcade.config\r\n");
  EXPECT_TRUE(t.sim.process.exitCodes.empty());
}

// A build whose lobby runs on another port connects there, also after the served configuration
// names another lobby host.
TEST(TitleLoad, TheBuildsLobbyPortIsWhereTheLobbyConnects) {
  TestProgram t;
  // The port must be set before Load, which copies it into the chat settings. The served
  // configuration replaces the server name alone, so the port survives it.
  t.program.config.lobbyPort = 16668;
  ASSERT_TRUE(t.program.title.Load(t.titleWindow));
  EXPECT_EQ(t.program.chat.IrcPort, 16668);
  t.sckCheckUpdate().RaiseConnect();
  t.sckCheckUpdate().Deliver("irc.server_addr:lobby.lan\n");
  EXPECT_EQ(t.program.chat.IrcServer, "lobby.lan");
  t.program.chatBox.OpenLobby("ann");
  // The program hands out its socket by the general interface; the cast reaches the record of
  // calls that the simulated one keeps.
  auto &irc = static_cast<sim::FakeSocket &>(t.program.chatBox.sckIRC());
  EXPECT_EQ(irc.calls, (std::vector<std::string>{"Connect lobby.lan 16668"}));
}

TEST(TitleLoad, ACorruptDataFileEndsTheProgramBeforeAnyWindow) {
  for (const bool missing : {false, true}) {
    TestProgram t;
    // Two ways to fail with the same outcome: no data file, or one whose header starts with the
    // wrong magic. The simulated process records the exit and lets the code run on, so the checks
    // below also show that Load stops there.
    t.sim.files.files.clear();
    if (!missing) {
      t.sim.files.Put("arcade.dat", test::Header("MXGAMEX", 24, 0, 1));
    }
    EXPECT_FALSE(t.program.title.Load(t.titleWindow));
    ASSERT_EQ(t.sim.messageBox.shown.size(), 1u);
    EXPECT_EQ(t.sim.messageBox.shown[0].text, "Corrupt game file!");
    EXPECT_EQ(t.sim.process.exitCodes.size(), 1u);
    EXPECT_FALSE(t.titleWindow.visible);
    EXPECT_TRUE(t.sckCheckUpdate().calls.empty());
  }
}

TEST(Title, GameItemsSetAllThreeModeFlagsEveryTime) {
  TestProgram t;
  ASSERT_TRUE(t.program.title.Load(t.titleWindow));
  // The fields are, in order, local two-player, network game and host. Each starts as the opposite
  // of what the menu item should leave, so a flag that is not written is noticed.
  t.state().GameMode = {false, true, true}; // as a network game left them
  t.program.title.TwoPlayerChosen();
  EXPECT_TRUE(t.state().GameMode.LocalTwoPlayer);
  EXPECT_FALSE(t.state().GameMode.NetworkGame);
  EXPECT_FALSE(t.state().GameMode.IsHost);
  EXPECT_FALSE(t.titleWindow.visible);
  EXPECT_TRUE(t.gameWindow.visible);
  EXPECT_TRUE(t.program.game.Running());

  t.program.game.KeyDown(27);
  t.state().GameMode = {true, true, true};
  t.program.title.SinglePlayerChosen();
  EXPECT_FALSE(t.state().GameMode.LocalTwoPlayer);
  EXPECT_FALSE(t.state().GameMode.NetworkGame);
  EXPECT_FALSE(t.state().GameMode.IsHost);
}

TEST(Title, EveryReturnToTheTitleEnablesItAndChecksForUpdatesAnew) {
  TestProgram t;
  ASSERT_TRUE(t.program.title.Load(t.titleWindow));
  t.sckCheckUpdate().RaiseConnect();
  t.titleWindow.enabled = false; // as a network dialog leaves it
  t.program.title.HideTitle();
  EXPECT_FALSE(t.titleWindow.visible);
  EXPECT_FALSE(t.titleWindow.enabled) << "hiding does not change the enabled state";

  t.program.title.ShowTitle();
  EXPECT_TRUE(t.titleWindow.visible);
  EXPECT_TRUE(t.titleWindow.enabled);
  // The same socket serves each check, so it is closed before it connects again.
  EXPECT_EQ(t.sckCheckUpdate().calls,
            (std::vector<std::string>{"Connect updates.test 8080", "Close",
                                      "Connect updates.test 8080"}));
}

TEST(Title, QuitClosingAndTheWebPage) {
  TestProgram t;
  ASSERT_TRUE(t.program.title.Load(t.titleWindow));
  t.program.title.WebPageChosen();
  EXPECT_EQ(t.sim.shell.opened, (std::vector<std::string>{"http://web.test/"}));
  EXPECT_TRUE(t.titleWindow.enabled);
  t.program.title.QuitChosen();
  t.program.title.Closed();
  // Quitting and closing the window each ask for an exit with code 0. Both are recorded because
  // the simulated exit returns.
  EXPECT_EQ(t.sim.process.exitCodes, (std::vector<int>{0, 0}));
}

} // namespace
} // namespace brakmoor
