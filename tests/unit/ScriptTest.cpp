/*
 * Checks how a level's script is loaded from the data file and what its instructions do to the
 * game. The first tests call the variable setter directly; the later ones build a data file in
 * memory, load it, and reach the script through the start of a game or through simulated kills.
 * Effects are read back from the shared game state, and instructions that show a message box are
 * traced by the texts the simulated box records. A game must be loaded and started before kill
 * triggers can be run, because starting the level fills the trigger list and resets the kill
 * count.
 */
#include "game/Script.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::TestProgram;

constexpr std::uint8_t kStart = format::kKindStart, kKill = format::kKindKillTrigger;

// Records of any kind, the game's own and others, for the script's choice of what runs when.
InstructionRec Set(std::uint8_t kind, std::int32_t trigger, std::uint8_t variable,
                   std::int32_t value) {
  // The braces follow the field order of the record: kind, trigger, opcode, variable, value. The
  // opcode is fixed here, so a row states just when the variable is set and to what.
  return InstructionRec{kind, trigger, format::kOpSetVariable, variable, value};
}
// Variable and value stay 0, which leaves the opcode as the one thing that tells two such records
// apart in a test.
InstructionRec Op(std::uint8_t kind, std::int32_t trigger, std::uint8_t opcode) {
  return InstructionRec{kind, trigger, opcode, 0, 0};
}

// One call of the setter and the whole state expected after it. Because every row lists the
// untouched fields too, a variable that also changes a neighbour's field fails its row.
struct VarCase {
  const char *name;
  int variable;
  std::int32_t value;
  // expected state afterwards, starting from MinType 1, MaxType 3, everything else 0/false
  int killCount, minType, maxType, typeCount, lives;
  bool fire, triple, spawn;
};

TEST(SetScriptVar, EachVariableHasExactlyItsEffect) {
  // Numeric variables take the signed 16-bit range: 32767 and -32768 pass, 32768 and -40000 leave
  // the state as it was. Variables 13, 16 and 18 are switches for which any non-zero value counts
  // as on, so 18 accepts 65536 although that would not fit in 16 bits.
  const VarCase cases[] = {
      {"0 no effect", 0, 5, 0, 1, 3, 3, 0, false, false, false},
      {"9 no effect", 9, -70000, 0, 1, 3, 3, 0, false, false, false},
      {"10 no effect", 10, 32767, 0, 1, 3, 3, 0, false, false, false},
      {"10 refuses 32768", 10, 32768, 0, 1, 3, 3, 0, false, false, false},
      {"11 ignored", 11, 1, 0, 1, 3, 3, 0, false, false, false},
      {"12 kill count", 12, 40, 40, 1, 3, 3, 0, false, false, false},
      {"12 refuses 32768", 12, 32768, 0, 1, 3, 3, 0, false, false, false},
      {"12 takes -32768", 12, -32768, -32768, 1, 3, 3, 0, false, false, false},
      {"13 fire on any non-zero", 13, -2, 0, 1, 3, 3, 0, true, false, false},
      {"14 min type recounts", 14, 0, 0, 0, 3, 4, 0, false, false, false},
      {"14 refuses -40000", 14, -40000, 0, 1, 3, 3, 0, false, false, false},
      {"15 max type recounts", 15, 4, 0, 1, 4, 4, 0, false, false, false},
      {"15 equal bounds", 15, 1, 0, 1, 1, 1, 0, false, false, false},
      {"15 refuses 70000", 15, 70000, 0, 1, 3, 3, 0, false, false, false},
      {"16 triple shot", 16, 1, 0, 1, 3, 3, 0, false, true, false},
      {"17 lives of both", 17, 9, 0, 1, 3, 3, 9, false, false, false},
      {"17 refuses 100000", 17, 100000, 0, 1, 3, 3, 0, false, false, false},
      {"18 spawn", 18, 65536, 0, 1, 3, 3, 0, false, false, true},
      {"19 ignored", 19, 1, 0, 1, 3, 3, 0, false, false, false},
      {"255 ignored", 255, 1, 0, 1, 3, 3, 0, false, false, false},
  };
  for (const VarCase &c : cases) {
    TestProgram t;
    GameState &s = t.state();
    // The three values agree with each other: 3 - 1 + 1 = 3 types. A row that moves one bound must
    // recount, for example minimum 0 gives 3 - 0 + 1 = 4, and maximum 1 gives 1 - 1 + 1 = 1.
    s.SpawnRules.MinType = 1;
    s.SpawnRules.MaxType = 3;
    s.SpawnRules.TypeCount = 3;
    // A refused value is raised as a failure, which RunStep catches. Its result is dropped on
    // purpose, since the unchanged state below is what proves the refusal.
    RunStep([&] { t.program.script.SetScriptVar(c.variable, c.value); });
    EXPECT_EQ(s.LevelState.KillCount, c.killCount) << c.name;
    EXPECT_EQ(s.SpawnRules.MinType, c.minType) << c.name;
    EXPECT_EQ(s.SpawnRules.MaxType, c.maxType) << c.name;
    EXPECT_EQ(s.SpawnRules.TypeCount, c.typeCount) << c.name;
    EXPECT_EQ(s.Players[0].Lives, c.lives) << c.name;
    EXPECT_EQ(s.Players[1].Lives, c.lives) << c.name;
    EXPECT_EQ(s.SpawnRules.EnemiesFire, c.fire) << c.name;
    EXPECT_EQ(s.LevelState.TripleShot, c.triple) << c.name;
    EXPECT_EQ(s.LevelState.SpawnEnabled, c.spawn) << c.name;
  }
}

