// Validation: every check reports its own line, and valid sources stay silent.
#include "chatter.h"
#include "test_util.h"

#include <algorithm>
#include <sstream>

namespace levelc::test {
namespace {

// A first level that sets everything a new game needs and never advances; "#!" marks its
// header line when `marked`.
std::string start(bool marked = false) {
  // The text stops inside level 1, so a case can append more triggers, a 'next level' or 'endless'
  // to that same level. It takes up six lines and contributes four instructions, numbers that the
  // expected lines and counts below depend on.
  return std::string("level 1") + (marked ? " #!" : "") +
         "\n  at start:\n    set lives 5\n    set min_type 0\n    set max_type 1\n"
         "    set enemy_fire off\n";
}
// One rule is enough to keep the missing and empty chatter errors out of cases about something
// else. The duplicate rule case repeats exactly this rule.
const std::string kChatter = "chatter\n  forbid 1-1\n";

// A syntax error fails the running test without stopping it, and the checker still runs on what
// was parsed. Only the checker's own diagnostics are returned, so parser messages cannot satisfy
// an expectation.
std::vector<Diagnostic> checkText(const std::string &source) {
  const ParseResult parsed = parseText(source);
  for (const auto &d : parsed.diagnostics)
    ADD_FAILURE() << formatDiagnostic(d);
  return check(parsed.program);
}

std::string listing(const std::vector<Diagnostic> &diags) {
  std::ostringstream out;
  for (const auto &d : diags)
    out << "  " << formatDiagnostic(d) << "\n";
  return out.str();
}

// 1-based number of the line holding the "#!" marker.
int markedLine(const std::string &source) {
  const auto marker = source.find("#!");
  EXPECT_NE(marker, std::string::npos) << "case has no #! marker";
  return 1 + static_cast<int>(std::count(source.begin(), source.begin() + marker, '\n'));
}

// The source needs one "#!" on the line where the diagnostic is expected. The message is matched
// as a substring, so it may be any distinctive piece of the full text.
struct Case {
  const char *name;
  std::string source;
  Severity severity;
  const char *message;
};

std::string repeat(const std::string &line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += line;
  return out;
}

// A case passes when at least one diagnostic has the marked line, the severity and the text
// together. Additional diagnostics do not fail it, so a source may trigger other checks as well;
// silence is tested separately below.
TEST(Checker, EachProblemIsReportedAtItsLine) {
  constexpr auto E = Severity::Error;
  constexpr auto W = Severity::Warning;
  // 32768 rules is one more than the limit of 32767. The codes run from 700000 to 732767 without
  // repeats, so the size of the table is what is tested and not duplicates.
  std::string tooManyRules = "chatter #!\n";
  for (int i = 0; i < 32768; ++i)
    tooManyRules += "  forbid code " + std::to_string(700000 + i) + "\n";

  // Type bounds begin at 0 and carry over between levels. start() leaves 0 and 1, so min_type 3 in
  // level 2 is merely reversed, a warning, while bounds 7 and 1 are reported as 2..7, an error.
  // The instruction total is 32768 repeats plus the four from start(), giving 32772. Chatter steps
  // count from 0, the opening line, so the history 1-1-2 leads to step 3. The dead end cases must
  // forbid every line of a step: five at step 1 and six at step 3.
  const Case cases[] = {
      // Enemy types, played through the campaign.
      {"type above 4",
       "level 1 #!\n  at start:\n    set lives 5\n    set min_type 0\n"
       "    set max_type 5\n    set enemy_fire off\n  endless\n" +
           kChatter,
       E, "level 1 draws enemy types 0..5, outside the types 0..4"},
      {"types carried from a kill trigger",
       start() +
           "  after 5 kills: set max_type 6\n  after 10 kills: next level\nlevel 2 #!\n"
           "  endless\n" +
           kChatter,
       E, "level 2 draws enemy types 0..6"},
      {"types on the first game start at 0",
       "level 1 #!\n  at start:\n    set lives 5\n    set max_type -1\n    set enemy_fire off\n"
       "  endless\n" +
           kChatter,
       W, "min_type 0 (game start), max_type -1"},
      {"reversed bounds",
       start() + "level 2 #!\n  at start:\n    set min_type 3\n  endless\n" + kChatter, W,
       "min_type above max_type"},
      {"types after the last level",
       start(true) +
           "  after 5 kills: set min_type 7\n"
           "  after 10 kills: next level\n" +
           kChatter,
       E, "level 2 (after the last level, with no instructions) draws enemy types 2..7"},
      {"type set after the advance",
       start() + "  after 10 kills: next level\n  after 20 kills: set max_type 9 #!\n" + kChatter,
       W, "max_type 9 is not an enemy type"},
      // 16-bit variables.
      {"lives beyond 16 bits", start() + "  at start: set lives 40000 #!\n  endless\n" + kChatter,
       E, "lives value 40000 does not fit in 16 bits"},
      {"var 10 beyond 16 bits",
       start() + "  at start: set var 10 -32769 #!\n  endless\n" + kChatter, E,
       "var 10 value -32769 does not fit in 16 bits"},
      {"kill_count beyond 16 bits",
       start() + "  after 5 kills: set kill_count 32768 #!\n  endless\n" + kChatter, E,
       "kill_count value 32768"},
      {"min_type beyond 16 bits",
       start() + "  after 5 kills: set min_type 99999 #!\n  endless\n" + kChatter, E,
       "min_type value 99999"},
      // Counts.
      {"too many instructions",
       start(true) + repeat("  after 1 kill: set var 0 0\n", 32768) + "  endless\n" + kChatter, E,
       "has 32772 instructions; the game reads at most 32767"},
      {"too many chatter rules", start() + "  endless\n" + tooManyRules, E,
       "holds 32768 rules; the game reads at most 32767"},
      // Chatter.
      {"no chatter block", start(true) + "  endless\n", E, "no chatter block"},
      {"empty chatter block", start() + "  endless\nchatter #!\n", E, "holds no rules"},
      {"rule 0", start() + "  endless\nchatter\n  forbid 1-1\n  forbid code 0 #!\n", E,
       "rule 0 forbids every opening line"},
      {"every opener forbidden",
       start() + "  endless\nchatter #!\n  forbid 1\n  forbid 2\n  forbid 3\n  forbid 4\n", E,
       "the rules forbid every opening line"},
      {"dead end by full codes",
       start() + "  endless\nchatter #!\n" +
           "  forbid 2-1\n  forbid 2-2\n  forbid 2-3\n"
           "  forbid 2-4\n  forbid 2-5\n",
       E, "after lines 2 no line is allowed at step 1"},
      {"dead end by pair rules",
       start() +
           "  endless\nchatter #!\n  forbid 1 after 2 at step 3\n  forbid 2 after 2 at step 3\n"
           "  forbid 3 after 2 at step 3\n  forbid 4 after 2 at step 3\n"
           "  forbid 5 after 2 at step 3\n  forbid 6 after 2 at step 3\n",
       E, "after lines 1-1-2 no line is allowed at step 3"},
      {"pair rule for a missing line",
       start() + "  endless\n" + kChatter + "  forbid 6 after 1 at step 1 #!\n", W,
       "never matches"},
      {"sequence with a missing line",
       start() + "  endless\n" + kChatter + "  forbid 1-1-1-1-6 #!\n", W, "never matches"},
      {"pair rule for a missing step",
       start() + "  endless\n" + kChatter + "  forbid 1 after 1 at step 5 #!\n", W,
       "never matches"},
      {"duplicate rule", start() + "  endless\n" + kChatter + "  forbid 1-1 #!\n", W,
       "duplicate rule (first at test.lvl:"},
      // Kill triggers.
      {"kill trigger 0", start() + "  after 0 kills: boss #!\n  endless\n" + kChatter, E,
       "kill trigger 0 never fires"},
      {"kill trigger 501", start() + "  after 501 kills: next level #!\n  endless\n" + kChatter, E,
       "kill trigger 501 never fires"},
      // Advancing.
      {"level that blocks the rest", start(true) + "level 2\n  endless\n" + kChatter, W,
       "level 1 never advances (no 'next level' that can run), so the levels after it"},
      {"last level without endless", start(true) + kChatter, W, "mark it 'endless'"},
      {"unreachable next level", start(true) + "  after 600 kills: next level\n" + kChatter, W,
       "level 1 never advances"},
      {"endless level that advances",
       start(true) + "  after 10 kills: next level\n  endless\n" + kChatter, W,
       "marked endless but has a 'next level'"},
      {"two advances",
       start(true) + "  after 10 kills: next level\n  after 20 kills: next level\n" + kChatter, W,
       "has 2 'next level' instructions"},
      // Instructions.
      {"start triple shot", start() + "  at start: set triple_shot on #!\n  endless\n" + kChatter,
       W, "'set triple_shot' at start has no lasting effect"},
      {"start kill count", start() + "  at start: set kill_count 5 #!\n  endless\n" + kChatter, W,
       "'set kill_count' at start"},
      {"start spawn", start() + "  at start: set spawn off #!\n  endless\n" + kChatter, W,
       "'set spawn' at start"},
      {"unknown opcode", start() + "  after 3 kills: opcode 7 #!\n  endless\n" + kChatter, E,
       "unknown opcode 7 (the game reports \"Unknown instruction #7\")"},
      {"unknown kind", start() + "  kind 13 trigger 0: boss #!\n  endless\n" + kChatter, W,
       "the game skips records of kind 13"},
      {"level 1 without lives",
       "level 1 #!\n  at start:\n    set min_type 0\n    set max_type 0\n  endless\n" + kChatter, W,
       "level 1 does not set lives, enemy_fire at start"},
      {"no lives", start() + "  at start: set lives 0 #!\n  endless\n" + kChatter, W,
       "lives 0 leaves the players without ships"},
      {"raw list entry", start() + "  endless\nlevel 2 list at 40 count 3 #!\n" + kChatter, E,
       "explicit list count"},
      {"list position 0", start() + "  endless\nlevel 2 list at 0 #!\n  endless\n" + kChatter, E,
       "level 2 list position must be at least 1"},
      {"raw chatter", start() + "  endless\nchatter at 30 count 2 #!\n", E,
       "chatter table with an explicit count"},
      {"no levels", "chatter #!\n  forbid 1\n", E, "no levels"},
  };
  for (const Case &c : cases) {
    // Names the case in any failure below, since all cases share the same assertions.
    SCOPED_TRACE(c.name);
    const auto diags = checkText(c.source);
    const int line = markedLine(c.source);
    // All three conditions must hold for the same diagnostic; a right message on a wrong line does
    // not count.
    const bool found = std::any_of(diags.begin(), diags.end(), [&](const Diagnostic &d) {
      return d.loc.line == line && d.severity == c.severity &&
             d.message.find(c.message) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected at line " << line << ": " << c.message << "\ngot:\n"
                       << listing(diags);
  }
}

TEST(Checker, ValidSourcesGiveNoDiagnostics) {
  // These sit close to the error cases above. Raising min_type to 3 while max_type is still 1
  // crosses the bounds only until the next instruction sets 4. Trigger 551 is beyond the range
  // accepted on its own, but an earlier instruction moves kill_count to 550, so the next kill
  // reaches it. Forbidding all five continuations of 1-1 is no dead end, because 1-1 is forbidden
  // itself and that history never arises. Values such as 99999 are fine for var 11 and var 200,
  // unlike for the 16-bit variables.
  const std::pair<const char *, std::string> cases[] = {
      {"smallest campaign", start() + "  endless\n" + kChatter},
      {"ignored variables take any value",
       start() + "  at start:\n    set var 11 99999\n    set var 200 -5\n  endless\n" + kChatter},
      {"bounds may cross while the start instructions run",
       start() +
           "  after 10 kills: next level\nlevel 2\n  at start:\n    set min_type 3\n"
           "    set max_type 4\n  endless\n" +
           kChatter},
      {"any kill trigger once the level sets kill_count",
       start() +
           "  after 5 kills: set kill_count 550\n  after 551 kills: next level\n"
           "level 2\n  endless\n" +
           kChatter},
      {"dead ends behind forbidden lines do not count",
       start() + "  endless\nchatter\n  forbid 1-1\n  forbid 1-1-1\n  forbid 1-1-2\n"
                 "  forbid 1-1-3\n  forbid 1-1-4\n  forbid 1-1-5\n"},
      {"the campaign", campaignText()},
      {"the example in docs/levels.md", docsExample()},
  };
  for (const auto &[name, source] : cases) {
    SCOPED_TRACE(name);
    const auto diags = checkText(source);
    EXPECT_TRUE(diags.empty()) << listing(diags);
  }
}

TEST(Checker, ChatterDeadEndSearchCoversEveryHistory) {
  // Allowed everywhere except after the single history 4-5-5-6, where every closing line is
  // forbidden by pair rules that only bite after line 6 of step 3.
  std::vector<std::int32_t> rules;
  for (int line = 1; line <= 5; ++line)
    rules.push_back(static_cast<std::int32_t>(pairCode(line, 6, 4)));
  const auto deadEnd = findChatterDeadEnd(rules);
  // Must stop the test here on failure, since the lines below dereference the result.
  ASSERT_TRUE(deadEnd.has_value());
  // Four lines fill steps 0 to 3, which leaves step 4 as the one with no choice. Only the length
  // and the last line are checked, so the search may return any history that ends in 6.
  ASSERT_EQ(deadEnd->size(), 4u);
  EXPECT_EQ(deadEnd->back(), 6);

  // Forbidding line 6 at step 3 for every earlier history removes that dead end.
  for (int previous = 1; previous <= 5; ++previous)
    rules.push_back(static_cast<std::int32_t>(pairCode(6, previous, 3)));
  EXPECT_FALSE(findChatterDeadEnd(rules).has_value());
}

} // namespace
} // namespace levelc::test
