// Feeds arbitrary bytes as arcade.dat through everything that reads it: the header, the level
// scripts of levels 1 to 50 with every instruction run, and the chatter rules.
#include "data/DataFile.h"
#include "support/TestProgram.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace brakmoor;
  static test::TestProgram h; // one program for the whole run, as in the game
  h.sim.files.files.clear();
  h.sim.files.Put(datafile::kFileName, std::vector<std::uint8_t>(data, data + size));
  // Nothing the fakes record may grow from one input to the next: growth looks like a leak to
  // libFuzzer, which then scans the whole heap after every input.
  h.sim.messageBox.shown.clear();
  h.sim.process.exitCodes.clear();
  h.sim.mediaPlayers.calls.clear();
  h.sim.soundOutput.played.clear();
  h.sim.soundOutput.preloaded.clear();
  for (TcpSocket *socket : {&h.program.link.sckNet(), &h.program.link.sckServ(),
                            &h.program.title.sckCheckUpdate(), &h.program.chatBox.sckIRC()}) {
    sim::AsFake(*socket).calls.clear();
    sim::AsFake(*socket).sent.clear();
  }

  if (!h.program.title.Load(h.titleWindow)) {
    return 0;
  }
  h.program.chatter.LoadChatterRules();
  GameState &s = h.program.state;
  for (int level = 1; level <= 50; ++level) {
    s.CurrentLevel = level;
    h.program.script.LoadLevelScript();
    const auto startList = h.program.script.StartList;
    const auto killList = h.program.script.KillTriggerList;
    for (const auto *list : {&startList, &killList}) {
      for (const InstructionRec &rec : *list) {
        RunStep([&] { h.program.script.RunInstruction(rec); });
      }
    }
    RunStep([&] { h.program.script.RunKillTriggers(); });
  }
  return 0;
}
