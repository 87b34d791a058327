/*
 * Runs conversations, by game ticks or by direct calls, and checks which lines are played, which
 * code they add up to and how rules block them. A ChatterGame builds a game around a data file
 * holding the rules under test and a fixed seed; Converse starts a conversation and ticks until it
 * ends, and Lines turns the played sounds back into line ids. OnlyLines makes rules that leave one
 * way through, so picks can be forced whatever the random numbers are. The last test covers how
 * the rules get from the file into Chatter.
 */
#include "audio/Chatter.h"
#include "game/Game.h"
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

// Lines to choose from at each of the five steps, 25 in all. With steps counted from 0, pick p of
// step s has sound id 10 * s + p, so pick 3 at step 1 is sound 13.
constexpr std::array<int, 5> kChoices{4, 5, 5, 6, 5};
constexpr int kLineEvery = 11; // ticks between two calls of NextChatterLine

// A running game with the given chatter rules in its data file and nothing else in play, so that
// its tick draws no random number of its own.
struct ChatterGame : test::Scene {
  explicit ChatterGame(const std::vector<std::int32_t> &rules, std::uint32_t seed = 1)
      : Scene({}, test::DataFile({{}}, rules)) {
    program.random.Seed(seed);
  }
  Chatter &chatter() { return program.chatter; }

  // One real game tick: it counts the sound gate down and every 11th tick offers a line.
  void Tick() {
    ++tick;
    Scene::Tick();
  }
  // Starts a conversation and ticks until it ends (or a generous limit).
  void Converse() {
    chatter().StartChatter();
    for (int i = 0; i < 20000 && chatter().Active; ++i) {
      Tick();
    }
  }
  // The sound ids played so far.
  std::vector<int> Lines() const {
    std::map<std::string, int> ids;
    for (int id = Sound::kFirstId; id <= Sound::kLastId; ++id) {
      ids[program.sound.SoundTable[id].Path] = id;
    }
    std::vector<int> out;
    for (const std::string &path : sim.soundOutput.played) {
      out.push_back(ids.count(path) != 0 ? ids.at(path) : -1);
    }
    return out;
  }
  int tick = 0;
};

// Rules that leave exactly one allowed line at each step: the given picks.
std::vector<std::int32_t> OnlyLines(const std::array<int, 5> &picks) {
  // A full code holds the picks as decimal digits, the first pick in the units place. For picks 2,
  // 3, 1, 6, 4 the first step adds rules 1, 3 and 4; prefix is then 2, so the second adds 12, 22,
  // 42 and 52 and leaves 32 free, and the conversation ends at code 46132. No digit is 0, so these
  // rules cannot be mistaken for pair codes, which end in 00.
  std::vector<std::int32_t> rules;
  std::int32_t prefix = 0, power = 1;
  for (std::size_t s = 0; s < picks.size(); ++s) {
    for (int p = 1; p <= kChoices[s]; ++p) {
      if (p != picks[s]) {
        rules.push_back(prefix + p * power);
      }
    }
    prefix += picks[s] * power;
    power *= 10;
  }
  return rules;
}

TEST(Chatter, ForcedPicksGiveTheirCodeAndLines) {
  struct Case {
    std::array<int, 5> picks;
    std::int32_t code;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {{1, 1, 1, 1, 1}, 11111, {1, 11, 21, 31, 41}},
      {{4, 5, 5, 6, 5}, 56554, {4, 15, 25, 36, 45}},
      {{2, 3, 1, 6, 4}, 46132, {2, 13, 21, 36, 44}},
  };
  for (const Case &c : cases) {
    ChatterGame t(OnlyLines(c.picks));
    t.Converse();
    EXPECT_FALSE(t.chatter().Active) << c.code;
    EXPECT_EQ(t.chatter().Step, 5) << c.code;
    EXPECT_EQ(t.chatter().Code, c.code) << c.code;
    EXPECT_EQ(t.chatter().LastPick, c.picks[4]) << c.code;
    EXPECT_EQ(t.Lines(), c.lines) << c.code;
  }
}

// A conversation's lines are five, one from each step in order, and add up to its code.
void ExpectWellFormed(const std::vector<int> &lines, const Chatter &chatter, std::uint32_t seed) {
  // ASSERT leaves this helper but not the test that called it, so callers that index into lines
  // check the size again.
  ASSERT_EQ(lines.size(), 5u) << "seed " << seed;
  std::int32_t code = 0, power = 1;
  for (std::size_t s = 0; s < lines.size(); ++s) {
    const int pick = lines[s] - 10 * static_cast<int>(s);
    EXPECT_TRUE(pick >= 1 && pick <= kChoices[s]) << "seed " << seed << " line " << lines[s];
    code += pick * power;
    power *= 10;
  }
  EXPECT_EQ(chatter.Code, code) << "seed " << seed;
  EXPECT_FALSE(chatter.Active) << "seed " << seed;
}

