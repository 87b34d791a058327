#pragma once

#include "common/Int16.h"

#include <cmath>
#include <cstdint>

namespace brakmoor {

// Nearest integer, halves to the even neighbour (the game's rounding everywhere a float becomes
// an integer). Values that do not fit, and NaN, are a StepFailure.
inline long long RoundHalfEven(double v) {
  // Below 2^51 adding and taking away 1.5 x 2^52 rounds to an integer the way the default
  // rounding mode does, to the nearest and halves to even, without a call into the maths library.
  constexpr double kShift = 0x1.8p52;
  if (std::fabs(v) < 0x1p51) {
    return static_cast<long long>((v + kShift) - kShift);
  }
  if (!std::isfinite(v) || v > 9.0e18 || v < -9.0e18) {
    throw StepFailure("number out of range");
  }
  return static_cast<long long>(std::nearbyint(v)); // default rounding mode: to nearest even
}

inline Int16 RoundToInt16(double v) { return Int16(RoundHalfEven(v)); }

inline std::int32_t RoundToInt32(double v) {
  const long long r = RoundHalfEven(v);
  if (r < INT32_MIN || r > INT32_MAX) {
    throw StepFailure("32-bit overflow");
  }
  return static_cast<std::int32_t>(r);
}

// Int(v): the largest integer not above v.
inline long long IntFloor(double v) { return RoundHalfEven(std::floor(v)); }

} // namespace brakmoor
