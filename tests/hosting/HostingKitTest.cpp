// The game against the hosting kit's servers, started by kit_test.sh on free loopback ports that
// it passes in the environment: the lobby, the news server and two linked lobby servers.
#include "platform/qt/QtTcpSocket.h"
#include "support/EventLoop.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace brakmoor {
namespace {

using test::SpinUntil;
constexpr int kWait = 30000; // ms: generous on a loaded machine

// A value kit_test.sh set; the test fails without it rather than testing something else.
std::string Env(const char *name) {
  const char *value = std::getenv(name);
  if (value == nullptr) {
    ADD_FAILURE() << name << " is not set: run this through tests/hosting/kit_test.sh";
    return {};
  }
  return value;
}
int PortOf(const char *name) { return std::atoi(Env(name).c_str()); }

// A program whose sockets are real and everything else faked, built to find the lobby on the
// given port (its BRAKMOOR_LOBBY_PORT).
struct KitPlayer {
  sim::SimPlatform sim;
  qt::QtSocketFactory sockets;
  Platform seams = sim.Seams(sockets);
  sim::FakeWindow titleWindow, gameWindow, updateWindow;
  sim::FakeBanner banner;
  Program program;

  KitPlayer(int lobbyPort, int newsPort)
      : program(seams, ProgramConfig{"127.0.0.1", newsPort, "127.0.0.1", "", lobbyPort}) {
    sim.files.Put("arcade.dat", test::MinimalDataFile());
    program.game.loadWindow = [this]() -> WindowControl & { return gameWindow; };
    program.game.loadLevelUpBanner = [this]() -> BannerControl & { return banner; };
    program.updateOffer.loadWindow = [this]() -> WindowControl & { return updateWindow; };
  }
  ChatBox &box() { return program.chatBox; }
  bool Lists(const std::string &nick) { return test::Holds(box().Nicks(), nick); }
  bool Shown(const std::string &line) { return test::Holds(box().Chat(), line); }
  std::string AllChat() const {
    std::string all;
    for (const std::string &line : program.chatBox.Chat()) {
      all += line + "\n";
    }
    return all;
  }
  bool Enter(const std::string &nick) {
    program.title.InitGlobals();
    box().OpenLobby(nick);
    return SpinUntil([&] { return box().LobbyReady(); }, kWait);
  }
};

TEST(HostingKit, ThePlayersLobbyEntersTheKitsLobbyOnTheBuildsPort) {
  KitPlayer ann(PortOf("KIT_LOBBY_PORT"), 9);
  ASSERT_TRUE(ann.Enter("kit_ann"));
  EXPECT_EQ(ann.program.chat.IrcPort, PortOf("KIT_LOBBY_PORT"));
  EXPECT_TRUE(ann.Shown("Welcome to Tarnwick Meeting Point v0.1"));
  EXPECT_TRUE(SpinUntil([&] { return ann.Lists("kit_ann"); }, kWait))
      << "#tarnwick answers the WHO of the room";
  ann.box().Stop();
}

// The title's update check reads the host's edited arcade.config: the example's commented keys
// do nothing, the host's own lines show as news and move the lobby.
TEST(HostingKit, TheTitleReadsTheHostsArcadeConfig) {
  KitPlayer player(PortOf("KIT_LOBBY_PORT"), PortOf("KIT_NEWS_PORT"));
  test::FakeNewsLabel lblNews;
  player.program.updateCheck.SetNewsLabel(&lblNews);
  ASSERT_TRUE(player.program.title.Load(player.titleWindow));
  const std::string lobbyHost = Env("KIT_LOBBY_HOST");
  ASSERT_TRUE(SpinUntil([&] { return player.program.chat.IrcServer == lobbyHost; }, kWait))
      << player.program.chat.IrcServer;
  EXPECT_EQ(lblNews.caption, "Tarnwick Today\r\n\r\n" + Env("KIT_NEWS_TEXT") + "\n");
  EXPECT_TRUE(lblNews.visible);
  EXPECT_FALSE(player.updateWindow.visible) << "the example offers no build";
}

// A lobby spread over two linked servers: a player on each sees the other in #tarnwick and
// reads what the other says.
TEST(HostingKit, PlayersOnTwoLinkedServersMeetInTarnwick) {
  KitPlayer ann(PortOf("KIT_LOBBY_PORT"), 9);
  KitPlayer bob(PortOf("KIT_LINKED_PORT"), 9);
  ASSERT_TRUE(ann.Enter("link_ann"));
  // Ann is in the room (her WHO answered) before Bob comes: his JOIN crosses the link to her.
  ASSERT_TRUE(SpinUntil([&] { return ann.Lists("link_ann"); }, kWait));
  ASSERT_TRUE(bob.Enter("link_bob"));
  EXPECT_TRUE(SpinUntil([&] { return ann.Lists("link_bob"); }, kWait)) << "by the JOIN";
  EXPECT_TRUE(SpinUntil([&] { return bob.Lists("link_ann"); }, kWait)) << "by the WHO reply";
  EXPECT_TRUE(ann.Shown(">> link_bob joins the room")) << ann.AllChat();

  ann.box().SayLine("across the link");
  EXPECT_TRUE(SpinUntil([&] { return bob.Shown("<link_ann> across the link"); }, kWait));
  bob.box().Stop();
  EXPECT_TRUE(SpinUntil([&] { return ann.Shown(">> link_bob leaves the room"); }, kWait));
  ann.box().Stop();
}

} // namespace
} // namespace brakmoor
