// Binary layout of arcade.dat and small helpers shared by the compiler and the dumper.
#pragma once

#include "data/DataFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace levelc {

using Bytes = std::vector<std::uint8_t>;

// The format itself is the game's: one declaration of layouts, kinds, opcodes and variables.
using brakmoor::format::IsSixteenBitVariable;
using brakmoor::format::kChatterRuleSize;
using brakmoor::format::kHeaderSize;
using brakmoor::format::kInstructionSize;
using brakmoor::format::kKindKillTrigger;
using brakmoor::format::kKindStart;
using brakmoor::format::kLevelEntrySize;
using brakmoor::format::kMagic;
using brakmoor::format::kMaxCount;
using brakmoor::format::kMaxEnemyType;
using brakmoor::format::kMinEnemyType;
using brakmoor::format::kOffChatterCount;
using brakmoor::format::kOffChatterPos;
using brakmoor::format::kOffKind;
using brakmoor::format::kOffLevelTablePos;
using brakmoor::format::kOffListCount;
using brakmoor::format::kOffListPos;
using brakmoor::format::kOffOpcode;
using brakmoor::format::kOffReserved;
using brakmoor::format::kOffTrigger;
using brakmoor::format::kOffValue;
using brakmoor::format::kOffVariable;
using brakmoor::format::kOpBoss;
using brakmoor::format::kOpNextLevel;
using brakmoor::format::kOpSetVariable;
using brakmoor::format::kVarEnemiesFire;
using brakmoor::format::kVarKillCount;
using brakmoor::format::kVarLives;
using brakmoor::format::kVarMaxType;
using brakmoor::format::kVarMinType;
using brakmoor::format::kVarSpawnEnabled;
using brakmoor::format::kVarTripleShot;

// A level holds at most this many enemies.
inline constexpr int kMaxEnemiesPerLevel = 500;

// Neither the compiler nor the dumper handles files larger than this; real files are a few KiB.
inline constexpr std::int64_t kMaxFileSize = 16 * 1024 * 1024;

struct VariableName {
  std::uint8_t id;
  std::string_view name;
  bool boolean; // written as on/off
};

inline constexpr std::array<VariableName, 7> kVariableNames = {{
    {kVarKillCount, "kill_count", false},
    {kVarEnemiesFire, "enemy_fire", true},
    {kVarMinType, "min_type", false},
    {kVarMaxType, "max_type", false},
    {kVarTripleShot, "triple_shot", true},
    {kVarLives, "lives", false},
    {kVarSpawnEnabled, "spawn", true},
}};

const VariableName *findVariable(std::uint8_t id);
const VariableName *findVariable(std::string_view name);

void appendI32(Bytes &out, std::int32_t value);

// Bounds-checked little-endian reads; nullopt when any byte lies outside `data`.
std::optional<std::int32_t> readI32(std::span<const std::uint8_t> data, std::int64_t offset);
std::optional<std::uint8_t> readU8(std::span<const std::uint8_t> data, std::int64_t offset);

// True when [offset, offset + size) lies inside a buffer of `length` bytes.
bool fits(std::int64_t length, std::int64_t offset, std::int64_t size);

} // namespace levelc
