// Binary layout of arcade.dat and small helpers shared by the compiler and the dumper.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace levelc {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::string_view kMagic = "MXGAME ";
inline constexpr std::int64_t kHeaderSize = 23;
inline constexpr std::int64_t kEntrySize = 8;
inline constexpr std::int64_t kRecordSize = 11;
inline constexpr std::int64_t kRuleSize = 4;

// Header field offsets.
inline constexpr std::int64_t kOffLevelTablePos = 7;
inline constexpr std::int64_t kOffReserved = 11;
inline constexpr std::int64_t kOffChatterPos = 15;
inline constexpr std::int64_t kOffChatterCount = 19;

// Record kinds the game runs; every other kind is skipped.
inline constexpr std::uint8_t kKindStart = 11;
inline constexpr std::uint8_t kKindKills = 12;

// Opcodes the game knows.
inline constexpr std::uint8_t kOpSet = 0;
inline constexpr std::uint8_t kOpNextLevel = 3;
inline constexpr std::uint8_t kOpBoss = 4;

// Script variables with a meaning in the game.
inline constexpr std::uint8_t kVarKillCount = 12;
inline constexpr std::uint8_t kVarEnemyFire = 13;
inline constexpr std::uint8_t kVarMinType = 14;
inline constexpr std::uint8_t kVarMaxType = 15;
inline constexpr std::uint8_t kVarTripleShot = 16;
inline constexpr std::uint8_t kVarLives = 17;
inline constexpr std::uint8_t kVarSpawn = 18;

// The game keeps counts in 16-bit signed integers.
inline constexpr std::int64_t kMaxCount = 32767;
inline constexpr int kMaxEnemiesPerLevel = 500;
inline constexpr int kMinEnemyType = 0;
inline constexpr int kMaxEnemyType = 4;

// Neither the compiler nor the dumper handles files larger than this; real files are a few KiB.
inline constexpr std::int64_t kMaxFileSize = 16 * 1024 * 1024;

struct VariableName {
  std::uint8_t id;
  std::string_view name;
  bool boolean; // written as on/off
};

inline constexpr std::array<VariableName, 7> kVariableNames = {{
    {kVarKillCount, "kill_count", false},
    {kVarEnemyFire, "enemy_fire", true},
    {kVarMinType, "min_type", false},
    {kVarMaxType, "max_type", false},
    {kVarTripleShot, "triple_shot", true},
    {kVarLives, "lives", false},
    {kVarSpawn, "spawn", true},
}};

const VariableName *findVariable(std::uint8_t id);
const VariableName *findVariable(std::string_view name);

// Variables the game stores in 16-bit integers; it refuses values outside that range.
bool isSixteenBitVariable(std::uint8_t id);

void appendI32(Bytes &out, std::int32_t value);

// Bounds-checked little-endian reads; nullopt when any byte lies outside `data`.
std::optional<std::int32_t> readI32(std::span<const std::uint8_t> data, std::int64_t offset);
std::optional<std::uint8_t> readU8(std::span<const std::uint8_t> data, std::int64_t offset);

// True when [offset, offset + size) lies inside a buffer of `length` bytes.
bool fits(std::int64_t length, std::int64_t offset, std::int64_t size);

} // namespace levelc
