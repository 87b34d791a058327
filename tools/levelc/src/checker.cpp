/*
 * Inspects a level program and returns a list of errors and warnings without changing the program.
 * run goes from local to global: each level with its instructions, then the values level 1 has to
 * set, then a simulation of the enemy type range across the levels, and last the chatter rules.
 * The passes share only the program and the diagnostics list, which keeps messages in the order
 * they were found. Whether a 'next level' can run is decided by setsKillCount and runs, which
 * levelAdvances uses too.
 */
#include "checker.h"

#include "chatter.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace levelc {
namespace {

bool setsKillCount(const Level &level) {
  return std::any_of(level.instructions.begin(), level.instructions.end(), [](const auto &in) {
    return (in.kind == kKindStart || in.kind == kKindKillTrigger) && in.opcode == kOpSetVariable &&
           in.variable == kVarKillCount;
  });
}

// `killCountSet`: the level sets kill_count, so any kill trigger may be reached.
bool runs(const Instruction &in, bool killCountSet) {
  if (in.kind == kKindStart)
    return true;
  if (in.kind != kKindKillTrigger)
    return false;
  return (in.trigger >= 1 && in.trigger <= kMaxEnemiesPerLevel) || killCountSet;
}

std::string levelName(const Level &level) { return "level " + std::to_string(level.number); }

std::string variableName(std::uint8_t id) {
  const VariableName *var = findVariable(id);
  return var ? std::string(var->name) : "var " + std::to_string(id);
}

// Holds a reference to the program, and checkEnemyTypes and checkChatter keep pointers into it
// while they work, so the program must outlive the checker and stay unchanged. run moves the
// diagnostics out, so one Checker serves one run.
class Checker {
public:
  explicit Checker(const Program &p) : p_(p) {}

  std::vector<Diagnostic> run() {
    if (p_.levels.empty())
      error(p_.origin, "no levels");
    if (p_.tablePos && *p_.tablePos < 1)
      error(p_.tableLoc, "level table position must be at least 1");
    for (std::size_t i = 0; i < p_.levels.size(); ++i)
      checkLevel(p_.levels[i], i + 1 == p_.levels.size());
    checkFirstLevel();
    checkEnemyTypes();
    checkChatter();
    return std::move(diags_);
  }

private:
  void error(const SourceLoc &loc, std::string message) {
    diags_.push_back({Severity::Error, loc, std::move(message)});
  }
  void warning(const SourceLoc &loc, std::string message) {
    diags_.push_back({Severity::Warning, loc, std::move(message)});
  }

  void checkLevel(const Level &level, bool last) {
    const std::string name = levelName(level);
    if (level.rawCount) {
      error(level.loc, name + " has an explicit list count, which cannot be checked "
                              "(build dumped files with --no-check)");
      return;
    }
    if (level.listPos && *level.listPos < 1)
      error(level.loc, name + " list position must be at least 1");
    if (static_cast<std::int64_t>(level.instructions.size()) > kMaxCount)
      error(level.loc, name + " has " + std::to_string(level.instructions.size()) +
                           " instructions; the game reads at most " + std::to_string(kMaxCount));

    const bool killCountSet = setsKillCount(level);
    for (const Instruction &in : level.instructions)
      checkInstruction(in, killCountSet);

    const auto advances = std::count_if(
        level.instructions.begin(), level.instructions.end(),
        [&](const Instruction &in) { return in.opcode == kOpNextLevel && runs(in, killCountSet); });
    // The order of the tests matters: a level before the last gets the first warning even when
    // marked endless, since it cuts off the levels after it. Only on the last level does 'endless'
    // silence the message.
    if (advances == 0 && !last)
      warning(level.loc, name + " never advances (no 'next level' that can run), so the levels "
                                "after it are never reached");
    else if (advances == 0 && !level.endless)
      warning(level.loc, name + " never advances (no 'next level' that can run); mark it "
                                "'endless' if that is intended");
    if (advances > 0 && level.endless)
      warning(level.loc, name + " is marked endless but has a 'next level'");
    if (advances > 1)
      warning(level.loc, name + " has " + std::to_string(advances) +
                             " 'next level' instructions; each one that runs moves one level on");
  }

  void checkInstruction(const Instruction &in, bool killCountSet) {
    if (in.kind != kKindStart && in.kind != kKindKillTrigger) {
      warning(in.loc, "the game skips records of kind " + std::to_string(in.kind));
      return;
    }
    if (in.kind == kKindKillTrigger && !runs(in, killCountSet))
      error(in.loc, "kill trigger " + std::to_string(in.trigger) +
                        " never fires: kill counts run from 1 to " +
                        std::to_string(kMaxEnemiesPerLevel) + " (a level has at most " +
                        std::to_string(kMaxEnemiesPerLevel) + " enemies)");
    switch (in.opcode) {
    case kOpSetVariable:
      checkSet(in);
      break;
    case kOpNextLevel:
    case kOpBoss:
      break;
    default:
      error(in.loc, "unknown opcode " + std::to_string(in.opcode) +
                        " (the game reports \"Unknown instruction #" + std::to_string(in.opcode) +
                        "\")");
    }
  }

