/*
 * Runs the chat lobby against a fake IRC socket: raw server bytes are delivered, and the window,
 * the nick list and the lines sent back are compared. A test first brings the lobby to a stage
 * (opened, connected, or ready in the room) and then delivers what it is about. Sent() hands out
 * lines and forgets them, and view.chat is cleared by hand, so an expectation covers what happened
 * since the last such call, and the order of these calls matters. The login window, the limits on
 * stored data and the text helpers are tested here too.
 */
#include "common/TextCodec.h"
#include "unit/LobbyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brakmoor {
namespace {

using namespace std::string_literals;
using test::kJoinBob;
using test::kWhoBob;
using test::Lines;
using test::Lobby;

// A server ends its greeting with 376, or with 422 when it has no message of the day, and both
// must lead to the JOIN. Opening only starts the connection. The nick and user lines wait until it
// is made, and MODE, JOIN and WHO wait for the end of the greeting.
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
    // This turns true at the end of the greeting, before the server has confirmed the JOIN; saying
    // lines needs that confirmation as well.
    EXPECT_TRUE(t.box().LobbyReady());
    EXPECT_EQ(t.Sent(), (Lines{"MODE Ann -x", "JOIN #tarnwick", "WHO #tarnwick"}));
    EXPECT_EQ(t.view.chat, Lines{"Welcome to Tarnwick Meeting Point v0.1"});
  }
}

// One row of the table below. The chat, nicks and sent fields describe the state after bytes
// arrived; nicks also holds those listed by before, as the list is not cleared in between.
struct Received {
  const char *name;
  std::string before; // lines that set the scene (chat and sends from them are forgotten)
  std::string bytes;  // one arrival
  // Control codes leave the text together with their arguments: a colour code takes up to two
  // digits, a comma and up to two more. So \x03 with "99,5x" leaves "x", but with "1,x" it leaves
  // ",x", because no digit follows the comma. A tab becomes a blank.
  Lines chat;
  // Sorted without regard to case, yet nicks that differ only in case are separate entries: "Bob"
  // and "bob" are both listed, and a PART of "bob" leaves "Bob".
  Lines nicks;
  // A PONG repeats the word of the PING with its colon, if it had one. CR and NUL inside the word
  // are removed, so "a\rQUIT\0x" comes back as "aQUITx" and not as a second command.
  Lines sent;
};

// GoogleTest finds this function through the type of its argument, so it has to stay in the
// namespace of Received. Failures then print the case name instead of the bytes of the struct.
void PrintTo(const Received &c, std::ostream *os) { *os << c.name; }

class LobbyReceives : public testing::TestWithParam<Received> {};

// Everything in bytes is delivered as one arrival, so a row with several lines also checks that
// they are handled in order.
TEST_P(LobbyReceives, ShowsListsAndAnswers) {
  const Received &c = GetParam();
  Lobby t;
  t.Ready("me");
  // Whatever the scene lines sent and showed is dropped, but the nicks they listed remain.
  if (!c.before.empty()) {
    t.irc().Deliver(c.before);
    t.Sent();
    t.view.chat.clear();
  }
  t.irc().Deliver(c.bytes);
  EXPECT_EQ(t.view.chat, c.chat);
  EXPECT_EQ(t.box().Nicks(), c.nicks);
  EXPECT_EQ(t.Sent(), c.sent);
  // Clearing view.chat does not disturb this check, which uses the window's full copy of the chat.
  t.ExpectMirrored();
}

// A nick can be reported by a JOIN and by a WHO reply, where it is word 7 counted from 0, and must
// still be listed once, or a QUIT would leave a copy behind. Our own JOIN is shown but not listed.
// A line with too few words must not pick up words of the line before it. The function at the end
// turns the row names into test names, so they must be unique and made of letters and digits.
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

// Tries every cut, among them the one between CR and LF and the one between the two lines. The
// same lobby serves all rounds, so bytes left over from one round would spoil the next.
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

