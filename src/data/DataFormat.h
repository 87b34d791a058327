#pragma once

// The layout of arcade.dat and the meaning of its numbers, in one place for the game's readers and
// the level compiler (tools/levelc). Plain C++ with no dependency beyond the standard library.

#include <array>
#include <cstdint>
#include <string_view>

namespace brakmoor {

// In memory each record holds its fields with the file's widths and signedness; the file packs
// them with no gaps, little-endian.

// The header, 23 bytes at position 1.
struct HeaderRec {
  std::array<char, 7> Magic{};
  std::int32_t LevelTablePos = 0;
  std::int32_t Reserved = 0;
  std::int32_t ChatterRulesPos = 0;
  std::int32_t ChatterRulesCount = 0;
};

// One level's entry in the level table, 8 bytes.
struct LevelEntryRec {
  std::int32_t ListPos = 0;
  std::int32_t ListCount = 0;
};

// One instruction record, 11 bytes.
struct InstructionRec {
  std::uint8_t Kind = 0;
  std::int32_t Trigger = 0;
  std::uint8_t Opcode = 0;
  std::uint8_t Variable = 0;
  std::int32_t Value = 0;
  friend bool operator==(const InstructionRec &, const InstructionRec &) = default;
};

namespace format {

inline constexpr std::string_view kMagic = "MXGAME ";

// Header: field offsets and size.
inline constexpr std::int64_t kOffMagic = 0;
inline constexpr std::int64_t kOffLevelTablePos = 7;
inline constexpr std::int64_t kOffReserved = 11;
inline constexpr std::int64_t kOffChatterPos = 15;
inline constexpr std::int64_t kOffChatterCount = 19;
inline constexpr std::int64_t kHeaderSize = 23;

// Level entry.
inline constexpr std::int64_t kOffListPos = 0;
inline constexpr std::int64_t kOffListCount = 4;
inline constexpr std::int64_t kLevelEntrySize = 8;

// Instruction record.
inline constexpr std::int64_t kOffKind = 0;
inline constexpr std::int64_t kOffTrigger = 1;
inline constexpr std::int64_t kOffOpcode = 5;
inline constexpr std::int64_t kOffVariable = 6;
inline constexpr std::int64_t kOffValue = 7;
inline constexpr std::int64_t kInstructionSize = 11;

// One chatter rule: a 32-bit code.
inline constexpr std::int64_t kChatterRuleSize = 4;

// Every field follows the one before it, and each in-memory field has its packed width.
static_assert(kOffLevelTablePos == kOffMagic + static_cast<std::int64_t>(kMagic.size()));
static_assert(sizeof(HeaderRec{}.Magic) == kMagic.size());
static_assert(kOffReserved == kOffLevelTablePos + sizeof(HeaderRec{}.LevelTablePos));
static_assert(kOffChatterPos == kOffReserved + sizeof(HeaderRec{}.Reserved));
static_assert(kOffChatterCount == kOffChatterPos + sizeof(HeaderRec{}.ChatterRulesPos));
static_assert(kHeaderSize == kOffChatterCount + sizeof(HeaderRec{}.ChatterRulesCount));
static_assert(kOffListCount == kOffListPos + sizeof(LevelEntryRec{}.ListPos));
static_assert(kLevelEntrySize == kOffListCount + sizeof(LevelEntryRec{}.ListCount));
static_assert(kOffTrigger == kOffKind + sizeof(InstructionRec{}.Kind));
static_assert(kOffOpcode == kOffTrigger + sizeof(InstructionRec{}.Trigger));
static_assert(kOffVariable == kOffOpcode + sizeof(InstructionRec{}.Opcode));
static_assert(kOffValue == kOffVariable + sizeof(InstructionRec{}.Variable));
static_assert(kInstructionSize == kOffValue + sizeof(InstructionRec{}.Value));
static_assert(kChatterRuleSize == sizeof(std::int32_t));

// Record kinds the game runs; a record of any other kind takes its place and does nothing.
inline constexpr std::uint8_t kKindStart = 11;       // when the level starts
inline constexpr std::uint8_t kKindKillTrigger = 12; // when KillCount reaches Trigger

// Opcodes; any other is reported as unknown.
inline constexpr std::uint8_t kOpSetVariable = 0;
inline constexpr std::uint8_t kOpNextLevel = 3;
inline constexpr std::uint8_t kOpBoss = 4;

// The script variables that change the game; the others are kept and mean nothing.
inline constexpr std::uint8_t kVarSpare16 = 10; // 16-bit, read by nothing
inline constexpr std::uint8_t kVarKillCount = 12;
inline constexpr std::uint8_t kVarEnemiesFire = 13;
inline constexpr std::uint8_t kVarMinType = 14;
inline constexpr std::uint8_t kVarMaxType = 15;
inline constexpr std::uint8_t kVarTripleShot = 16;
inline constexpr std::uint8_t kVarLives = 17;
inline constexpr std::uint8_t kVarSpawnEnabled = 18;

// Variables held in 16-bit integers: a value outside -32768..32767 is refused.
constexpr bool IsSixteenBitVariable(int id) {
  return id == kVarSpare16 || id == kVarKillCount || id == kVarMinType || id == kVarMaxType ||
         id == kVarLives;
}

// Counts are read into 16-bit integers: a list or rule table holds at most this many entries.
inline constexpr std::int32_t kMaxCount = 32767;

// Enemy types a level may draw.
inline constexpr int kMinEnemyType = 0;
inline constexpr int kMaxEnemyType = 4;

// The voice chatter: five steps with this many lines each. A conversation's full code is the sum
// of ChatterLineCode(line, step) over its steps so far (line p0 + 10 p1 + 100 p2 ...); a rule equal
// to the full code with the next line added forbids that line. A pair code forbids one line
// right after another at a step of 1 or more.
inline constexpr int kChatterSteps = 5;
inline constexpr std::array<int, kChatterSteps> kChatterLinesPerStep{4, 5, 5, 6, 5};

constexpr std::int64_t ChatterLineCode(std::int64_t line, int step) {
  std::int64_t code = line;
  for (int s = 0; s < step; ++s) {
    code *= 10;
  }
  return code;
}

constexpr std::int64_t ChatterPairCode(std::int64_t line, std::int64_t previous,
                                       std::int64_t step) {
  return line * 10000 + previous * 1000 + step * 100;
}

static_assert(ChatterLineCode(3, 0) + ChatterLineCode(2, 1) + ChatterLineCode(5, 4) == 50023);
static_assert(ChatterPairCode(6, 3, 3) == 63300);

} // namespace format
} // namespace brakmoor
