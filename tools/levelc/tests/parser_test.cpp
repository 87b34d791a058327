// Syntax of the level language.
#include "test_util.h"

namespace levelc::test {
namespace {

TEST(Parser, TriggerLinesApplyToFollowingInstructions) {
  const ParseResult parsed = parseText(R"(level 1
  at start:
    set lives 3
    boss      # still at start
  after 7 kills: set triple_shot on
    next level # after 7 kills as well
  kind 20 trigger 4:
    opcode 9 value 5
level 2
)");
  ASSERT_TRUE(parsed.diagnostics.empty());
  const auto &list = parsed.program.levels.at(0).instructions;
  ASSERT_EQ(list.size(), 5u);
  const std::vector<std::pair<int, int>> triggers = {{11, 0}, {11, 0}, {12, 7}, {12, 7}, {20, 4}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].kind, triggers[i].first) << i;
    EXPECT_EQ(list[i].trigger, triggers[i].second) << i;
  }
  EXPECT_EQ(list[3].opcode, kOpNextLevel);
  EXPECT_EQ(list[4].opcode, 9);
  EXPECT_EQ(list[4].value, 5);
  EXPECT_EQ(list[4].loc.line, 8);
  EXPECT_EQ(parsed.program.levels.size(), 2u);
}

// A sequence puts its first line in the lowest decimal digit: 4-5-5-6-5 becomes 4 + 50 + 500 +
// 6000 + 50000 = 56554. The "after" form is line * 10000 + previous * 1000 + step * 100, so 4
// after 2 at step 1 is 42100. "forbid code" takes the number as it stands, negative or not.
TEST(Parser, ChatterRuleForms) {
  const ParseResult parsed = parseText(R"(chatter
  forbid 3
  forbid 1-3-2
  forbid 4-5-5-6-5
  forbid 4 after 2 at step 1
  forbid 12 after 9 at step 9
  forbid code -17
)");
  ASSERT_TRUE(parsed.diagnostics.empty());
  std::vector<std::int32_t> codes;
  for (const auto &rule : parsed.program.chatter->rules)
    codes.push_back(rule.code);
  EXPECT_EQ(codes, (std::vector<std::int32_t>{3, 231, 56554, 42100, 129900, -17}));
}

// Sources may be split over several files; blocks run on across file boundaries.
TEST(Parser, SourcesAreReadAsOneText) {
  const std::array<SourceText, 2> sources{{
      {"a.lvl", "level 1\n  at start:\n"},
      {"b.lvl", "    set lives 2\n\n  bogus\n"},
  }};
  const ParseResult parsed = parse(sources);
  ASSERT_EQ(parsed.diagnostics.size(), 1u);
  EXPECT_EQ(formatDiagnostic(parsed.diagnostics[0]), "b.lvl:3: error: unknown statement 'bogus'");
  // The later error must not remove the instruction that was already read.
  ASSERT_EQ(parsed.program.levels.at(0).instructions.size(), 1u);
  EXPECT_EQ(parsed.program.levels[0].instructions[0].loc.file, "b.lvl");
}

// Each source holds one mistake and must give exactly one diagnostic, so an error may not set off
// others further down.
TEST(Parser, SyntaxErrorsNameTheLine) {
  struct Case {
    const char *source;
    int line;
    const char *message;
  };
  const Case cases[] = {
      {"level 1\n  jump\n", 2, "unknown statement 'jump'"},
      {"level 2\n", 1, "expected level 1, found level 2"},
      {"level 1\nlevel 1\n", 2, "expected level 2"},
      {"level 0\n", 1, "level number 0 is outside"},
      {"set lives 3\n", 1, "outside a level block"},
      {"level 1\n  set lives 3\n", 2, "without a trigger"},
      {"level 1\n  at start: set speed 3\n", 2, "unknown variable 'speed'"},
      {"level 1\n  at start: set var 256 1\n", 2, "variable number 256 is outside 0..255"},
      {"level 1\n  at start: set lives 2147483648\n", 2, "value 2147483648 is outside"},
      {"level 1\n  at start: set lives many\n", 2, "expected value, found 'many'"},
      {"level 1\n  after 10 kills next level\n", 2, "expected ':'"},
      {"level 1\n  after ten kills: boss\n", 2, "expected kill count"},
      {"level 1\n  at start: next\n", 2, "expected 'level'"},
      {"level 1\n  at start: boss now\n", 2, "unexpected 'now'"},
      {"level 1\n  kind 300 trigger 0: boss\n", 2, "kind 300 is outside 0..255"},
      {"level 1 list at 40 count 2\n  at start: boss\n", 2, "explicit list count"},
      {"endless\n", 1, "'endless' outside a level block"},
      {"forbid 1\n", 1, "outside the chatter block"},
      {"chatter\n  forbid 1-7-0\n", 2, "expected a line sequence"},
      {"chatter\n  forbid 1-2-3-4-5-1\n", 2, "only 5 lines"},
      {"chatter\n  forbid 1 after 10 at step 1\n", 2, "previous line 10 is outside 1..9"},
      {"chatter\n  forbid 1 after 1 at 2\n", 2, "expected 'step'"},
      {"chatter\nchatter\n", 2, "second 'chatter' block"},
      {"reserved 1\nreserved 2\n", 2, "given twice"},
      {"\nbytes at 30: 0g\n", 2, "two hex digits"},
      {"bytes at 30:\n", 1, "at least one byte"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    const ParseResult parsed = parseText(c.source);
    // Fatal on purpose, since the checks below index the first diagnostic.
    ASSERT_EQ(parsed.diagnostics.size(), 1u);
    EXPECT_EQ(parsed.diagnostics[0].loc.line, c.line);
    EXPECT_NE(parsed.diagnostics[0].message.find(c.message), std::string::npos)
        << parsed.diagnostics[0].message;
  }
}

// A broken level header drops its block instead of piling follow-up errors on the level before.
TEST(Parser, BadLevelHeaderSkipsItsBlock) {
  const ParseResult parsed = parseText(
      "level 1\n  at start: boss\nlevel 3\n  at start: boss\nlevel 2\n  at start: boss\n");
  ASSERT_EQ(parsed.diagnostics.size(), 1u);
  EXPECT_EQ(parsed.diagnostics[0].loc.line, 3);
  ASSERT_EQ(parsed.program.levels.size(), 2u);
  // A count of 2 here would mean that the skipped block's boss had been added to level 1.
  EXPECT_EQ(parsed.program.levels[0].instructions.size(), 1u);
  EXPECT_EQ(parsed.program.levels[1].instructions.size(), 1u);
}

} // namespace
} // namespace levelc::test
