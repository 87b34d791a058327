#pragma once

#include "common/Int16.h"
#include "data/DataFile.h"
#include "data/DataFormat.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brakmoor {

class Files;
class Link;
class MessageBox;
struct GameState;

inline constexpr char kBossMessage[] = "Load da l33t boss!!@#!@#";
inline constexpr char kUnknownInstructionMessage[] = "Unknown instruction #";

// The level script engine: the start list and the kill-trigger list of the level last loaded,
// and the instructions that steer a level through the script variables.
class Script {
public:
  // header: the data file's header as the title read it.
  Script(Files &files, const HeaderRec &header, GameState &state, MessageBox &messageBox,
         Link &link)
      : files_(files), header_(header), state_(state), messageBox_(messageBox), link_(link) {}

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

  // The level is won: the game shows its level-up banner; wired by the program object.
  std::function<void()> showLevelUp;

private:
  Files &files_;
  const HeaderRec &header_;
  GameState &state_;
  MessageBox &messageBox_;
  Link &link_;
};

} // namespace brakmoor
