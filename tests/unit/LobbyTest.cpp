#include "lobby/ChatBox.h"
#include "lobby/ChatLogin.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brakmoor {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The lobby window as the rules see it: it mirrors the chat view and the nick list.
struct FakeChatBoxView : sim::FakeWindowOf<ChatBoxView> {
  void ChatAppended(const std::string &line) override {
    chat.push_back(line);
    all.push_back(line);
  }
  void ChatCleared() override {
    chat.clear();
    all.clear();
  }
  void NickInserted(int position, const std::string &nick) override {
    nicks.insert(nicks.begin() + position, nick);
  }
  void NickRemoved(int position) override { nicks.erase(nicks.begin() + position); }
  void NicksCleared() override { nicks.clear(); }
  Lines chat; // lines shown since a test last cleared it
  Lines all;  // what the view holds
  Lines nicks;
};

struct FakeLoginView : sim::FakeWindowOf<ChatLoginView> {
  void SetNick(const std::string &n) override { nicks.push_back(n); }
  Lines nicks; // every text the box was given
};

// A program on fake seams with the lobby window faked and the title loaded.
struct Lobby : test::TestProgram {
  FakeChatBoxView view;
  FakeLoginView loginView;
  int loginLoads = 0;

  Lobby() {
    Load();
    program.chatBox.loadWindow = [this]() -> ChatBoxView & { return view; };
    program.chatLogin.loadWindow = [this]() -> ChatLoginView & {
      ++loginLoads;
      return loginView;
    };
  }
  ChatBox &box() { return program.chatBox; }
  sim::FakeSocket &irc() { return static_cast<sim::FakeSocket &>(box().sckIRC()); }

  // The lines sent since the last call, each without its LF; a tail without LF is kept.
  Lines Sent() {
    Lines out;
    std::size_t start = 0;
    for (std::size_t end; (end = irc().sent.find('\n', start)) != std::string::npos;
         start = end + 1) {
      out.push_back(irc().sent.substr(start, end - start));
    }
    irc().sent.erase(0, start);
    return out;
  }
  // Opens the lobby as nick and lets the connection be made.
  void Connect(const std::string &nick) {
    box().OpenLobby(nick);
    irc().RaiseConnect();
  }
  // Opens the lobby as nick through to the end of registration; forgets what was sent and shown.
  void Ready(const std::string &nick = "me") {
    Connect(nick);
    irc().Deliver(":irc.test 376 " + nick + " :End of MOTD command\r\n");
    Sent();
    view.chat.clear();
  }
  void ExpectMirrored() {
    EXPECT_EQ(view.nicks, box().Nicks()) << "the window's list follows the rules' list";
    EXPECT_EQ(Lines(box().Chat().begin(), box().Chat().end()), view.all);
  }
};

TEST(LobbyRegistration, NickThenUserOnConnectAndJoinAfterTheGreeting) {
  for (const char *end : {"376", "422"}) {
    SCOPED_TRACE(end);
    Lobby t;
    t.box().OpenLobby("Ann");
    EXPECT_EQ(t.irc().calls, Lines{"Connect irc.test 6667"});
    EXPECT_TRUE(t.view.visible);
    EXPECT_EQ(t.Sent(), Lines{}) << "nothing before the connection is made";
    t.irc().RaiseConnect();
    EXPECT_EQ(t.Sent(), (Lines{"nick Ann", "user brakchat 0 0 :Brakmoor build #23"}));
    EXPECT_FALSE(t.box().LobbyReady());
    EXPECT_EQ(t.program.chat.MyNick, "Ann");

    t.irc().Deliver(":irc.test 001 Ann :Welcome\r\n:irc.test " + std::string(end) +
                    " Ann :End\r\n");
    EXPECT_TRUE(t.box().LobbyReady());
    EXPECT_EQ(t.Sent(), (Lines{"MODE Ann -x", "JOIN #tarnwick", "WHO #tarnwick"}));
    EXPECT_EQ(t.view.chat, Lines{"Welcome to Tarnwick Meeting Point v0.1"});
  }
}

struct Received {
  const char *name;
  std::string before; // lines that set the scene (chat and sends from them are forgotten)
  std::string bytes;  // one arrival
  Lines chat;
  Lines nicks;
  Lines sent;
};

void PrintTo(const Received &c, std::ostream *os) { *os << c.name; }

class LobbyReceives : public testing::TestWithParam<Received> {};