// The count is maximum - minimum + 1 after a change of either bound: 4 - 2 + 1 = 3, then 4 - 4 + 1
// = 1, then 0 - 4 + 1 = -3. A maximum below the minimum is therefore accepted and yields a count
// of zero or less.
TEST(SetScriptVar, TypeCountComesFromBothBoundsInEitherOrder) {
  TestProgram t;
  SpawnRulesRec &r = t.state().SpawnRules;
  t.program.script.SetScriptVar(15, 4);
  t.program.script.SetScriptVar(14, 2);
  EXPECT_EQ(r.TypeCount, 3);
  t.program.script.SetScriptVar(14, 4);
  EXPECT_EQ(r.TypeCount, 1);
  t.program.script.SetScriptVar(15, 0);
  EXPECT_EQ(r.TypeCount, -3);
  // A count that would not fit refuses the change as a whole.
  t.program.script.SetScriptVar(15, 32767);
  // With the maximum at 32767 this minimum would give 32767 + 32768 + 1 = 65536 types. The new
  // bound itself fits in 16 bits, the count does not, so neither is stored: the minimum stays 4
  // and the count 32767 - 4 + 1 = 32764.
  EXPECT_THROW(t.program.script.SetScriptVar(14, -32768), StepFailure);
  EXPECT_EQ(r.MinType, 4);
  EXPECT_EQ(r.TypeCount, 32764);
}

// A data file of the given levels whose level table lies last, behind the lists and one chatter
// rule: the entry of the level after the last lies past the end of the file.
std::vector<std::uint8_t> TableLast(const std::vector<std::vector<InstructionRec>> &levels) {
  std::vector<std::uint8_t> lists, table;
  std::size_t listAt = format::kHeaderSize;
  // Lists and table grow side by side because a table entry needs the position of its list, which
  // is known once the sizes of the lists before it have been added up.
  for (const auto &level : levels) {
    test::PutInt32(table, test::FilePosition(listAt));
    test::PutInt32(table, static_cast<std::int32_t>(level.size()));
    for (const InstructionRec &r : level) {
      test::PutRecord(lists, r);
    }
    listAt += format::kInstructionSize * level.size();
  }
  // After the loop listAt is the offset just behind the last list, which is where the chatter rule
  // goes; the header below places the table one rule size further on.
  const std::int32_t rulePos = test::FilePosition(listAt);
  auto bytes =
      test::Header(std::string(format::kMagic), rulePos + format::kChatterRuleSize, rulePos, 1);
  bytes.insert(bytes.end(), lists.begin(), lists.end());
  // This integer is the whole rule record. Its size must equal kChatterRuleSize, or the table
  // would not start where the header says.
  test::PutInt32(bytes, 99999);
  bytes.insert(bytes.end(), table.begin(), table.end());
  return bytes;
}

