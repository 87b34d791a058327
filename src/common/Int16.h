#pragma once

#include "common/Step.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace brakmoor {

// A 16-bit signed integer of the game rules. Arithmetic happens in int and is checked when
// the result is stored: a value outside -32768..32767 is a StepFailure, never a silent wrap.
class Int16 {
public:
  static constexpr long long kMin = -32768;
  static constexpr long long kMax = 32767;

  constexpr Int16() = default;
  constexpr Int16(long long v) : value_(Check(v)) {} // NOLINT: implicit by design
  constexpr Int16(int v) : value_(Check(v)) {}       // NOLINT
  Int16(double) = delete;                            // rounding must be explicit (RoundToInt)
  Int16(float) = delete;

  constexpr operator int() const { return value_; } // NOLINT: implicit by design
  constexpr int Get() const { return value_; }

  constexpr Int16 &operator+=(long long d) { return *this = Int16(value_ + d); }
  constexpr Int16 &operator-=(long long d) { return *this = Int16(value_ - d); }
  constexpr Int16 &operator++() { return *this += 1; }

  static constexpr bool Fits(long long v) { return v >= kMin && v <= kMax; }

private:
  static constexpr std::int16_t Check(long long v) {
    if (!Fits(v)) {
      throw StepFailure("16-bit overflow: " + std::to_string(v));
    }
    return static_cast<std::int16_t>(v);
  }
  std::int16_t value_ = 0;
};

// A fixed-size table indexed like the game's arrays: every index is checked, an index outside
// the table is a StepFailure.
template <typename T, std::size_t N> class Table {
public:
  static constexpr int kSize = static_cast<int>(N);

  T &operator[](long long i) { return items_[Index(i)]; }
  const T &operator[](long long i) const { return items_[Index(i)]; }
  static constexpr bool Has(long long i) { return i >= 0 && i < kSize; }
  static constexpr int size() { return kSize; }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  T *data() { return items_.data(); }
  const T *data() const { return items_.data(); }

private:
  static std::size_t Index(long long i) {
    if (!Has(i)) {
      throw StepFailure("index " + std::to_string(i) + " outside a table of " + std::to_string(N));
    }
    return static_cast<std::size_t>(i);
  }
  std::array<T, N> items_{};
};

} // namespace brakmoor
