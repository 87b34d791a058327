#pragma once

#include "app/DemoDesk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brakmoor {

// A demo played without a window, on virtual time, as fast as it goes: on the screen it was
// recorded on and the given data file (arcade.dat's bytes).
struct DemoCheck {
  std::string refusal; // why it was not played; empty when it was
  DemoVerdict verdict;
  // The summary and the verdict, as --verify prints them.
  std::string Text() const;
};
DemoCheck VerifyDemo(std::vector<std::uint8_t> demo, std::vector<std::uint8_t> dataFile);

} // namespace brakmoor