TEST_P(LobbyReceives, ShowsListsAndAnswers) {
  const Received &c = GetParam();
  Lobby t;
  t.Ready("me");
  if (!c.before.empty()) {
    t.irc().Deliver(c.before);
    t.Sent();
    t.view.chat.clear();
  }
  t.irc().Deliver(c.bytes);
  EXPECT_EQ(t.view.chat, c.chat);
  EXPECT_EQ(t.box().Nicks(), c.nicks);
  EXPECT_EQ(t.Sent(), c.sent);
  t.ExpectMirrored();
}

const std::string kJoinBob = ":Bob!b@host JOIN :#tarnwick\r\n";
const std::string kWhoBob = ":irc.test 352 me #tarnwick b host irc.test Bob H :0 Bob\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, LobbyReceives,
    testing::Values(
        Received{"PingWithColon", "", "PING :irc.test\r\n", {}, {}, {"PONG :irc.test"}},
        Received{"PingWithoutColon", "", "PING irc.test\r\n", {}, {}, {"PONG irc.test"}},
        Received{"OwnJoinShownNotListed",
                 "",
                 ":me!u@host JOIN :#tarnwick\r\n",
                 {">> me joins the room"},
                 {},
                 {}},
        Received{"OtherJoinListed", "", kJoinBob, {">> Bob joins the room"}, {"Bob"}, {}},
        Received{"WhoReplyListsWord7", "", kWhoBob, {}, {"Bob"}, {}},
        Received{"ListSortedWithoutCase",
                 "",
                 ":carl!c@h JOIN #tarnwick\r\n:Alice!a@h JOIN #tarnwick\r\n:bob!x@h JOIN "
                 "#tarnwick\r\n" +
                     kJoinBob,
                 {">> carl joins the room", ">> Alice joins the room", ">> bob joins the room",
                  ">> Bob joins the room"},
                 {"Alice", "Bob", "bob", "carl"},
                 {}},
        Received{"NickListedTwiceRemovedOnce",
                 kJoinBob + kWhoBob,
                 ":Bob!b@host QUIT :bye\r\n",
                 {">> Bob leaves the room"},
                 {"Bob"},
                 {}},
        Received{"PartRemovesTheEqualNickOnly",
                 kJoinBob + ":bob!x@h JOIN #tarnwick\r\n",
                 ":bob!x@h PART #tarnwick\r\n",
                 {">> bob leaves the room"},
                 {"Bob"},
                 {}},
        Received{"UnlistedLeaverRemovesNothing",
                 kJoinBob,
                 ":Zed!z@h PART #tarnwick :later\r\n",
                 {">> Zed leaves the room"},
                 {"Bob"},
                 {}},
        Received{"ChannelMessage",
                 "",
                 ":Bob!b@host PRIVMSG #tarnwick :hello there: all\r\n",
                 {"<Bob> hello there: all"},
                 {},
                 {}},
        Received{"PrivateMessageShowsLikeChannel",
                 "",
                 ":Bob!b@host PRIVMSG me :psst\r\n",
                 {"<Bob> psst"},
                 {},
                 {}},
        Received{"Challenge",
                 "",
                 ":Bob!b@host PRIVMSG #tarnwick :\x01"
                 "CHALLENGE\x01\r\n",
                 {">> Bob challenges you to play a network game!"},
                 {},
                 {}},
        Received{"ChallengeWithMoreText",
                 "",
                 ":Bob!b@host PRIVMSG #tarnwick :\x01"
                 "CHALLENGEs accepted\r\n",
                 {">> Bob challenges you to play a network game!"},
                 {},
                 {}},
        Received{"OtherRequestsShowNothing",
                 "",
                 ":Bob!b@host PRIVMSG #tarnwick :\x01"
                 "ACTION waves\x01\r\n:Bob!b@host PRIVMSG me :\x01VERSION\x01\r\n"
                 ":Bob!b@host PRIVMSG me :\x01\r\n",
                 {},
                 {},
                 {}},
        Received{"MessageWithoutColonShowsLastWord",
                 "",
                 ":Bob!b@host PRIVMSG #tarnwick hi\r\n",
                 {"<Bob> hi"},
                 {},
                 {}},
        Received{
            "MessageWithEmptyText", "", ":Bob!b@host PRIVMSG #tarnwick :\r\n", {"<Bob> "}, {}, {}},
        Received{"ServerPrefixGivesWholeName",
                 "",
                 ":irc.test PRIVMSG me :maintenance\r\n:irc.test JOIN #tarnwick\r\n",
                 {"<irc.test> maintenance", ">> irc.test joins the room"},
                 {"irc.test"},
                 {}},
        Received{"ControlsAndMarkupShownAsPlainText",
                 "",
                 ":Bob!b@host PRIVMSG #tarnwick :\x02"
                 "bold\x02\tand <i>tags</i> &amp;\x03"
                 "4\x7f\x85!\r\n",
                 {"<Bob> bold and <i>tags</i> &amp;4!"},
                 {},
                 {}},
        Received{"OtherLinesIgnored",
                 "",
                 ":irc.test 001 me :Welcome\r\n:irc.test NOTICE me :hi\r\n:Bob!b@h NICK Rob\r\n"
                 ":irc.test 353 me = #tarnwick :me Bob\r\n:irc.test 401 me x :No such nick\r\n"
                 ":Bob!b@h KICK #tarnwick me :out\r\n",
                 {},
                 {},
                 {}},
        Received{"ShortLinesSeeNoEarlierWords",
                 "",
                 kWhoBob + ":irc.test 352 me\r\nPING :x\r\n\r\n\n:Bob!b@h\r\nJOIN\r\n",
                 {},
                 {"Bob"},
                 {"PONG :x"}},
        Received{"SeveralLinesInOrder",
                 "",
                 "PING :1\r\n:irc.test 422 me :No MOTD\r\nPING :2\r\n",
                 {"Welcome to Tarnwick Meeting Point v0.1"},
                 {},
                 {"PONG :1", "MODE me -x", "JOIN #tarnwick", "WHO #tarnwick", "PONG :2"}},
        Received{
            "LineEndingInLfOnlyKeepsItsLastCharacter", "", "PING :abc\n", {}, {}, {"PONG :abc"}},
        Received{"BreaksInsideAWordNeverReachTheServer",
                 "",
                 "PING :a\rQUIT\0x\r\n"s,
                 {},
                 {},
                 {"PONG :aQUITx"}}),
    [](const testing::TestParamInfo<Received> &info) { return info.param.name; });

