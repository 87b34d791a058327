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
  // Opens the lobby as nick through to the end of registration and into the room, as a server
  // answers; forgets what was sent and shown.
  void Ready(const std::string &nick = "me") {
    Connect(nick);
    irc().Deliver(":irc.test 001 " + nick + " :Welcome\r\n:irc.test 376 " + nick +
                  " :End of MOTD command\r\n:" + nick + "!u@host JOIN :#tarnwick\r\n");
    Sent();
    view.chat.clear();
  }
  // The texts of the PRIVMSG lines sent since the last call.
  Lines SaidTexts() {
    Lines out;
    for (const std::string &line : Sent()) {
      const std::string start = "PRIVMSG #tarnwick :";
      out.push_back(line.rfind(start, 0) == 0 ? line.substr(start.size()) : "not said: " + line);
    }
    return out;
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
        Received{"JoinAndWhoListANickOnce",
                 kJoinBob,
                 kWhoBob + kJoinBob,
                 {">> Bob joins the room"},
                 {"Bob"},
                 {}},
        Received{"NickReportedTwiceLeavesNoGhost",
                 kJoinBob + kWhoBob,
                 ":Bob!b@host QUIT :bye\r\n",
                 {">> Bob leaves the room"},
                 {},
                 {}},
        Received{"NickRenamesInTheList",
                 kJoinBob + ":amy!a@h JOIN #tarnwick\r\n",
                 ":Bob!b@host NICK :zed\r\n:amy!a@h NICK Ann\r\n",
                 {">> Bob is now known as zed", ">> amy is now known as Ann"},
                 {"Ann", "zed"},
                 {}},
        Received{"NickOntoAListedNickLeavesOneEntry",
                 kJoinBob + ":amy!a@h JOIN #tarnwick\r\n",
                 ":amy!a@h NICK :Bob\r\n",
                 {">> amy is now known as Bob"},
                 {"Bob"},
                 {}},
        Received{"KickRemovesFromTheList",
                 kJoinBob + ":amy!a@h JOIN #tarnwick\r\n",
                 ":amy!a@h KICK #tarnwick Bob :behave\r\n:amy!a@h KICK #tarnwick Zed\r\n",
                 {">> Bob was kicked out of the room by amy (behave)",
                  ">> Zed was kicked out of the room by amy"},
                 {"amy"},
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
                 "4\x7f\x01\x1b!\r\n",
                 {"<Bob> bold and <i>tags</i> &amp;!"},
                 {},
                 {}},
        Received{"FormattingCodesGoWhole",
                 "",
                 ":Bob!b@host PRIVMSG #tarnwick :\x03"
                 "04red\x03 \x03"
                 "4,12on blue\x03, \x03"
                 "99,5x \x03"
                 "1,x \x1funder\x1d\x16\x1e\x11 \x04"
                 "ff00AAhex\x0f 2\x02"
                 "0\r\n",
                 {"<Bob> red on blue, x ,x under hex 20"},
                 {},
                 {}},
        Received{"Windows1252PunctuationKept",
                 "",
                 ":Bob!b@host PRIVMSG #tarnwick :\x93Hi\x94 \x85 \x80"
                 "5 \x96 Gr\xFC\xDF"
                 "e\x99 \x81\r\n",
                 {"<Bob> \u201CHi\u201D \u2026 \u20AC"
                  "5 \u2013 Gr\u00FC\u00DF"
                  "e\u2122 "},
                 {},
                 {}},
        Received{"Utf8TextKept",
                 "",
                 ":\xC5\x81ukasz!l@host PRIVMSG #tarnwick "
                 ":\xE2\x80\x9Cza\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\xE2\x80\x9D "
                 "\xF0\x9F\x98\x80\xC2\x85\r\n",
                 {"<\u0141ukasz> \u201Cza\u017C\u00F3\u0142\u0107\u201D \U0001F600"},
                 {},
                 {}},
        Received{"OtherLinesIgnored",
                 "",
                 ":irc.test 001 me :Welcome\r\n:irc.test NOTICE me :hi\r\n"
                 ":irc.test 353 me = #tarnwick :me Bob\r\n:irc.test 401 me x :No such nick\r\n"
                 ":irc.test 461 me JOIN :Not enough parameters\r\n"
                 ":irc.test 433 me Bob :Nickname already in use\r\n",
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
  // The ways servers refuse a nick: none given, erroneous, in use, collision, unavailable,
  // restricted, and the syntax error some send for an empty nick or one with a blank.
  const char *refusals[] = {
      "431 * :No nickname given",
      "432 * Ann :Erroneous nickname",
      "433 * Ann :Nickname already in use",
      "436 * Ann :Nickname collision KILL",
      "437 * Ann :Nick/channel is temporarily unavailable",
      "484 * :Your connection is restricted!",
      "461 * nick :Syntax error",
      "461 * NICK :Not enough parameters",
  };
  for (const char *refusal : refusals) {
    SCOPED_TRACE(refusal);
    Lobby t;
    t.program.random.Seed(77);
    Random same(77);
    const std::string first = irc::GuestNick(same.Rnd());
    const std::string second = irc::GuestNick(same.Rnd());
    ASSERT_NE(first, second);

    t.Connect("");
    t.Sent();
    const std::string line = ":irc.test " + std::string(refusal) + "\r\n";
    t.irc().Deliver(line);
    EXPECT_EQ(t.Sent(), Lines{"nick " + first});
    t.irc().Deliver(line);
    EXPECT_EQ(t.Sent(), Lines{"nick " + second});
    EXPECT_EQ(t.program.chat.MyNick, second);

    t.irc().Deliver(":irc.test 376 " + second + " :End\r\n:" + second + "!u@h JOIN #tarnwick\r\n");
    EXPECT_EQ(t.Sent(), (Lines{"MODE " + second + " -x", "JOIN #tarnwick", "WHO #tarnwick"}));
    EXPECT_EQ(t.box().Nicks(), Lines{}) << "the own JOIN under the fallback nick";
    t.irc().Deliver(line);
    EXPECT_EQ(t.Sent(), Lines{}) << "after registration no nick is sent";
  }
}

TEST(LobbyNicks, OnlyRefusalsOfTheNickBringAGuestNick) {
  for (const char *other : {"461 * USER :Not enough parameters",
                            "437 * #tarnwick :Nick/channel is temporarily unavailable",
                            "401 * x :No such nick", "462 * :Already registered"}) {
    Lobby t;
    t.Connect("Ann");
    t.Sent();
    t.irc().Deliver(":irc.test " + std::string(other) + "\r\n");
    EXPECT_EQ(t.Sent(), Lines{}) << other;
    EXPECT_EQ(t.program.chat.MyNick, "Ann");
  }
}

// The server may register another nick than the one sent (without the blanks around it, cut to
// its length limit): the lobby goes by the nick of the server's welcome.
TEST(LobbyNicks, TheWelcomeNamesTheNickRegistered) {
  const struct {
    const char *sent;
    const char *registered;
  } cases[] = {{"Ann ", "Ann"},
               {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz0123"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sent);
    Lobby t;
    const std::string nick = c.registered;
    t.Connect(c.sent);
    t.Sent();
    t.irc().Deliver(":irc.test 001 " + nick + " :Welcome to the network " + nick +
                    "!u@h\r\n:irc.test 376 " + nick + " :End\r\n");
    EXPECT_EQ(t.Sent(), (Lines{"MODE " + nick + " -x", "JOIN #tarnwick", "WHO #tarnwick"}));
    t.irc().Deliver(":" + nick + "!u@h JOIN :#tarnwick\r\n:irc.test 352 " + nick +
                    " #tarnwick u h irc.test " + nick + " H :0 x\r\n");
    EXPECT_EQ(t.box().Nicks(), Lines{nick}) << "listed once, by the WHO reply";
    t.view.chat.clear();
    EXPECT_EQ(t.box().SayLine("hi"), "");
    EXPECT_EQ(t.view.chat, Lines{"<" + nick + "> hi"});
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
    const char *sent;   // the nick the lobby opens with: the box's text without blanks around it
  };
  const Case cases[] = {
      {false, "Ann", "", "Ann"}, {true, "Ann", "Ann", "Ann"},
      {true, "", "", ""},        {true, " Ann\t ", "Ann", "Ann"},
      {true, "   ", "", ""},     {true, "\u0141ukasz", "\u0141ukasz", "\u0141ukasz"}};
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
    EXPECT_EQ(t.box().LoginNick(), c.sent);
    t.irc().RaiseConnect();
    EXPECT_EQ(t.Sent().at(0), "nick " + std::string(c.sent));
  }
}

// A typed line goes out in pieces that a server relays whole: with the longest prefix it puts
// before them (":" nick "!" user "@" host " "), every relayed line stays within 512 bytes.
TEST(LobbySaying, LongLinesGoOutInPiecesCutAtBlanks) {
  std::string words, word(600, 'w'), accents;
  for (int i = 0; words.size() < 600; ++i) {
    words += "word" + std::to_string(i) + " ";
  }
  words.pop_back();
  for (int i = 0; i < 300; ++i) {
    accents += "\u00E9"; // two bytes in UTF-8, one in Windows-1252
  }
  const struct {
    const char *name;
    std::string nick;
    std::string text;
  } cases[] = {
      {"words", "me", words},
      {"one long word", "me", word},
      {"accents", "me", accents},
      {"long nick", std::string(30, 'n'), words},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Lobby t;
    t.Ready(c.nick);
    EXPECT_EQ(t.box().SayLine(c.text), "");
    t.sim.timers.Advance(60000);
    const Lines said = t.SaidTexts();
    ASSERT_GE(said.size(), 2u);
    std::string joined;
    Lines shown;
    for (const std::string &piece : said) {
      EXPECT_LE(piece.size(), 400u);
      const std::string relayed = ":" + c.nick + "!~brakchat@" + std::string(63, 'h') +
                                  " PRIVMSG #tarnwick :" + piece + "\r\n";
      EXPECT_LE(relayed.size(), 512u);
      EXPECT_NE(piece.front(), ' ');
      EXPECT_NE(piece.back(), ' ');
      joined += (joined.empty() || c.text.find(' ') == std::string::npos ? "" : " ") + piece;
      std::string utf8; // the piece as the lobby holds it: Latin-1 on the wire here
      for (char ch : piece) {
        const auto u = static_cast<unsigned char>(ch);
        utf8 += u < 0x80 ? std::string(1, ch)
                         : std::string{static_cast<char>(0xC0 | (u >> 6)),
                                       static_cast<char>(0x80 | (u & 0x3F))};
      }
      shown.push_back("<" + c.nick + "> " + utf8);
    }
    if (c.text == accents) { // on the wire in Windows-1252: one byte each
      EXPECT_EQ(joined, std::string(300, '\xE9'));
    } else {
      EXPECT_EQ(joined, c.text) << "nothing lost, cut at blanks";
    }
    EXPECT_EQ(t.view.chat, shown) << "shown as sent";
  }
}

TEST(LobbyText, SayTextPieces) {
  const struct {
    const char *text;
    std::size_t max;
    Lines pieces;
  } cases[] = {
      {"short", 10, {"short"}},
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 8, {"aaa bbb", "ccc"}},
      {"aaa    bbb", 5, {"aaa", "bbb"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ab cdefghijk", 4, {"ab", "cdef", "ghij", "k"}},
      {"\u00E9\u00E9\u00E9", 5, {"\u00E9\u00E9", "\u00E9"}},
      {"\u20AC\u20AC", 4, {"\u20AC", "\u20AC"}},
      {"", 4, {}},
      {"   ", 4, {"   "}},
      {"       x", 4, {"x"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(irc::SplitSayText(c.text, c.max), c.pieces) << c.text << " / " << c.max;
  }
}

TEST(LobbySaying, ManyLinesArePacedAndNoneIsLost) {
  Lobby t;
  t.Ready();
  std::string pasted;
  Lines all;
  for (int i = 0; i < 50; ++i) {
    all.push_back("line " + std::to_string(i));
    pasted += all.back() + "\n";
  }
  EXPECT_EQ(t.box().SayLine(pasted), "");
  Lines said = t.SaidTexts();
  EXPECT_EQ(said, Lines(all.begin(), all.begin() + 5)) << "a short burst at once";
  EXPECT_EQ(t.view.chat.size(), 5u) << "each line shown as it goes out";
  t.sim.timers.Advance(999);
  EXPECT_EQ(t.SaidTexts(), Lines{});
  t.sim.timers.Advance(1);
  EXPECT_EQ(t.SaidTexts(), Lines{"line 5"}) << "then one a second";
  t.sim.timers.Advance(3000);
  EXPECT_EQ(t.SaidTexts(), (Lines{"line 6", "line 7", "line 8"}));

  EXPECT_EQ(t.box().SayLine("typed meanwhile"), "");
  t.box().SendChallenge();
  EXPECT_EQ(t.SaidTexts(), Lines{}) << "behind the pasted lines";
  t.sim.timers.Advance(50000);
  said = t.SaidTexts();
  ASSERT_EQ(said.size(), 43u);
  EXPECT_EQ(Lines(said.begin(), said.begin() + 41), Lines(all.begin() + 9, all.end()));
  EXPECT_EQ(said[41], "typed meanwhile");
  EXPECT_EQ(said[42], "\x01"
                      "CHALLENGE");
  EXPECT_EQ(t.view.chat.back(), ">> You challenged the others to play a network game!");

  t.sim.timers.Advance(5000); // the burst is back after a quiet while
  t.box().SayLine("a\nb\nc\nd\ne\nf");
  EXPECT_EQ(t.SaidTexts(), (Lines{"a", "b", "c", "d", "e"}));
}

TEST(LobbySaying, StopDropsTheQueue) {
  Lobby t;
  t.Ready();
  t.box().SayLine("1\n2\n3\n4\n5\n6\n7\n8");
  EXPECT_EQ(t.SaidTexts().size(), 5u);
  t.box().Stop();
  t.sim.timers.Advance(10000);
  EXPECT_EQ(t.SaidTexts(), Lines{});
  EXPECT_EQ(t.view.chat.size(), 5u);

  t.Ready(); // a new visit starts with an empty queue and a full burst
  t.box().SayLine("x\ny\nz\nu\nv");
  EXPECT_EQ(t.SaidTexts(), (Lines{"x", "y", "z", "u", "v"}));
}

TEST(LobbySaying, AFullQueueLeavesTheRestInTheBox) {
  Lobby t;
  t.Ready();
  Lines typed;
  std::string pasted;
  for (std::size_t i = 0; i < irc::kMaxQueuedLines + 50; ++i) {
    typed.push_back(std::to_string(i));
    pasted += typed.back() + "\r\n";
  }
  const std::string rest = t.box().SayLine(pasted);
  t.sim.timers.Advance(1000 * static_cast<std::int64_t>(irc::kMaxQueuedLines));
  const Lines said = t.SaidTexts();
  EXPECT_GE(said.size(), irc::kMaxQueuedLines);
  Lines again = said;
  for (const std::string &line : irc::TypedLines(rest)) {
    again.push_back(line);
  }
  EXPECT_EQ(again, typed) << "said in order, the rest kept in the box for later";
}

TEST(LobbyKick, AKickOfOurselvesIsShownAndEndsTheLobby) {
  Lobby t;
  t.Ready();
  t.irc().Deliver(kJoinBob);
  t.box().SayLine("1\n2\n3\n4\n5\n6");
  t.Sent();
  t.view.chat.clear();
  t.irc().Deliver(":Bob!b@host KICK #tarnwick me :go away\r\n");
  EXPECT_EQ(t.view.chat, Lines{">> You were kicked out of the room by Bob (go away)"});
  EXPECT_FALSE(t.box().LobbyReady());
  EXPECT_EQ(t.box().Nicks(), Lines{});
  EXPECT_EQ(t.box().SayLine("still here?"), "still here?");
  t.box().SendChallenge();
  t.sim.timers.Advance(5000);
  EXPECT_EQ(t.Sent(), Lines{}) << "nothing more said, the queued line neither";
  t.ExpectMirrored();
}

TEST(LobbyNicks, OurOwnNickChangeIsFollowed) {
  Lobby t;
  t.Ready();
  t.irc().Deliver(":me!u@host NICK :you\r\n:you!u@host KICK #tarnwick you :out\r\n");
  EXPECT_EQ(t.program.chat.MyNick, "you");
  EXPECT_FALSE(t.box().LobbyReady());
}

TEST(LobbyNicks, TheListIsBounded) {
  Lobby t;
  t.Ready();
  std::string joins;
  for (std::size_t i = 0; i < irc::kMaxNicks + 10; ++i) {
    joins += ":n" + std::to_string(i) + "!u@h JOIN #tarnwick\r\n";
  }
  t.irc().Deliver(joins);
  EXPECT_EQ(t.box().Nicks().size(), irc::kMaxNicks);
  EXPECT_EQ(t.view.nicks, t.box().Nicks());
}

TEST(LobbyJoin, ARefusedJoinIsShownAndNothingIsSaidIntoTheRoom) {
  const char *refusals[] = {
      "471 me #tarnwick :Cannot join channel (+l)", "473 me #tarnwick :Cannot join channel (+i)",
      "474 me #tarnwick :Cannot join channel (+b)", "475 me #tarnwick :Cannot join channel (+k)",
      "403 me #tarnwick :No such channel",
  };
  for (const char *refusal : refusals) {
    SCOPED_TRACE(refusal);
    Lobby t;
    t.Connect("me");
    t.irc().Deliver(":irc.test 376 me :End\r\n");
    t.Sent();
    t.view.chat.clear();
    t.irc().Deliver(":irc.test " + std::string(refusal) + "\r\n" + kWhoBob);
    const std::string reason = std::string(refusal).substr(std::string(refusal).find(':') + 1);
    EXPECT_EQ(t.view.chat, Lines{">> #tarnwick: " + reason});
    EXPECT_EQ(t.box().Nicks(), Lines{}) << "nobody listed in a room we are not in";
    EXPECT_EQ(t.box().SayLine("hello?"), "hello?");
    t.box().SendChallenge();
    EXPECT_EQ(t.Sent(), Lines{});
  }
}

TEST(LobbyJoin, LinesWaitInTheBoxUntilTheServerConfirmsTheJoin) {
  Lobby t;
  t.Connect("me");
  t.irc().Deliver(":irc.test 376 me :End\r\n");
  t.Sent();
  EXPECT_EQ(t.box().SayLine("early"), "early");
  t.irc().Deliver(":me!u@h JOIN :#TarnWick\r\n");
  EXPECT_EQ(t.box().SayLine("early"), "");
  EXPECT_EQ(t.SaidTexts(), Lines{"early"});
}

// Typed text is UTF-8 in the lobby; on the wire it is Windows-1252 when every character fits.
TEST(LobbySaying, TextGoesOutAsWindows1252WhenItFitsElseAsUtf8) {
  const struct {
    std::string typed;
    std::string wire;
  } cases[] = {
      {"plain", "plain"},
      {"Gr\u00FC\u00DF"
       "e \u20AC\u2026\u201Cok\u201D",
       "Gr\xFC\xDF"
       "e \x80\x85\x93ok\x94"},
      {"\u0141ukasz \u00FC", "\xC5\x81ukasz \xC3\xBC"},
      {"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const auto &c : cases) {
    Lobby t;
    t.Ready();
    t.box().SayLine(c.typed);
    EXPECT_EQ(t.SaidTexts(), Lines{c.wire}) << c.typed;
    EXPECT_EQ(t.view.chat, Lines{"<me> " + c.typed}) << "shown as typed";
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