  void checkSet(const Instruction &in) {
    const std::string name = variableName(in.variable);
    // The early return matters because a refused value never takes effect, so the warnings below
    // about its effect would not apply.
    if (IsSixteenBitVariable(in.variable) &&
        (in.value < std::numeric_limits<std::int16_t>::min() ||
         in.value > std::numeric_limits<std::int16_t>::max())) {
      error(in.loc, name + " value " + std::to_string(in.value) +
                        " does not fit in 16 bits (-32768..32767); the game refuses it");
      return;
    }
    // Limited to start instructions: the same sets under a kill trigger run after the game's own
    // reset and do last.
    if (in.kind == kKindStart && (in.variable == kVarKillCount || in.variable == kVarTripleShot ||
                                  in.variable == kVarSpawnEnabled))
      warning(in.loc, "'set " + name +
                          "' at start has no lasting effect: the game sets "
                          "kill_count 0, triple_shot off and spawn on after the start "
                          "instructions");
    if (in.variable == kVarLives && in.value < 1)
      warning(in.loc, "lives " + std::to_string(in.value) + " leaves the players without ships");
  }

  // Values that carry over from the previous game unless level 1 sets them.
  void checkFirstLevel() {
    if (p_.levels.empty() || p_.levels.front().rawCount)
      return;
    const Level &first = p_.levels.front();
    std::string missing;
    // A set under a kill trigger does not count, because it runs only after the level has begun
    // with the old value. The missing names are joined into one warning, as in 'lives, max_type'.
    for (std::uint8_t var : {kVarLives, kVarMinType, kVarMaxType, kVarEnemiesFire}) {
      const bool sets = std::any_of(
          first.instructions.begin(), first.instructions.end(), [&](const Instruction &in) {
            return in.kind == kKindStart && in.opcode == kOpSetVariable && in.variable == var;
          });
      if (!sets)
        missing += (missing.empty() ? "" : ", ") + variableName(var);
    }
    if (!missing.empty())
      warning(first.loc, "level 1 does not set " + missing +
                             " at start; a new game keeps the values of the previous one");
  }

  // One end of the simulated enemy type range, with the instruction that set it for use in
  // messages. A null from means that no instruction has set it yet and the value is still 0.
  struct Bound {
    std::int64_t value = 0;
    const Instruction *from = nullptr;
  };

  static std::string describe(const char *name, const Bound &b) {
    return std::string(name) + " " + std::to_string(b.value) + " (" +
           (b.from ? "set at " + formatLoc(b.from->loc) : std::string("game start")) + ")";
  }

  // Plays the campaign in level order: start instructions, the enemy draw, then kill
  // instructions in the order they fire, up to the kill count at which the level first advances.
  void checkEnemyTypes() {
    // Declared outside the level loop because the values carry over: a range set in level 1 still
    // holds in level 2 unless changed there.
    Bound minType, maxType;
    // Instructions already blamed for an out-of-range draw, so that the final loop does not warn
    // about them again.
    std::set<const Instruction *> reported;
    auto apply = [&](const Instruction &in) {
      if (in.opcode != kOpSetVariable)
        return;
      if (in.variable == kVarMinType)
        minType = {in.value, &in};
      else if (in.variable == kVarMaxType)
        maxType = {in.value, &in};
    };
    auto draw = [&](const SourceLoc &loc, const std::string &what) {
      // type = MinType + Int(Rnd * TypeCount) with TypeCount = MaxType - MinType + 1
      const std::int64_t count = maxType.value - minType.value + 1;
      // Int rounds down and Rnd stays below 1, so a count below 1 draws at or below min_type. With
      // min_type 3 and max_type 1 the count is -1 and the draws are 2..3; with 2 and 1 the count
      // is 0 and each draw is 2.
      const std::int64_t low = count >= 1 ? minType.value : minType.value + count;
      const std::int64_t high = count >= 1 ? maxType.value : minType.value;
      const std::string bounds =
          describe("min_type", minType) + ", " + describe("max_type", maxType);
      if (low < kMinEnemyType || high > kMaxEnemyType) {
        error(loc, what + " draws enemy types " + std::to_string(low) + ".." +
                       std::to_string(high) + ", outside the types 0..4: " + bounds);
        reported.insert(minType.from);
        reported.insert(maxType.from);
      } else if (minType.value > maxType.value) {
        warning(loc, what + " draws enemies with min_type above max_type: " + bounds);
      }
    };

    for (std::size_t i = 0; i < p_.levels.size(); ++i) {
      const Level &level = p_.levels[i];
      for (const Instruction &in : level.instructions)
        if (in.kind == kKindStart)
          apply(in);
      draw(level.loc, levelName(level));

      // The maximum stands for 'never advances' and lets every collected kill instruction apply. A
      // 'next level' at start makes it 0, and since triggers begin at 1, none applies.
      std::int64_t advanceAt = std::numeric_limits<std::int64_t>::max();
      std::vector<const Instruction *> kills;
      for (const Instruction &in : level.instructions) {
        if (in.opcode == kOpNextLevel && in.kind == kKindStart)
          advanceAt = 0;
        if (in.kind != kKindKillTrigger || in.trigger < 1 || in.trigger > kMaxEnemiesPerLevel)
          continue;
        kills.push_back(&in);
        if (in.opcode == kOpNextLevel)
          advanceAt = std::min<std::int64_t>(advanceAt, in.trigger);
      }
      // Sorting by trigger gives the firing order. It must be stable so that equal triggers keep
      // their source order and the later of two sets at kill 10 wins.
      std::stable_sort(kills.begin(), kills.end(),
                       [](const auto *a, const auto *b) { return a->trigger < b->trigger; });
      // The limit is inclusive, so instructions that share the kill count of the 'next level'
      // still apply wherever they stand in the list. With 'next level' at 10, a set at 10 counts
      // and one at 20 does not.
      for (const Instruction *in : kills)
        if (in->trigger <= advanceAt)
          apply(*in);
      // Once the last level advances, play goes on under the next number with the bounds carried
      // so far, so that draw is checked too.
      if (i + 1 == p_.levels.size() && advanceAt != std::numeric_limits<std::int64_t>::max())
        draw(level.loc, "level " + std::to_string(level.number + 1) +
                            " (after the last level, with no instructions)");
    }

    // Catches bad values that no draw exposed: a max_type of 7 at kill 5, replaced by 4 at kill 9,
    // is gone before the next level draws.
    for (const Level &level : p_.levels)
      for (const Instruction &in : level.instructions)
        if ((in.kind == kKindStart || in.kind == kKindKillTrigger) && in.opcode == kOpSetVariable &&
            (in.variable == kVarMinType || in.variable == kVarMaxType) &&
            (in.value < kMinEnemyType || in.value > kMaxEnemyType) && !reported.count(&in))
          warning(in.loc, variableName(in.variable) + " " + std::to_string(in.value) +
                              " is not an enemy type (0..4)");
  }