TEST(LobbyReceiving, LinesSplitBetweenArrivalsWaitForTheirEnd) {
  Lobby t;
  t.Ready();
  const std::string whole = ":Bob!b@host PRIVMSG #tarnwick :hello\r\nPING :x\r\n";
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    t.view.chat.clear();
    t.irc().Deliver(whole.substr(0, cut));
    t.irc().Deliver(whole.substr(cut));
    EXPECT_EQ(t.view.chat, Lines{"<Bob> hello"});
    EXPECT_EQ(t.Sent(), Lines{"PONG :x"});
  }
}

TEST(LobbyReceiving, APeerSendingTooMuchWithoutALineEndLosesTheConnection) {
  struct Case {
    std::vector<std::size_t> pieces; // lengths of arrivals without a LF
    bool lost;
  };
  const Case cases[] = {
      {{irc::kMaxLineBytes}, false},
      {{irc::kMaxLineBytes + 1}, true},
      {{irc::kMaxLineBytes / 2 + 1, irc::kMaxLineBytes / 2}, true},
  };
  for (const Case &c : cases) {
    Lobby t;
    t.Ready();
    t.irc().Deliver(kJoinBob);
    t.view.chat.clear();
    for (std::size_t n : c.pieces) {
      t.irc().Deliver(std::string(n, 'x'));
    }
    SCOPED_TRACE(c.pieces.size());
    EXPECT_EQ(t.box().LobbyReady(), !c.lost);
    EXPECT_EQ(t.view.chat, c.lost ? Lines{">> Connection lost"} : Lines{});
    EXPECT_EQ(t.box().Nicks().empty(), c.lost);
    EXPECT_EQ(t.irc().state == TcpSocket::kClosed, c.lost);
  }
}

TEST(LobbyReceiving, ServerClosingShowsTheLossAndEmptiesTheList) {
  Lobby t;
  t.Ready();
  t.irc().Deliver(kJoinBob + kWhoBob);
  t.view.chat.clear();
  t.irc().onClose();
  EXPECT_FALSE(t.box().LobbyReady());
  EXPECT_EQ(t.box().Nicks(), Lines{});
  EXPECT_EQ(t.view.chat, Lines{">> Connection lost"});
  EXPECT_EQ(t.box().SayLine("anyone?"), "anyone?") << "the line stays in the box";
  t.box().SendChallenge();
  EXPECT_EQ(t.Sent(), Lines{});
  EXPECT_EQ(t.view.chat, Lines{">> Connection lost"});
  t.ExpectMirrored();
}

