// Saying lines: pieces that fit an IRC line, the paced queue, the text on the wire, and only into
// a room the server let us into.
#include "unit/LobbyFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::kWhoBob;
using test::Lines;
using test::Lobby;

// SayLine returns the text that stays in the box: empty once it has all been taken, otherwise
// everything from the first non-empty line on. No case has more than three lines, which is within
// the opening burst, so no timer has to run here.
TEST(LobbySaying, SendsEachNonEmptyLineAndKeepsTextUntilReady) {
  struct Case {
    const char *box;
    bool ready;
    Lines sent; // texts of PRIVMSG lines
    std::string rest;
  };
  // Any mix of CR and LF ends a line, and empty lines are dropped without a PRIVMSG. The last case
  // shows that before the room is joined the leading blank line still goes, while the break
  // between "hello" and "again" is handed back as typed.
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
      // Connect stops before any server reply, so the lobby is connected but not registered or in
      // the room. Sent() throws away the registration lines, so the check below sees only what
      // SayLine sent.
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
    // The literal is split because C is a hex digit: "\x01CHALLENGE" in one piece would start with
    // the single byte 0x1C.
    EXPECT_EQ(t.Sent(), ready ? Lines{"PRIVMSG #tarnwick :\x01"
                                      "CHALLENGE"}
                              : Lines{});
    EXPECT_EQ(t.view.chat,
              ready ? Lines{">> You challenged the others to play a network game!"} : Lines{});
  }
}

// A typed line goes out in pieces that a server relays whole: with the longest prefix it puts
// before them (":" nick "!" user "@" host " "), every relayed line stays within 512 bytes.
TEST(LobbySaying, LongLinesGoOutInPiecesCutAtBlanks) {
  // Each text is 600 bytes as typed, or a little more for the words, so none fits in one piece of
  // at most 400 bytes. The final blank is removed because the pieces are later joined without one.
  std::string words, word(600, 'w'), accents;
  for (int i = 0; words.size() < 600; ++i) {
    words += "word" + std::to_string(i) + " ";
  }
  words.pop_back();
  // On the wire these are only 300 bytes, which one piece could hold. That at least two pieces are
  // still expected shows the length is measured on the UTF-8 text, before conversion.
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
      // For the nick "me" the frame around a piece is 99 bytes, which leaves 413, so the 400 limit
      // is the tighter one. For the nick of 30 letters the frame is 127 bytes, leaving 385, and
      // there the 512 limit decides.
      const std::string relayed = ":" + c.nick + "!~brakchat@" + std::string(63, 'h') +
                                  " PRIVMSG #tarnwick :" + piece + "\r\n";
      EXPECT_LE(relayed.size(), 512u);
      EXPECT_NE(piece.front(), ' ');
      EXPECT_NE(piece.back(), ' ');
      // A cut at a blank swallows that blank, so it is put back when joining. Text without blanks
      // is cut inside the word, and its pieces join directly.
      joined += (joined.empty() || c.text.find(' ') == std::string::npos ? "" : " ") + piece;
      std::string utf8; // the piece as the lobby holds it: Latin-1 on the wire here
      // For example 0xE9 becomes 0xC3 0xA9. This holds for the characters used here; bytes 0x80 to
      // 0x9F mean something else in Windows-1252 than in Latin-1.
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

// The limit counts bytes, but a character is kept whole: two euro signs of three bytes each do not
// share a piece of four. Blanks around a cut vanish, a word longer than the limit is cut hard, and
// text that already fits is left alone, even if it is only blanks. Seven blanks and an x exceed
// four bytes, so the blanks go and no empty piece is made.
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
  // The notice is last in the chat because it waits for the challenge's turn in the queue; shown
  // at the call, it would stand before the pasted lines.
  EXPECT_EQ(t.view.chat.back(), ">> You challenged the others to play a network game!");

  t.sim.timers.Advance(5000); // the burst is back after a quiet while
  // Six lines, one more than the burst, so "f" has to wait and is missing from what was sent.
  t.box().SayLine("a\nb\nc\nd\ne\nf");
  EXPECT_EQ(t.SaidTexts(), (Lines{"a", "b", "c", "d", "e"}));
}

// Five of the eight lines go out at once and three wait. Ten seconds would be enough to send those
// three, so silence means that Stop dropped them, and the chat still at five means they were not
// shown either.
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

// The lines are distinct numbers, so what was said followed by what SayLine handed back must equal
// what was typed. A lost, doubled or reordered line would break that comparison.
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
  // One second for each line the queue can hold. The burst goes out on top of that, which is why
  // the count below is a lower bound.
  t.sim.timers.Advance(1000 * static_cast<std::int64_t>(irc::kMaxQueuedLines));
  Lines said = t.SaidTexts();
  // A server quiet for that long is asked whether it is there.
  std::erase(said, "not said: " + std::string(irc::kQuietPing));
  EXPECT_GE(said.size(), irc::kMaxQueuedLines);
  Lines again = said;
  for (const std::string &line : irc::TypedLines(rest)) {
    again.push_back(line);
  }
  EXPECT_EQ(again, typed) << "said in order, the rest kept in the box for later";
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
    // The WHO reply arrives right behind the refusal, as if the room could still be listed. Bob
    // must not reach the nick list, since the join failed.
    t.irc().Deliver(":irc.test " + std::string(refusal) + "\r\n" + kWhoBob);
    const std::string reason = std::string(refusal).substr(std::string(refusal).find(':') + 1);
    EXPECT_EQ(t.view.chat, Lines{">> #tarnwick: " + reason});
    EXPECT_EQ(t.box().Nicks(), Lines{}) << "nobody listed in a room we are not in";
    EXPECT_EQ(t.box().SayLine("hello?"), "hello?");
    t.box().SendChallenge();
    EXPECT_EQ(t.Sent(), Lines{});
  }
}

// The end of the MOTD finishes registration, yet text is still handed back; only our own JOIN
// opens the room. The server spells the channel #TarnWick, so the name has to be matched without
// regard to case.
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
  // The choice is made for the whole line: one character outside Windows-1252, the U+0141 in the
  // third case, turns the U+00FC after it into two UTF-8 bytes as well. The literals are split
  // after \xDF because the following e would be read as a hex digit.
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

} // namespace
} // namespace brakmoor
