#pragma once

#include "app/Program.h"
#include "common/Rounding.h"
#include "data/DataFormat.h"
#include "platform/sim/SimPlatform.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace brakmoor::test {

// Little-endian bytes for hand-made data files.
inline void PutInt32(std::vector<std::uint8_t> &out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
}

// A header: the magic as given (a test may spoil it), then the positions and the rule count.
inline std::vector<std::uint8_t> Header(const std::string &magic, std::int32_t levelTablePos,
                                        std::int32_t chatterPos, std::int32_t chatterCount) {
  std::vector<std::uint8_t> out(magic.begin(), magic.end());
  PutInt32(out, levelTablePos);
  PutInt32(out, 0);
  PutInt32(out, chatterPos);
  PutInt32(out, chatterCount);
  return out;
}

// Instruction records by what they do, in the format's own numbers.
// When the level starts, set the variable (format::kVar...) to the value.
inline InstructionRec Start(std::uint8_t variable, std::int32_t value) {
  return InstructionRec{format::kKindStart, 0, format::kOpSetVariable, variable, value};
}
// When the level starts, run the opcode.
inline InstructionRec StartOp(std::uint8_t opcode) {
  return InstructionRec{format::kKindStart, 0, opcode, 0, 0};
}
// When the level's kill count reaches kills, run the opcode (format::kOp...).
inline InstructionRec OnKill(std::int32_t kills, std::uint8_t opcode) {
  return InstructionRec{format::kKindKillTrigger, kills, opcode, 0, 0};
}
// When the level's kill count reaches kills, set the variable to the value.
inline InstructionRec OnKillSet(std::int32_t kills, std::uint8_t variable, std::int32_t value) {
  return InstructionRec{format::kKindKillTrigger, kills, format::kOpSetVariable, variable, value};
}

// One record packed as the file holds it.
inline void PutRecord(std::vector<std::uint8_t> &out, const InstructionRec &r) {
  const std::size_t at = out.size();
  out.resize(at + format::kOffTrigger);
  out[at + format::kOffKind] = r.Kind;
  PutInt32(out, r.Trigger);
  out.push_back(r.Opcode);
  out.push_back(r.Variable);
  PutInt32(out, r.Value);
}

// A data file's positions count from 1.
inline std::int32_t FilePosition(std::size_t offset) {
  return static_cast<std::int32_t>(offset) + 1;
}

// A data file of the given levels (in order), with the level table right behind the header,
// then the lists, then the chatter rules.
inline std::vector<std::uint8_t> DataFile(const std::vector<std::vector<InstructionRec>> &levels,
                                          const std::vector<std::int32_t> &rules = {99999}) {
  const std::size_t tableAt = format::kHeaderSize;
  std::size_t listAt = tableAt + format::kLevelEntrySize * levels.size();
  std::vector<std::uint8_t> table, lists;
  for (const auto &level : levels) {
    PutInt32(table, FilePosition(listAt));
    PutInt32(table, static_cast<std::int32_t>(level.size()));
    for (const InstructionRec &r : level) {
      PutRecord(lists, r);
    }
    listAt += format::kInstructionSize * level.size();
  }
  auto bytes = Header(std::string(format::kMagic), FilePosition(tableAt), FilePosition(listAt),
                      static_cast<std::int32_t>(rules.size()));
  bytes.insert(bytes.end(), table.begin(), table.end());
  bytes.insert(bytes.end(), lists.begin(), lists.end());
  for (std::int32_t rule : rules) {
    PutInt32(bytes, rule);
  }
  return bytes;
}

// A small valid data file: header, level 1 with no instructions, one chatter rule.
inline std::vector<std::uint8_t> MinimalDataFile() {
  auto bytes = Header("MXGAME ", 24, 32, 1);
  PutInt32(bytes, 36); // level 1: list at 36 (just past the end: empty)
  PutInt32(bytes, 0);
  PutInt32(bytes, 99999);
  return bytes;
}

// The title's news label: what it was given to show, and whether it is shown.
struct FakeNewsLabel : NewsLabel {
  void SetCaption(const std::string &c) override {
    caption = c;
    ++captionSets;
  }
  void ShowLabel() override { visible = true; }
  std::string caption;
  bool visible = false;
  int captionSets = 0;
};

// Whether a lobby list (its chat lines or its nicks) holds the given entry.
template <typename List> bool Holds(const List &list, const std::string &entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

// A program on fake seams, its data file in place and both windows faked.
struct TestProgram {
  sim::SimPlatform sim;
  Platform seams;
  Program program{seams, ProgramConfig{"updates.test", 8080, "irc.test", "http://web.test/"}};
  sim::FakeWindow gameWindow;
  sim::FakeWindow titleWindow;
  sim::FakeBanner banner;
  sim::FakeWindow networkDialog;
  sim::FakeWindow connectDialog;
  sim::FakeBanner errorBanner;
  int gameWindowLoads = 0;

  // network: when given, the program's sockets reach the other programs joined to it.
  explicit TestProgram(std::vector<std::uint8_t> dataFile = MinimalDataFile(),
                       sim::FakeNetwork *network = nullptr)
      : TestProgram(std::move(dataFile), network, nullptr) {}
  // A program whose sockets are the given ones (real sockets on loopback).
  TestProgram(std::vector<std::uint8_t> dataFile, SocketFactory &sockets)
      : TestProgram(std::move(dataFile), nullptr, &sockets) {}
  // A program whose pads are the given ones (real pads through their adapter).
  TestProgram(std::vector<std::uint8_t> dataFile, Gamepad &pads)
      : TestProgram(std::move(dataFile), nullptr, nullptr, &pads) {}

private:
  TestProgram(std::vector<std::uint8_t> dataFile, sim::FakeNetwork *network, SocketFactory *sockets,
              Gamepad *pads = nullptr)
      : seams(MakeSeams(sim, network, sockets, pads)) {
    sim.files.Put("arcade.dat", std::move(dataFile));
    program.game.loadWindow = [this]() -> WindowControl & {
      ++gameWindowLoads;
      return gameWindow;
    };
    program.game.loadLevelUpBanner = [this]() -> BannerControl & { return banner; };
    program.network.loadNetworkDialog = [this]() -> WindowControl & { return networkDialog; };
    program.network.loadConnectDialog = [this]() -> WindowControl & { return connectDialog; };
    program.network.loadErrorBanner = [this]() -> BannerControl & { return errorBanner; };
  }

public:
  // Runs the title's load step, which reads the data file's header.
  void Load() {
    if (!program.title.Load(titleWindow)) {
      throw std::runtime_error("the data file did not load");
    }
  }
  GameState &state() { return program.state; }
  SpriteWorld &sprites() { return program.sprites; }
  // Runs after sim is made: the seams refer to it.
  static Platform MakeSeams(sim::SimPlatform &platform, sim::FakeNetwork *network,
                            SocketFactory *sockets, Gamepad *pads) {
    platform.sockets.network = network;
    return platform.Seams(sockets != nullptr ? *sockets : platform.sockets,
                          pads != nullptr ? *pads : platform.gamepad);
  }
  // The sockets, found through their owners.
  sim::FakeSocket &sckNet() { return sim::AsFake(program.link.sckNet()); }
  sim::FakeSocket &sckServ() { return sim::AsFake(program.link.sckServ()); }
  sim::FakeSocket &sckCheckUpdate() { return sim::AsFake(program.title.sckCheckUpdate()); }
};

} // namespace brakmoor::test