TEST(Chatter, RulesForbidTheirCombinationInEverySeededConversation) {
  using Lines = std::vector<int>;
  struct Case {
    const char *name;
    std::int32_t rule;
    std::function<bool(const Lines &)> forbidden;
  };
  // A pair rule reads as pick, previous pick, step and 00: 23100 is pick 2 after pick 3 at step 1.
  const Case cases[] = {
      {"full code 2: no opening with line 2", 2, [](const Lines &l) { return l[0] == 2; }},
      {"full code 321: no opening 1, 2, 3", 321,
       [](const Lines &l) { return l[0] == 1 && l[1] == 12 && l[2] == 23; }},
      {"pair 23100: no line 2 at step 1 after line 3", 23100,
       [](const Lines &l) { return l[0] == 3 && l[1] == 12; }},
      {"pair 45400: no line 4 at step 4 after line 5", 45400,
       [](const Lines &l) { return l[3] == 35 && l[4] == 44; }},
  };
  constexpr std::uint32_t kSeeds = 400;

  // Without the rules every combination turns up in these seeds, and so does every line.
  std::vector<Lines> free;
  std::set<int> heard;
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    // 99999 would need a pick of 9, which no step offers, so this rule blocks nothing.
    ChatterGame t({99999}, seed);
    t.Converse();
    free.push_back(t.Lines());
    ExpectWellFormed(free.back(), t.chatter(), seed);
    heard.insert(free.back().begin(), free.back().end());
  }
  EXPECT_EQ(heard.size(), 25u);
  for (const Case &c : cases) {
    // A forbidden combination that no free conversation shows would let the checks with the rule
    // pass without proving anything.
    int occurrences = 0;
    for (const Lines &l : free) {
      occurrences += l.size() == 5 && c.forbidden(l) ? 1 : 0;
    }
    EXPECT_GT(occurrences, 0) << c.name << ": the seeds never try it";
  }

  for (const Case &c : cases) {
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
      ChatterGame t({99999, c.rule}, seed);
      t.Converse();
      const Lines lines = t.Lines();
      ExpectWellFormed(lines, t.chatter(), seed);
      if (lines.size() == 5) {
        EXPECT_FALSE(c.forbidden(lines)) << c.name << ", seed " << seed;
      }
    }
  }
}

TEST(Chatter, WaitsAtItsStepWhileTheGateIsBusy) {
  ChatterGame t(OnlyLines({3, 1, 1, 1, 1}));
  // Sound 55 closes the gate before the conversation starts. Offers come in ticks 11, 22 and so
  // on: the 13th, in tick 143, is one tick too early, and the 14th, in tick 154, gets through.
  ASSERT_EQ(t.program.sound.PlaySoundId(55, false), -1); // 7194 ms: open again in tick 144
  t.chatter().LastPick = 4;
  t.chatter().StartChatter();
  int firstLineTick = 0;
  while (t.tick < 1000 && firstLineTick == 0) {
    t.Tick();
    if (t.tick < 144 && t.tick % kLineEvery == 0) {
      EXPECT_EQ(t.chatter().Step, 0) << t.tick;
      EXPECT_EQ(t.chatter().Code, 0) << t.tick;
      EXPECT_EQ(t.chatter().LastPick, 4) << t.tick;
      EXPECT_TRUE(t.chatter().Active) << t.tick;
    }
    if (t.sim.soundOutput.played.size() == 2) {
      firstLineTick = t.tick;
    }
  }
  EXPECT_EQ(firstLineTick, 154); // the first 11th tick with the gate open
  EXPECT_EQ(t.Lines(), (std::vector<int>{55, 3}));
  EXPECT_EQ(t.chatter().Step, 1);
  EXPECT_EQ(t.chatter().Code, 3);
  EXPECT_EQ(t.chatter().LastPick, 3);
}

TEST(Chatter, StartWhileRunningIsIgnoredAndARestartKeepsTheLastPick) {
  ChatterGame t(OnlyLines({2, 1, 1, 1, 3}));
  t.chatter().StartChatter();
  t.chatter().NextChatterLine();
  ASSERT_EQ(t.chatter().Step, 1);
  t.chatter().StartChatter();
  EXPECT_EQ(t.chatter().Step, 1);
  EXPECT_EQ(t.chatter().Code, 2);

  // No ticks run in this test, so nothing counts the gate down; it is opened by hand before each
  // further line.
  t.program.sound.SoundBusyMs = 0;
  for (int i = 0; i < 4; ++i) {
    t.chatter().NextChatterLine();
    t.program.sound.SoundBusyMs = 0;
  }
  ASSERT_FALSE(t.chatter().Active);
  // The gate is open here, so it is the ended conversation that keeps this call silent.
  t.chatter().NextChatterLine(); // an ended conversation plays nothing more
  EXPECT_EQ(t.sim.soundOutput.played.size(), 5u);

  t.chatter().StartChatter();
  EXPECT_TRUE(t.chatter().Active);
  EXPECT_EQ(t.chatter().Step, 0);
  EXPECT_EQ(t.chatter().Code, 0);
  EXPECT_EQ(t.chatter().LastPick, 3);
}

