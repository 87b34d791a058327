#include "data/Script.h"

namespace brakmoor {

// Level scripts are read and run by the script engine; until it lands a level has no
// instructions.
void Script::LoadLevelScript() {
  StartList.clear();
  KillTriggerList.clear();
}

void Script::RunInstruction(const InstructionRec &) {}

} // namespace brakmoor
