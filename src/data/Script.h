#pragma once

#include "data/DataFile.h"

#include <vector>

namespace brakmoor {

class Program;

// The level script engine: the start list and the kill-trigger list of the level in progress.
class Script {
public:
  explicit Script(Program &program) : program_(program) {}

  void LoadLevelScript();
  void RunInstruction(const InstructionRec &rec);

  std::vector<InstructionRec> StartList;
  std::vector<InstructionRec> KillTriggerList;

private:
  [[maybe_unused]] Program &program_;
};

} // namespace brakmoor
