#include "game/Script.h"

#include "common/Texts.h"
#include "game/GameState.h"
#include "net/Link.h"
#include "net/LinkText.h"
#include "platform/Services.h"

namespace brakmoor {

using namespace format;

void Script::LoadLevelScript() {
  StartList.clear();
  KillTriggerList.clear();
  // A level whose entry lies beyond the end of the file reads as an empty list.
  LevelEntryRec entry;
  RunStep([&] {
    if (auto read = datafile::ReadLevelEntry(files_, header_, state_.CurrentLevel)) {
      entry = *read;
    }
  });
  const std::int32_t count = entry.ListCount > kMaxCount ? kMaxCount : entry.ListCount;
  for (const InstructionRec &rec : datafile::ReadInstructions(files_, entry.ListPos, count)) {
    QueueInstruction(rec);
  }
}

void Script::QueueInstruction(const InstructionRec &rec) {
  if (rec.Kind == kKindStart) {
    StartList.push_back(rec);
  } else if (rec.Kind == kKindKillTrigger) {
    KillTriggerList.push_back(rec);
  }
}

void Script::RunInstruction(const InstructionRec &rec) {
  GameState &s = state_;
  switch (rec.Opcode) {
  case kOpSetVariable:
    link_.Send(link::SetVarLine(rec.Variable, rec.Value));
    SetScriptVar(rec.Variable, rec.Value);
    break;
  case kOpNextLevel:
    s.CurrentLevel += 1;
    link_.Send(link::SetLevelLine(s.CurrentLevel));
    if (showLevelUp) {
      showLevelUp();
    }
    break;
  case kOpBoss:
    messageBox_.Show(kBossMessage, kAppTitle);
    break;
  default:
    messageBox_.Show(kUnknownInstructionMessage + std::to_string(rec.Opcode), kAppTitle);
    break;
  }
}

void Script::SetScriptVar(Int16 variable, std::int32_t v) {
  GameState &s = state_;
  // 16-bit variables refuse a value outside -32768..32767 and keep their old value.
  const auto as16 = [v] { return Int16(static_cast<long long>(v)); };
  switch (variable) {
  case kVarSpare16:
    as16(); // accepted without effect, but only as a 16-bit value
    break;
  case kVarKillCount:
    s.LevelState.KillCount = as16();
    break;
  case kVarEnemiesFire:
    s.SpawnRules.EnemiesFire = v != 0;
    break;
  case kVarMinType: {
    const Int16 minType = as16();
    const Int16 typeCount = s.SpawnRules.MaxType - minType + 1; // checked before either changes
    s.SpawnRules.MinType = minType;
    s.SpawnRules.TypeCount = typeCount;
    break;
  }
  case kVarMaxType: {
    const Int16 maxType = as16();
    const Int16 typeCount = maxType - s.SpawnRules.MinType + 1;
    s.SpawnRules.MaxType = maxType;
    s.SpawnRules.TypeCount = typeCount;
    break;
  }
  case kVarTripleShot:
    s.LevelState.TripleShot = v != 0;
    break;
  case kVarLives: {
    const Int16 lives = as16();
    s.Players[0].Lives = lives;
    s.Players[1].Lives = lives;
    break;
  }
  case kVarSpawnEnabled:
    s.LevelState.SpawnEnabled = v != 0;
    break;
  default: // 0 to 9 are accepted without effect; 11 and 19 to 255 are ignored
    break;
  }
}

void Script::RunKillTriggers() {
  // The count is taken once; KillCount is read anew for every entry, so an entry that sets it
  // changes which later entries of the same pass match.
  const int count = KillTriggerCount();
  for (int i = 0; i < count; ++i) {
    RunStep([&] {
      if (static_cast<std::size_t>(i) >= KillTriggerList.size()) {
        throw StepFailure("kill-trigger list changed under the pass");
      }
      const InstructionRec rec = KillTriggerList[static_cast<std::size_t>(i)];
      if (rec.Trigger == state_.LevelState.KillCount) {
        RunInstruction(rec);
      }
    });
  }
}

} // namespace brakmoor