TEST(LoadLevelScript, SplitsTheListByKindAndSkipsOtherKinds) {
  TestProgram t(TableLast({
      {Set(kStart, 0, 13, 1), Set(7, 0, 17, 9), Set(kKill, 5, 16, 1), Set(0, 0, 17, 2),
       Op(kStart, 0, 4), Set(255, 1, 17, 3), Op(kKill, 10, 3)},
      {Set(kStart, 0, 17, 4)},
  }));
  t.Load();
  t.state().CurrentLevel = 1;
  Script &script = t.program.script;
  script.LoadLevelScript();
  // Of the seven records the first and fifth are start instructions and the third and seventh are
  // kill triggers; the kinds 7, 0 and 255 are dropped. The order within each list is that of the
  // file.
  ASSERT_EQ(script.StartCount(), 2);
  ASSERT_EQ(script.KillTriggerCount(), 2);
  EXPECT_EQ(script.StartList[0].Variable, 13);
  EXPECT_EQ(script.StartList[1].Opcode, 4);
  EXPECT_EQ(script.KillTriggerList[0].Trigger, 5);
  EXPECT_EQ(script.KillTriggerList[1].Trigger, 10);

  // Loading another level replaces both lists. If it appended, the count would be 3 here.
  t.state().CurrentLevel = 2;
  script.LoadLevelScript();
  ASSERT_EQ(script.StartCount(), 1);
  EXPECT_EQ(script.StartList[0].Value, 4);

  t.state().CurrentLevel = 3; // its entry would lie past the end of the file
  script.LoadLevelScript();
  // A level without an entry ends with empty lists, not with those of level 2, and the file is
  // closed on this path as well.
  EXPECT_EQ(script.StartCount(), 0);
  EXPECT_EQ(script.KillTriggerCount(), 0);
  EXPECT_EQ(t.sim.files.openNow, 0);
}

// The list sets kill count, triple shot and spawning to the opposite of what a level starts with,
// so the expected values can only come from assignments made after the list has run. Lives and
// enemy fire show that the list did run.
TEST(StartLevel, RunsTheStartListThenOverridesKillCountTripleShotAndSpawn) {
  TestProgram t(
      test::DataFile({{Set(kStart, 0, 12, 30), Set(kStart, 0, 16, 1), Set(kStart, 0, 18, 0),
                       Set(kStart, 0, 17, 6), Set(kStart, 0, 13, 1)}}));
  t.Load();
  t.program.game.StartGame("");
  const GameState &s = t.state();
  EXPECT_EQ(s.LevelState.KillCount, 0);
  EXPECT_FALSE(s.LevelState.TripleShot);
  EXPECT_TRUE(s.LevelState.SpawnEnabled);
  EXPECT_EQ(s.Players[0].Lives, 6) << "other variables keep what the start list set";
  EXPECT_TRUE(s.SpawnRules.EnemiesFire);
}

// The value 40000 does not fit in 16 bits and fails its own instruction; the lives of 4 come from
// the next one.
TEST(StartLevel, AFailingStartInstructionIsSkippedAndTheRestRuns) {
  TestProgram t(test::DataFile({{Set(kStart, 0, 17, 40000), Set(kStart, 0, 17, 4)}}));
  t.Load();
  t.program.game.StartGame("");
  EXPECT_EQ(t.state().Players[0].Lives, 4);
}