TEST(Chatter, ANewGameDoesNotEndTheConversation) {
  ChatterGame t(OnlyLines({1, 2, 1, 1, 1}));
  t.chatter().StartChatter();
  t.chatter().NextChatterLine();
  t.program.sound.SoundBusyMs = 0;
  t.chatter().NextChatterLine();
  ASSERT_EQ(t.chatter().Step, 2);
  t.program.game.StartGame("");
  EXPECT_TRUE(t.chatter().Active);
  EXPECT_EQ(t.chatter().Step, 2);
  EXPECT_EQ(t.chatter().Code, 21);
  EXPECT_EQ(t.chatter().LastPick, 2);
  EXPECT_EQ(t.chatter().Choices[3], 6);
}

TEST(Chatter, ARuleTableWithNoWayOnEndsTheConversationAfterTheDrawLimit) {
  // Six picks times five possible previous ones give 30 rules; 12300, for instance, blocks pick 1
  // at step 3 after pick 2.
  std::vector<std::int32_t> noFourthLine; // pair codes: no line at step 3 after any line
  for (int p = 1; p <= 6; ++p) {
    for (int q = 1; q <= 5; ++q) {
      noFourthLine.push_back(p * 10000 + q * 1000 + 300);
    }
  }
  struct Case {
    const char *name;
    std::vector<std::int32_t> rules;
    int linesPlayed;
  };
  // In the third case 2, 3 and 4 force opening 1, then 21 to 51 force pick 1 again, and 111 to 511
  // block all five picks after code 11, so the conversation stops with two lines.
  const Case cases[] = {
      {"rule 0 forbids every opening", {0}, 0},
      {"every opening forbidden", {1, 2, 3, 4}, 0},
      {"no third line after 1, 1", {2, 3, 4, 21, 31, 41, 51, 111, 211, 311, 411, 511}, 2},
      {"no fourth line at all", noFourthLine, 3},
  };
  for (const Case &c : cases) {
    ChatterGame t(c.rules);
    t.Converse();
    EXPECT_FALSE(t.chatter().Active) << c.name;
    EXPECT_EQ(t.chatter().Step, c.linesPlayed) << c.name;
    EXPECT_EQ(t.Lines().size(), static_cast<std::size_t>(c.linesPlayed)) << c.name;
    // Well under Converse's own limit of 20000 ticks, so it was the chatter that ended the
    // conversation.
    EXPECT_LT(t.tick, 200) << c.name;
  }

  // The give-up call spends exactly the bound's draws.
  ChatterGame t({0});
  t.chatter().StartChatter();
  // Copied after StartChatter, so a draw made there would not count against the bound. If the next
  // numbers agree at the end, both generators have moved equally far.
  Random expected = t.program.random;
  t.chatter().NextChatterLine();
  for (int i = 0; i < Chatter::kMaxDraws; ++i) {
    expected.Rnd();
  }
  EXPECT_EQ(t.program.random.Rnd(), expected.Rnd());
}

std::vector<std::uint8_t> WithRuleCount(std::vector<std::uint8_t> bytes, std::int32_t count) {
  std::vector<std::uint8_t> le;
  test::PutInt32(le, count);
  // The count is the last of the header's four 32-bit fields: 7 magic bytes and three fields of 4
  // put it at offset 19. bytes must hold the whole 23-byte header, or the copy runs past its end.
  std::copy(le.begin(), le.end(), bytes.begin() + 19);
  return bytes;
}

TEST(LoadChatterRules, ReplacesTheRulesWithWhatTheFileSoundlyHolds) {
  std::vector<std::int32_t> many(40000);
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i] = static_cast<std::int32_t>(i) + 100000;
  }
  const std::vector<std::int32_t> firstAllowed(many.begin(), many.begin() + 32767);
  struct Case {
    const char *name;
    std::vector<std::uint8_t> file;
    bool unreadableAtStart;
    std::vector<std::int32_t> expected;
  };
  const Case cases[] = {
      {"values as written", test::DataFile({{}}, {23100, -7, 5}), false, {23100, -7, 5}},
      {"count 0: no rules", WithRuleCount(test::DataFile({{}}, {23100}), 0), false, {}},
      {"negative count: no rules", WithRuleCount(test::DataFile({{}}, {23100}), -3), false, {}},
      {"count past the file: whole values only",
       WithRuleCount(test::DataFile({{}}, {8, 9}), 2000000000),
       false,
       {8, 9}},
      {"count above 32767: the first 32767", test::DataFile({{}}, many), false, firstAllowed},
      {"unreadable at game start: no rules", test::DataFile({{}}, {23100}), true, {}},
  };
  for (const Case &c : cases) {
    test::TestProgram t(c.file);
    t.Load();
    if (c.unreadableAtStart) {
      t.sim.files.unreadable.insert(t.sim.files.folder + "\\arcade.dat");
    }
    // Old rules are put in first, so a load that left them in place or appended to them would
    // show.
    t.program.chatter.ChatterRules = {1, 2, 3};
    t.program.chatter.LoadChatterRules();
    EXPECT_EQ(t.program.chatter.ChatterRules, c.expected) << c.name;
    EXPECT_EQ(t.sim.files.openNow, 0) << c.name;
  }
}

} // namespace
} // namespace brakmoor
