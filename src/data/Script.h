#pragma once

#include "common/Int16.h"
#include "data/DataFile.h"
#include "data/DataFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brakmoor {

class Link;
class Program;

inline constexpr char kBossMessage[] = "Load da l33t boss!!@#!@#";
inline constexpr char kUnknownInstructionMessage[] = "Unknown instruction #";

// The level script engine: the start list and the kill-trigger list of the level last loaded,
// and the instructions that steer a level through the script variables.
class Script {
public:
  Script(Program &program, Link &link) : program_(program), link_(link) {}

  void LoadLevelScript();
  void QueueInstruction(const InstructionRec &rec);
  void RunInstruction(const InstructionRec &rec);
  void SetScriptVar(Int16 variable, std::int32_t v);
  // Runs, in list order, every kill trigger whose Trigger equals KillCount when it is examined.
  void RunKillTriggers();

  int StartCount() const { return static_cast<int>(StartList.size()); }
  int KillTriggerCount() const { return static_cast<int>(KillTriggerList.size()); }

  std::vector<InstructionRec> StartList;
  std::vector<InstructionRec> KillTriggerList;

private:
  Program &program_;
  Link &link_;
};

} // namespace brakmoor
