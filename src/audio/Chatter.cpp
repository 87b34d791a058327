#include "audio/Chatter.h"

#include "audio/Sound.h"
#include "common/Rounding.h"
#include "data/DataFile.h"
#include "platform/Random.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace brakmoor {

namespace {
constexpr int kLineIdsPerStep = 10;

// Codes are 32-bit; with the fields the chatter sets they always fit.
std::int32_t Checked32(std::int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) {
    throw StepFailure("32-bit overflow in a chatter code");
  }
  return static_cast<std::int32_t>(v);
}
} // namespace

void Chatter::InitChatter() {
  for (int s = 0; s < kSteps; ++s) {
    Choices[s] = format::kChatterLinesPerStep[static_cast<std::size_t>(s)];
  }
  LoadChatterRules();
}

// A count of 0 or below, or a data file that cannot be opened, leaves no rules. Counts above
// kMaxRules keep the first kMaxRules values, which also bounds the work of every draw.
void Chatter::LoadChatterRules() {
  HeaderRec header = header_;
  header.ChatterRulesCount = std::min(header.ChatterRulesCount, kMaxRules);
  ChatterRules = datafile::ReadChatterRules(files_, header);
}

void Chatter::StartChatter() {
  if (Active) {
    return;
  }
  Step = 0;
  Active = true;
  Code = 0;
}

void Chatter::NextChatterLine() {
  if (!Active) {
    return; // no conversation, no next line
  }
  if (Step < 0 || Step >= kSteps) {
    Active = false; // past its last line: a conversation left in this state simply ends
    return;
  }
  const auto step = static_cast<std::size_t>(Step.Get());
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    // The product is exact in double and stays below Choices(Step).
    const int pick =
        static_cast<int>(IntFloor(static_cast<double>(random_.Rnd()) * Choices[Step])) + 1;
    const std::int32_t code =
        Checked32(std::int64_t{Code} + format::ChatterLineCode(pick, static_cast<int>(step)));
    const std::int32_t pair =
        Step == 0 ? 0 : Checked32(format::ChatterPairCode(pick, LastPick.Get(), Step.Get()));
    if (!ChatterAllowed(code, pair)) {
      continue;
    }
    const Int16 id = pick + Step * kLineIdsPerStep;
    if (sound_.PlaySoundId(id, true) == -1) {
      Step += 1;
      Code = code;
      LastPick = pick;
    } // else the gate is busy: the pick is forgotten and the step waits for the next call
    if (Step == kSteps) {
      Active = false;
    }
    return;
  }
  // No allowed line turned up: the rules leave this conversation nowhere to go.
  Active = false;
}

bool Chatter::ChatterAllowed(std::int32_t code, std::int32_t pair) const {
  return std::none_of(ChatterRules.begin(), ChatterRules.end(),
                      [&](std::int32_t rule) { return rule == code || rule == pair; });
}

} // namespace brakmoor
