// What real servers do besides talking: fall silent, accept only UTF-8, refuse what is said.
#include "lobby/IrcReplies.h"
#include "unit/LobbyFixture.h"

namespace brakmoor {
namespace {

using test::Lines;
using test::Lobby;
// Taken from the lobby's own constant, so the steps of one millisecond below stay at the edge of
// the limit if it changes.
constexpr int kQuiet = ServerSilence::kQuietMs;

// The quiet is counted from the last line Ready delivers. One full period brings the PING, and a
// second one without an answer closes the connection.
TEST(LobbySilentServer, AQuietServerIsAskedOnceThenTheConnectionIsLost) {
  Lobby t;
  t.Ready();
  t.sim.timers.Advance(kQuiet - 1);
  EXPECT_EQ(t.Sent(), Lines{});
  t.sim.timers.Advance(1);
  EXPECT_EQ(t.Sent(), Lines{"PING :brakmoor"});
  t.sim.timers.Advance(kQuiet - 1);
  EXPECT_TRUE(t.box().LobbyReady());
  t.sim.timers.Advance(1);
  EXPECT_EQ(t.view.chat, Lines{">> Connection lost"});
  EXPECT_FALSE(t.box().LobbyReady());
  EXPECT_EQ(t.irc().State(), TcpSocket::kClosed);
  // Ten more periods would bring further PINGs or a second notice if the watch kept running after
  // the loss.
  t.sim.timers.Advance(10 * kQuiet);
  EXPECT_EQ(t.view.chat, Lines{">> Connection lost"}) << "lost once, and no more is asked";
  EXPECT_EQ(t.Sent(), Lines{});
}

// Each arrival is placed shortly before the limit, so the next check passes only if the count
// restarted at that moment and not at Ready.
TEST(LobbySilentServer, AnythingFromTheServerStartsTheQuietAnew) {
  Lobby t;
  t.Ready();
  t.sim.timers.Advance(kQuiet - 1000);
  t.irc().Deliver("PING :irc.test\r\n");
  EXPECT_EQ(t.Sent(), Lines{"PONG :irc.test"});
  t.sim.timers.Advance(kQuiet - 1);
  EXPECT_EQ(t.Sent(), Lines{});
  t.sim.timers.Advance(1);
  EXPECT_EQ(t.Sent(), Lines{"PING :brakmoor"});
  // The answer to our PING counts as much as the server's own.
  t.sim.timers.Advance(kQuiet - 1);
  // This comes one millisecond before the connection would be given up. It must do more than
  // cancel the loss: the next PING is due a full period from here.
  t.irc().Deliver(":irc.test PONG irc.test :brakmoor\r\n");
  t.sim.timers.Advance(kQuiet - 1);
  EXPECT_EQ(t.Sent(), Lines{});
  t.sim.timers.Advance(1);
  EXPECT_EQ(t.Sent(), Lines{"PING :brakmoor"});
  EXPECT_EQ(t.view.chat, Lines{});
  t.sim.timers.Advance(kQuiet);
  EXPECT_EQ(t.view.chat, Lines{">> Connection lost"});
}

// The watch belongs to a made connection. OpenLobby alone does not start it, and Stop ends it, so
// leaving is not reported later as a lost connection.
TEST(LobbySilentServer, NoWatchWhileConnectingOrAfterLeaving) {
  Lobby t;
  t.box().OpenLobby("ann"); // the connection is never made
  t.sim.timers.Advance(10 * kQuiet);
  EXPECT_EQ(t.view.all, Lines{}) << "a failed connection shows nothing";
  EXPECT_EQ(t.irc().sent, "");
  t.Ready();
  t.box().Stop();
  t.sim.timers.Advance(10 * kQuiet);
  EXPECT_EQ(t.view.chat, Lines{});
}

// A server that advertises UTF8ONLY refuses every line that is not valid UTF-8.
TEST(LobbyUtf8OnlyServer, LinesGoOutInUtf8OnlyWhereTheServerAsks) {
  struct Case {
    const char *isupport; // the 005 lines the server sends, if any
    const char *wire;     // what "café" goes out as
  };
  // Without the token the é goes out as the single byte 0xE9, with it as 0xC3 0xA9. In the last
  // case a second 005 line takes the token back with a minus before registration ends, so the
  // single byte is used again.
  const Case cases[] = {
      {"", "caf\xE9"},
      {":irc.test 005 ann AWAYLEN=390 CASEMAPPING=ascii CHANLIMIT=#:100 "
       "CHANMODES=Ibe,k,fl,CEMRimnst "
       "CHANTYPES=# ELIST=U EXCEPTS INVEX KICKLEN=390 MAXLIST=beI:60 UTF8ONLY :are supported\r\n",
       "caf\xC3\xA9"},
      {":irc.test 005 ann CHANTYPES=# :are supported\r\n", "caf\xE9"},
      {":irc.test 005 ann UTF8ONLY :are supported\r\n:irc.test 005 ann -UTF8ONLY :withdrawn\r\n",
       "caf\xE9"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.isupport);
    Lobby t;
    t.Connect("ann");
    // The steps of Ready are spelled out here because the 005 lines have to come between the
    // welcome and the end of the MOTD.
    t.irc().Deliver(":irc.test 001 ann :Welcome\r\n" + std::string(c.isupport) +
                    ":irc.test 376 ann :End\r\n:ann!u@h JOIN #tarnwick\r\n");
    t.Sent();
    EXPECT_EQ(t.box().SayLine("caf\xC3\xA9"), "");
    EXPECT_EQ(t.SaidTexts(), Lines{c.wire});
    EXPECT_EQ(t.view.chat.back(), "<ann> caf\xC3\xA9");
  }
}

TEST(LobbyUtf8OnlyServer, ANickRefusedAsNotUtf8IsSentAgainInUtf8ThenAsAGuest) {
  Lobby t;
  t.program.random.Seed(5);
  // A second generator with the same seed predicts the guest nick. That works only while the
  // program draws no other number before it.
  Random same(5);
  t.Connect("Jos\xC3\xA9");
  EXPECT_EQ(t.Sent()[0], "nick Jos\xE9");
  const std::string refusal = ":irc.test FAIL NICK INVALID_UTF8 :Message rejected, contained "
                              "invalid UTF-8\r\n";
  t.irc().Deliver(refusal);
  EXPECT_EQ(t.Sent(), Lines{"nick Jos\xC3\xA9"});
  EXPECT_TRUE(t.box().Utf8Only());
  // The nick has now been refused in both encodings, so a guest nick replaces it.
  t.irc().Deliver(refusal);
  EXPECT_EQ(t.Sent(), Lines{"nick " + irc::GuestNick(same.Rnd())});
}

TEST(LobbyUtf8OnlyServer, AnyFailOfTheNickWhileRegisteringBringsAGuestNick) {
  // The server prefix is optional, and a FAIL for * counts as well while registering. INVALID_UTF8
  // leads straight to a guest nick here: "ann" has the same bytes in both encodings, so sending it
  // again would change nothing.
  for (const char *fail : {":irc.test FAIL NICK NICKNAME_RESERVED ann :Reserved by a service",
                           "FAIL NICK ERRONEUS_NICKNAME :Erroneous nickname",
                           ":irc.test FAIL * INVALID_UTF8 :Message rejected"}) {
    SCOPED_TRACE(fail);
    Lobby t;
    t.program.random.Seed(5);
    Random same(5);
    t.Connect("ann");
    t.Sent();
    t.irc().Deliver(std::string(fail) + "\r\n");
    EXPECT_EQ(t.Sent(), Lines{"nick " + irc::GuestNick(same.Rnd())});
  }
  Lobby t;
  t.Connect("ann");
  t.Sent();
  t.irc().Deliver(":irc.test FAIL JOIN UNKNOWN_ERROR #x :No\r\n");
  EXPECT_EQ(t.Sent(), Lines{}) << "a FAIL of another command is no refusal of the nick";
}

// Servers do not confirm a message; they do say when nobody saw it. The line and the challenge
// are shown as sent, the refusal after them.
TEST(LobbyRefusals, ARefusedLineOrChallengeIsShownInTheServersWords) {
  struct Case {
    const char *reply;
    const char *shown; // "" for nothing
  };
  // The numeric replies carry a channel, which is shown in the server's spelling, as with
  // #Tarnwick. A FAIL of PRIVMSG names none, so the notice uses the lobby's own room. A reply
  // about another channel or another command shows nothing.
  const Case cases[] = {
      {":irc.test 404 me #tarnwick :Cannot send to channel",
       ">> #tarnwick: Cannot send to channel"},
      {":irc.test 404 me #Tarnwick :You cannot send CTCPs to this channel. (C)",
       ">> #Tarnwick: You cannot send CTCPs to this channel. (C)"},
      {":irc.test 489 me #tarnwick :You're neither voiced nor channel operator",
       ">> #tarnwick: You're neither voiced nor channel operator"},
      {":irc.test 492 me #tarnwick :Cannot send CTCP to channel",
       ">> #tarnwick: Cannot send CTCP to channel"},
      {":irc.test FAIL PRIVMSG INVALID_UTF8 :Message rejected, contained invalid UTF-8",
       ">> #tarnwick: Message rejected, contained invalid UTF-8"},
      {"FAIL PRIVMSG UNKNOWN_ERROR :No", ">> #tarnwick: No"},
      {":irc.test 404 me #other :Cannot send to channel", ""},
      {":irc.test FAIL MODE UNKNOWN_ERROR :No", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.reply);
    Lobby t;
    t.Ready();
    t.box().SayLine("hello");
    t.box().SendChallenge();
    t.irc().Deliver(std::string(c.reply) + "\r\n");
    Lines expected{"<me> hello", ">> You challenged the others to play a network game!"};
    if (*c.shown != '\0') {
      expected.push_back(c.shown);
    }
    EXPECT_EQ(t.view.chat, expected);
    EXPECT_TRUE(t.box().InRoom()) << "a refused message leaves us in the room";
  }
}

// The refusal changes the encoding from then on but does not repeat the refused line: after it,
// only the newly typed one is sent. A refused nick, by contrast, is sent again at once.
TEST(LobbyRefusals, ALineRefusedAsNotUtf8MakesTheNextOnesUtf8) {
  Lobby t;
  t.Ready();
  t.box().SayLine("caf\xC3\xA9");
  EXPECT_EQ(t.SaidTexts(), Lines{"caf\xE9"});
  t.irc().Deliver(":irc.test FAIL PRIVMSG INVALID_UTF8 :Message rejected\r\n");
  t.box().SayLine("caf\xC3\xA9");
  EXPECT_EQ(t.SaidTexts(), Lines{"caf\xC3\xA9"});
}

} // namespace
} // namespace brakmoor