// A line may take several arrivals, so the limit applies to all bytes waiting for a LF. Exactly
// the limit is accepted and one byte more is not. In the last case no arrival is too long by
// itself, but for an even limit the two together are one byte over.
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
    // Bob is listed first so that the emptied list is a visible change; without him it would be
    // empty in both outcomes.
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
  // Calls the handler as the socket does when the server closes.
  t.irc().onClose();
  EXPECT_FALSE(t.box().LobbyReady());
  EXPECT_EQ(t.box().Nicks(), Lines{});
  EXPECT_EQ(t.view.chat, Lines{">> Connection lost"});
  EXPECT_EQ(t.box().SayLine("anyone?"), "anyone?") << "the line stays in the box";
  // A challenge after the loss neither sends nor shows anything, so the notice of the loss stays
  // the only line.
  t.box().SendChallenge();
  EXPECT_EQ(t.Sent(), Lines{});
  EXPECT_EQ(t.view.chat, Lines{">> Connection lost"});
  t.ExpectMirrored();
}

// Each refusal before the end of the greeting draws a new random nick, so a guest nick that is
// refused as well does not stop the registration.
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
    // A second generator with the same seed gives the numbers the program will draw, so the guest
    // nicks are known beforehand. This holds as long as nothing else in the program draws a number
    // in between.
    Random same(77);
    const std::string first = irc::GuestNick(same.Rnd());
    const std::string second = irc::GuestNick(same.Rnd());
    // If the two were equal, the second refusal could not show that a new nick was drawn.
    ASSERT_NE(first, second);

    t.Connect("");
    t.Sent();
    const std::string line = ":irc.test " + std::string(refusal) + "\r\n";
    t.irc().Deliver(line);
    EXPECT_EQ(t.Sent(), Lines{"nick " + first});
    t.irc().Deliver(line);
    EXPECT_EQ(t.Sent(), Lines{"nick " + second});
    EXPECT_EQ(t.program.chat.MyNick, second);

    // The nick in the server's lines is now the second guest nick. The JOIN must be recognised as
    // our own under it, or the nick would be listed as somebody else's.
    t.irc().Deliver(":irc.test 376 " + second + " :End\r\n:" + second + "!u@h JOIN #tarnwick\r\n");
    EXPECT_EQ(t.Sent(), (Lines{"MODE " + second + " -x", "JOIN #tarnwick", "WHO #tarnwick"}));
    EXPECT_EQ(t.box().Nicks(), Lines{}) << "the own JOIN under the fallback nick";
    // The same refusal now comes after the greeting has ended, when a nick is already registered.
    t.irc().Deliver(line);
    EXPECT_EQ(t.Sent(), Lines{}) << "after registration no nick is sent";
  }
}

// The number alone does not decide. 461 counts only when it names the nick command, in either case
// of letters, and 437 only when it is not about a room; the other two numbers say nothing about
// our nick.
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

// The results match rnd times 9999 with the fraction cut off: 0.5 gives 4999.5 and so 4999.
// 0.99999994 is the largest float below 1 and gives 9998, so 9999 is not reached.
TEST(LobbyNicks, GuestNumbersStayBelow9999) {
  const struct {
    float rnd;
    const char *nick;
  } cases[] = {{0.0f, "guest0"}, {0.5f, "guest4999"}, {0.99999994f, "guest9998"}};
  for (const auto &c : cases) {
    EXPECT_EQ(irc::GuestNick(c.rnd), c.nick) << c.rnd;
  }
}

// A CR LF left in the nick would end the command and make the server read "QUIT :x" as a line of
// its own. The breaks are taken out and nothing is put in their place.
TEST(LobbyNicks, BreaksInALoginNickNeverSplitTheCommand) {
  Lobby t;
  t.Connect("Ann\r\nQUIT :x");
  EXPECT_EQ(t.Sent(), (Lines{"nick AnnQUIT :x", "user brakchat 0 0 :Brakmoor build #23"}));
}

// Five lines more than the limit are added, so "0" to "4" drop out at the front and "5" is the
// oldest one left.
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

// Stop hides the window and closes the socket but keeps the ready state and the nick list; the
// next opening resets them. Code that runs between the two still sees the old values.
TEST(LobbyLifecycle, StopThenReopenStartsClean) {
  Lobby t;
  t.Ready();
  // The second line has no end yet, so "hal" is waiting in the receive buffer when the lobby
  // stops.
  t.irc().Deliver(kJoinBob + ":Bob!b@host PRIVMSG #tarnwick :hal");
  // Disables the title window, so that Stop enabling it again can be seen.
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
  // If the buffer had survived, this would complete the old line and show "<Bob> hallo". On its
  // own "lo" is no known command and is ignored.
  t.irc().Deliver("lo\r\n:Bob!b@host PRIVMSG #tarnwick :hi\r\n");
  EXPECT_EQ(t.view.chat, Lines{"<Bob> hi"}) << "the old connection's tail was dropped";
  t.ExpectMirrored();
}