TEST(LobbyNicks, EachRefusalSendsAGuestNickThatBecomesMyNick) {
  for (const char *refusal : {"431", "432", "433"}) {
    SCOPED_TRACE(refusal);
    Lobby t;
    t.program.random.Seed(77);
    Random same(77);
    const std::string first = irc::GuestNick(same.Rnd());
    const std::string second = irc::GuestNick(same.Rnd());
    ASSERT_NE(first, second);

    t.Connect("");
    t.Sent();
    const std::string line = ":irc.test " + std::string(refusal) + " * x :No\r\n";
    t.irc().Deliver(line);
    EXPECT_EQ(t.Sent(), Lines{"nick " + first});
    t.irc().Deliver(line);
    EXPECT_EQ(t.Sent(), Lines{"nick " + second});
    EXPECT_EQ(t.program.chat.MyNick, second);

    t.irc().Deliver(":irc.test 376 " + second + " :End\r\n:" + second + "!u@h JOIN #tarnwick\r\n");
    EXPECT_EQ(t.Sent(), (Lines{"MODE " + second + " -x", "JOIN #tarnwick", "WHO #tarnwick"}));
    EXPECT_EQ(t.box().Nicks(), Lines{}) << "the own JOIN under the fallback nick";
  }
}

TEST(LobbyNicks, GuestNumbersStayBelow9999) {
  const struct {
    float rnd;
    const char *nick;
  } cases[] = {{0.0f, "guest0"}, {0.5f, "guest4999"}, {0.99999994f, "guest9998"}};
  for (const auto &c : cases) {
    EXPECT_EQ(irc::GuestNick(c.rnd), c.nick) << c.rnd;
  }
}

TEST(LobbyNicks, BreaksInALoginNickNeverSplitTheCommand) {
  Lobby t;
  t.Connect("Ann\r\nQUIT :x");
  EXPECT_EQ(t.Sent(), (Lines{"nick AnnQUIT :x", "user brakchat 0 0 :Brakmoor build #23"}));
}