// Kills one enemy as the enemy rules do: count it, then run the matching kill triggers.
void Kill(TestProgram &t) {
  // The count goes up first because triggers are compared with the current count; the other way
  // round, the first kill would look for trigger 0.
  t.state().LevelState.KillCount += 1;
  t.program.script.RunKillTriggers();
}

// Collects the texts of all boxes shown since the program was made, oldest first, so later checks
// in a test see the earlier messages too.
std::vector<std::string> Messages(const TestProgram &t) {
  std::vector<std::string> out;
  for (const auto &box : t.sim.messageBox.shown) {
    out.push_back(box.text);
  }
  return out;
}

// The list is not sorted by trigger. Kill 1 runs the second entry; kill 2 runs the first, third
// and fourth in that order, giving #2, #1 and the text of opcode 4; kill 3 runs the last.
TEST(KillTriggers, SameTriggerRunsInListOrderAndOpcodesOneAndTwoAreUnknown) {
  TestProgram t(test::DataFile(
      {{Op(kKill, 2, 2), Op(kKill, 1, 1), Op(kKill, 2, 1), Op(kKill, 2, 4), Op(kKill, 3, 9)}}));
  t.Load();
  t.program.game.StartGame("");
  Kill(t);
  EXPECT_EQ(Messages(t), (std::vector<std::string>{"Unknown instruction #1"}));
  Kill(t);
  EXPECT_EQ(Messages(t),
            (std::vector<std::string>{"Unknown instruction #1", "Unknown instruction #2",
                                      "Unknown instruction #1", "Load da l33t boss!!@#!@#"}));
  Kill(t);
  EXPECT_EQ(Messages(t).back(), "Unknown instruction #9");
}

TEST(KillTriggers, ResettingTheKillCountReplaysAndRetargetsWithinThePass) {
  // Kill 2 sets the count back to 0: the later entry for 2 no longer matches in the same pass,
  // and the trigger of kill 1 fires again on the next kill.
  TestProgram t(test::DataFile({{Op(kKill, 1, 1), Set(kKill, 2, 12, 0), Op(kKill, 2, 2)}}));
  t.Load();
  t.program.game.StartGame("");
  Kill(t); // 1: #1
  Kill(t); // 2: count back to 0; the #2 entry no longer matches
  EXPECT_EQ(Messages(t), (std::vector<std::string>{"Unknown instruction #1"}));
  EXPECT_EQ(t.state().LevelState.KillCount, 0);
  Kill(t); // 1 again
  // The total is two boxes: one from the first kill and one from this replay. The entry with
  // opcode 2 has added none.
  EXPECT_EQ(Messages(t).size(), 2u);
  EXPECT_EQ(Messages(t).back(), "Unknown instruction #1");

  // Kill 1 sets the count to 7: the later entry for 7 runs in the same pass, the one for 3 never.
  TestProgram u(test::DataFile({{Set(kKill, 1, 12, 7), Op(kKill, 3, 1), Op(kKill, 7, 2)}}));
  u.Load();
  u.program.game.StartGame("");
  Kill(u);
  EXPECT_EQ(Messages(u), (std::vector<std::string>{"Unknown instruction #2"}));
  EXPECT_EQ(u.state().LevelState.KillCount, 7);
}

TEST(RunInstruction, NextLevelRaisesTheLevelAndNothingIsSentInALocalGame) {
  TestProgram t(test::DataFile({{Op(kKill, 1, 3), Set(kKill, 1, 13, 1)}}));
  t.Load();
  t.program.game.StartGame("");
  t.sckNet().state = TcpSocket::kConnected; // a send would be recorded
  Kill(t);
  // Opcode 3 raises the level from 1 to 2 without ending the pass: the second entry for the same
  // kill still runs and turns enemy fire on.
  EXPECT_EQ(t.state().CurrentLevel, 2);
  EXPECT_TRUE(t.state().SpawnRules.EnemiesFire);
  EXPECT_TRUE(t.sckNet().sent.empty());
}

} // namespace
} // namespace brakmoor