// Without a saved nick the box gets a guest nick drawn from a generator seeded with the time of
// day, here 4321 seconds. With a saved nick the box gets that one.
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
    // Filling the box does not count as an edit; otherwise a guest nick would be saved as if the
    // player had typed it.
    EXPECT_FALSE(t.program.chatLogin.NickEdited());

    // Leaving and coming back shows the same window again. It is not loaded twice, and its text is
    // not set twice, so what is in the box stays there.
    t.program.chatLogin.ExitClicked();
    EXPECT_TRUE(t.titleWindow.enabled);
    EXPECT_FALSE(t.loginView.visible);
    t.program.title.LobbyButtonClicked();
    EXPECT_EQ(t.loginLoads, 1) << "loaded on the first showing only";
    EXPECT_EQ(t.loginView.nicks.size(), 1u);
    EXPECT_TRUE(t.loginView.visible);
  }
}

// The nick is stored only if a key was pressed in the box and something is left after the blanks
// around it are removed. An empty nick still opens the lobby; the server then refuses it, and a
// guest nick takes its place.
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
    // The nick command is the first line after the connection is made. If nothing was sent, at()
    // throws and the test fails instead of reading past the end.
    EXPECT_EQ(t.Sent().at(0), "nick " + std::string(c.sent));
  }
}

// Being kicked clears the ready state, the nick list and the queue.
TEST(LobbyKick, AKickOfOurselvesIsShownAndEndsTheLobby) {
  Lobby t;
  t.Ready();
  t.irc().Deliver(kJoinBob);
  // Six lines are one more than the burst, so "6" is still queued when the kick arrives.
  t.box().SayLine("1\n2\n3\n4\n5\n6");
  t.Sent();
  t.view.chat.clear();
  t.irc().Deliver(":Bob!b@host KICK #tarnwick me :go away\r\n");
  EXPECT_EQ(t.view.chat, Lines{">> You were kicked out of the room by Bob (go away)"});
  EXPECT_FALSE(t.box().LobbyReady());
  EXPECT_EQ(t.box().Nicks(), Lines{});
  EXPECT_EQ(t.box().SayLine("still here?"), "still here?");
  t.box().SendChallenge();
  // Long enough for the queued line to go out if the kick had not dropped it.
  t.sim.timers.Advance(5000);
  EXPECT_EQ(t.Sent(), Lines{}) << "nothing more said, the queued line neither";
  t.ExpectMirrored();
}

// Both lines come in one arrival. The kick names the new nick, so it is taken as ours only if the
// NICK line before it has already changed MyNick.
TEST(LobbyNicks, OurOwnNickChangeIsFollowed) {
  Lobby t;
  t.Ready();
  t.irc().Deliver(":me!u@host NICK :you\r\n:you!u@host KICK #tarnwick you :out\r\n");
  EXPECT_EQ(t.program.chat.MyNick, "you");
  EXPECT_FALSE(t.box().LobbyReady());
}

// Ten more nicks join than the list may hold. Those over the limit are not listed, and the window
// must not be told of them either, or its positions would no longer match the list.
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

// A received line that is not well-formed UTF-8 is read as Windows-1252 instead.
TEST(LobbyText, WellFormedUtf8) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"abc", true},
      {"\xC3\xA9", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xE9", false},
      {"\x80", false},
      {"\xC0\xAF", false},
      {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\xE2\x82", false},
      {"\xC3\xA9\xA9", false},
  };
  for (const auto &[bytes, valid] : cases) {
    EXPECT_EQ(codec::IsUtf8(bytes), valid) << testing::PrintToString(bytes);
    // Valid bytes pass through unchanged. The invalid rows all hold a byte above 0x7F, which
    // becomes a longer UTF-8 sequence when read as Windows-1252, so their text must differ from
    // the bytes.
    EXPECT_EQ(codec::ReceivedText(bytes) == bytes, valid);
  }
}

// The nick is what stands between an optional leading colon and the first '!'. Without a '!' it is
// the whole rest, which is how a server's own name comes through, and an empty prefix gives an
// empty nick.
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
