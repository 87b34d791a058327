#pragma once

#include "common/Int16.h"
#include "data/DataFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brakmoor {

class Link;
class Program;

inline constexpr char kBossMessage[] = "Load da l33t boss!!@#!@#";
inline constexpr char kUnknownInstructionMessage[] = "Unknown instruction #";
inline constexpr std::uint8_t kKindStart = 11;
inline constexpr std::uint8_t kKindKillTrigger = 12;
inline constexpr std::uint8_t kOpSetVariable = 0;
inline constexpr std::uint8_t kOpNextLevel = 3;
inline constexpr std::uint8_t kOpBoss = 4;

// The script variables that change the game.
enum ScriptVar : int {
  kVarKillCount = 12,
  kVarEnemiesFire = 13,
  kVarMinType = 14,
  kVarMaxType = 15,
  kVarTripleShot = 16,
  kVarLives = 17,
  kVarSpawnEnabled = 18,
};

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
