#pragma once

#include "app/Program.h"
#include "platform/sim/SimPlatform.h"

#include <cstdint>
#include <memory>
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

inline std::vector<std::uint8_t> Header(const std::string &magic, std::int32_t levelTablePos,
                                        std::int32_t chatterPos, std::int32_t chatterCount) {
  std::vector<std::uint8_t> out(magic.begin(), magic.end());
  PutInt32(out, levelTablePos);
  PutInt32(out, 0);
  PutInt32(out, chatterPos);
  PutInt32(out, chatterCount);
  return out;
}

// A small valid data file: header, level 1 with no instructions, one chatter rule.
inline std::vector<std::uint8_t> MinimalDataFile() {
  auto bytes = Header("MXGAME ", 24, 32, 1);
  PutInt32(bytes, 36); // level 1: list at 36 (just past the end: empty)
  PutInt32(bytes, 0);
  PutInt32(bytes, 99999);
  return bytes;
}

// A program on fake seams, its data file in place and both windows faked.
struct TestProgram {
  sim::SimPlatform sim;
  Platform seams = sim.Seams();
  Program program{seams, ProgramConfig{"updates.test", 8080, "irc.test", "http://web.test/"}};
  sim::FakeWindow gameWindow;
  sim::FakeWindow titleWindow;
  int gameWindowLoads = 0;

  TestProgram() {
    sim.files.Put("arcade.dat", MinimalDataFile());
    program.loadGameWindow = [this]() -> WindowControl & {
      ++gameWindowLoads;
      return gameWindow;
    };
  }
  GameState &state() { return program.state; }
  SpriteWorld &sprites() { return program.sprites; }
  sim::FakeSocket &Socket(int creationIndex) { return *sim.sockets.created.at(creationIndex); }
  // Sockets in the order the program creates them.
  sim::FakeSocket &sckNet() { return Socket(0); }
  sim::FakeSocket &sckServ() { return Socket(1); }
  sim::FakeSocket &sckCheckUpdate() { return Socket(2); }
};

} // namespace brakmoor::test
