#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace brakmoor {

// A step of the game rules that cannot be carried out: an index outside a table, a 16-bit
// overflow, a sprite that does not exist. The tick and the loaders skip such a step and go on.
class StepFailure : public std::runtime_error {
public:
  explicit StepFailure(const std::string &what) : std::runtime_error(what) {}
};

// Runs one step; a StepFailure abandons the rest of that step only. Returns false when the
// step failed. This is the one place where such failures are swallowed.
template <typename F> bool RunStep(F &&step) {
  try {
    step();
    return true;
  } catch (const StepFailure &) {
    return false;
  }
}

} // namespace brakmoor
