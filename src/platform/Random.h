#pragma once

#include <cstdint>

namespace brakmoor {

// The program's one random generator: Rnd() is uniform in [0, 1) with 24 bits, as a
// single-precision value. Seeded with a number; the program seeds it from the time of day.
class Random {
public:
  explicit Random(std::uint32_t seed = 0) { Seed(seed); }
  void Seed(std::uint32_t seed) {
    state_ = 0x853c49e6748fea9bULL ^ (static_cast<std::uint64_t>(seed) * 0x9e3779b97f4a7c15ULL);
    Next();
  }
  float Rnd() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }

private:
  std::uint64_t Next() { // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::uint64_t state_ = 0;
};

} // namespace brakmoor