TEST(LobbySaying, SendsEachNonEmptyLineAndKeepsTextUntilReady) {
  struct Case {
    const char *box;
    bool ready;
    Lines sent; // texts of PRIVMSG lines
    std::string rest;
  };
  const Case cases[] = {
      {"hello", true, {"hello"}, ""},
      {"\r\n\r\nhello", true, {"hello"}, ""},
      {"\nhello there", true, {"hello there"}, ""},
      {"one\r\ntwo\n\nthree\r", true, {"one", "two", "three"}, ""},
      {"\r\n", true, {}, ""},
      {"", true, {}, ""},
      {"hello", false, {}, "hello"},
      {"\r\nhello\r\nagain", false, {}, "hello\r\nagain"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    Lobby t;
    if (c.ready) {
      t.Ready("Ann");
    } else {
      t.Connect("Ann");
      t.Sent();
    }
    EXPECT_EQ(t.box().SayLine(c.box), c.rest);
    Lines sent, shown;
    for (const std::string &text : c.sent) {
      sent.push_back("PRIVMSG #tarnwick :" + text);
      shown.push_back("<Ann> " + text);
    }
    EXPECT_EQ(t.Sent(), sent);
    EXPECT_EQ(t.view.chat, shown);
  }
}

TEST(LobbySaying, ChallengeOnlyWhenReady) {
  for (bool ready : {false, true}) {
    Lobby t;
    if (ready) {
      t.Ready();
    } else {
      t.Connect("me");
      t.Sent();
    }
    t.box().SendChallenge();
    EXPECT_EQ(t.Sent(), ready ? Lines{"PRIVMSG #tarnwick :\x01"
                                      "CHALLENGE"}
                              : Lines{});
    EXPECT_EQ(t.view.chat,
              ready ? Lines{">> You challenged the others to play a network game!"} : Lines{});
  }
}

TEST(LobbyView, KeepsTheNewestLinesOnly) {
  Lobby t;
  t.box().OpenLobby("me");
  for (std::size_t i = 0; i < irc::kChatLines + 5; ++i) {
    t.box().AppendChat(std::to_string(i));
  }
  ASSERT_EQ(t.box().Chat().size(), irc::kChatLines);
  EXPECT_EQ(t.box().Chat().front(), "5");
  EXPECT_EQ(t.box().Chat().back(), std::to_string(irc::kChatLines + 4));
}

TEST(LobbyLifecycle, StopThenReopenStartsClean) {
  Lobby t;
  t.Ready();
  t.irc().Deliver(kJoinBob + ":Bob!b@host PRIVMSG #tarnwick :hal");
  t.program.title.LobbyButtonClicked();
  t.box().Stop();
  EXPECT_EQ(t.irc().calls.back(), "Close");
  EXPECT_FALSE(t.view.visible);
  EXPECT_TRUE(t.titleWindow.enabled);
  EXPECT_EQ(t.Sent(), Lines{}) << "leaving sends nothing";
  EXPECT_TRUE(t.box().LobbyReady()) << "kept until the next opening";
  EXPECT_EQ(t.box().Nicks(), Lines{"Bob"});

  t.program.chat.IrcServer = "other.test"; // read anew at each opening
  t.Connect("me");
  EXPECT_EQ(t.irc().calls.back(), "Connect other.test 6667");
  EXPECT_TRUE(t.view.visible);
  EXPECT_FALSE(t.box().LobbyReady());
  EXPECT_EQ(t.box().Nicks(), Lines{});
  EXPECT_EQ(t.view.chat, Lines{});
  t.irc().Deliver("lo\r\n:Bob!b@host PRIVMSG #tarnwick :hi\r\n");
  EXPECT_EQ(t.view.chat, Lines{"<Bob> hi"}) << "the old connection's tail was dropped";
  t.ExpectMirrored();
}

TEST(LobbyLogin, LoadShowsTheSavedNickOrAGuestNickOnce) {
  for (const char *saved : {"", "Zed"}) {
    SCOPED_TRACE(saved);
    Lobby t;
    if (*saved != '\0') {
      t.sim.settings.Set("Brakmoor", "General", "PlayerName", saved);
    }
    t.sim.timeOfDay.seconds = 4321;
    Random seeded(4321);
    const std::string guest = irc::GuestNick(seeded.Rnd());

    t.program.title.LobbyButtonClicked();
    EXPECT_FALSE(t.titleWindow.enabled);
    EXPECT_TRUE(t.loginView.visible);
    EXPECT_EQ(t.loginView.nicks, Lines{*saved != '\0' ? saved : guest});
    EXPECT_FALSE(t.program.chatLogin.NickEdited());

    t.program.chatLogin.ExitClicked();
    EXPECT_TRUE(t.titleWindow.enabled);
    EXPECT_FALSE(t.loginView.visible);
    t.program.title.LobbyButtonClicked();
    EXPECT_EQ(t.loginLoads, 1) << "loaded on the first showing only";
    EXPECT_EQ(t.loginView.nicks.size(), 1u);
    EXPECT_TRUE(t.loginView.visible);
  }
}

TEST(LobbyLogin, SavesAnEditedNonEmptyNickAndOpensTheLobbyWithIt) {
  struct Case {
    bool edited;
    const char *nick;
    const char *stored; // after "&Chat !"; "" when nothing is stored
  };
  const Case cases[] = {{false, "Ann", ""}, {true, "Ann", "Ann"}, {true, "", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.nick);
    Lobby t;
    t.program.title.LobbyButtonClicked();
    if (c.edited) {
      t.program.chatLogin.NickKeyPressed();
    }
    t.program.chatLogin.ChatClicked(c.nick);
    EXPECT_EQ(t.sim.settings.Get("Brakmoor", "General", "PlayerName", ""), c.stored);
    EXPECT_FALSE(t.loginView.visible);
    EXPECT_TRUE(t.view.visible);
    EXPECT_FALSE(t.titleWindow.enabled) << "the title waits for the lobby";
    EXPECT_EQ(t.box().LoginNick(), c.nick);
    t.irc().RaiseConnect();
    EXPECT_EQ(t.Sent().at(0), "nick " + std::string(c.nick));
  }
}

TEST(LobbyText, PrefixNicks) {
  const std::pair<const char *, const char *> cases[] = {
      {":Bob!b@host", "Bob"},
      {":irc.test", "irc.test"},
      {"Bob!b", "Bob"},
      {":", ""},
      {":!x", ""},
      {"", ""},
  };
  for (const auto &[prefix, nick] : cases) {
    EXPECT_EQ(irc::PrefixNick(prefix), nick) << prefix;
  }
}

} // namespace
} // namespace brakmoor