  void checkChatter() {
    if (!p_.chatter) {
      error(p_.origin, "no chatter block: the game needs at least one chatter rule");
      return;
    }
    const Chatter &chatter = *p_.chatter;
    if (chatter.rawCount) {
      error(chatter.loc, "a chatter table with an explicit count cannot be checked (build dumped "
                         "files with --no-check)");
      return;
    }
    if (chatter.pos && *chatter.pos < 1)
      error(chatter.loc, "chatter table position must be at least 1");
    if (chatter.rules.empty()) {
      error(chatter.loc, "the chatter block holds no rules; the game needs at least one");
      return;
    }
    if (static_cast<std::int64_t>(chatter.rules.size()) > kMaxCount)
      error(chatter.loc, "the chatter block holds " + std::to_string(chatter.rules.size()) +
                             " rules; the game reads at most " + std::to_string(kMaxCount));

    bool forbidsAll = false;
    std::map<std::int32_t, const ChatterRule *> seen;
    std::vector<std::int32_t> codes;
    for (const ChatterRule &rule : chatter.rules) {
      codes.push_back(rule.code);
      // emplace keeps the first entry, so a third copy also points back to the first.
      if (auto [it, fresh] = seen.emplace(rule.code, &rule); !fresh)
        warning(rule.loc, "duplicate rule (first at " + formatLoc(it->second->loc) + ")");
      if (rule.code == 0) {
        forbidsAll = true;
        error(rule.loc, "rule 0 forbids every opening line");
      } else if (!ruleCanMatch(rule.code)) {
        warning(rule.loc, "rule " + std::to_string(rule.code) +
                              " never matches a line (steps 0..4 have 4, 5, 5, 6, 5 lines)");
      }
    }
    // Rule 0 makes the search stop at step 0, so going on would report the same problem twice.
    if (forbidsAll)
      return;
    // Duplicates and rules that never match can stay in codes: the search stores them in a set,
    // and a code that no line produces changes nothing.
    if (const auto deadEnd = findChatterDeadEnd(codes)) {
      if (deadEnd->empty())
        error(chatter.loc, "the rules forbid every opening line");
      else
        error(chatter.loc, "after lines " + joinLines(*deadEnd) + " no line is allowed at step " +
                               std::to_string(deadEnd->size()));
    }
  }

  const Program &p_;
  std::vector<Diagnostic> diags_;
};

} // namespace

// Applies the same test as the count in checkLevel, so the two must change together. It looks at
// neither 'endless' nor an explicit list count.
bool levelAdvances(const Level &level) {
  const bool killCountSet = setsKillCount(level);
  return std::any_of(
      level.instructions.begin(), level.instructions.end(),
      [&](const Instruction &in) { return in.opcode == kOpNextLevel && runs(in, killCountSet); });
}

std::vector<Diagnostic> check(const Program &program) { return Checker(program).run(); }

} // namespace levelc
