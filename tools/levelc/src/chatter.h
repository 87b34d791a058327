// Voice-chatter rule codes. A conversation has one line per step; at step s the game draws line p
// and rejects it when a rule equals the full code of the lines so far (p0 + 10*p1 + ... + 10^s*ps)
// or, for s >= 1, the pair code p*10000 + q*1000 + s*100 (q = line of step s-1; 0 for s = 0).
#pragma once

#include "data/DataFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace levelc {

using brakmoor::format::kChatterLinesPerStep;
using brakmoor::format::kChatterSteps;

// Limits of the source forms (so that every form maps to exactly one code and back).
inline constexpr int kMaxSequenceDigit = 9;
inline constexpr int kMaxPairPrevious = 9;
inline constexpr int kMaxPairStep = 9;
inline constexpr int kMaxPairLine = 214747; // keeps the code inside int32

std::int64_t fullCode(std::span<const int> lines);
std::int64_t pairCode(int line, int previous, int step);

struct RuleForm {
  enum class Kind { Sequence, Pair, Code };
  Kind kind = Kind::Code;
  std::vector<int> lines; // Sequence: lines of steps 0, 1, ...
  int line = 0;           // Pair
  int previous = 0;       // Pair
  int step = 0;           // Pair
};

// "1-3-2"
std::string joinLines(std::span<const int> lines);

// How a code is best written in source.
RuleForm classifyRule(std::int32_t code);

// True when the code can reject some line at some step (0 included: it rejects every opener).
bool ruleCanMatch(std::int32_t code);

// Plays every conversation the rules allow; returns the first history after which no line is
// allowed at the next step (the history's size is that step), or nullopt when none exists.
std::optional<std::vector<int>> findChatterDeadEnd(std::span<const std::int32_t> rules);

} // namespace levelc
