// Lines from the other computer handled per second by a running client game: a realistic mix
// (mostly ship positions, some lasers and entering enemies, a few script variables) arriving in
// bursts of 1000 lines, as a busy link delivers them.
#include "game/Sprites.h"
#include "support/TestProgram.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace brakmoor;

std::string Burst(std::mt19937 &draw, int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int kind = static_cast<int>(draw() % 100);
    const int x = static_cast<int>(draw() % 15000);
    const int y = static_cast<int>(draw() % 11000);
    if (kind < 60) {
      text += "FRIEND " + std::to_string(x) + " " + std::to_string(y) + "\r";
    } else if (kind < 80) {
      text += "PL_LSR " + std::to_string(x) + " " + std::to_string(y) + "\r";
    } else if (kind < 95) {
      text += "CREATE  " + std::to_string(draw() % 5) + ", " + std::to_string(x) + "# " +
              std::to_string(80 + draw() % 50) + "\r";
    } else if (kind < 98) {
      text += "SETVAR 13 " + std::to_string(draw() % 2) + "\r";
    } else {
      text += "EN_LSR  " + std::to_string(draw() % 500) + "\r";
    }
  }
  return text;
}

void LinkReceiverLines(benchmark::State &state) {
  test::TestProgram t;
  t.Load();
  t.state().GameMode = {false, true, false};
  t.program.game.StartGame("host.test");
  t.sckNet().state = TcpSocket::kConnected;
  t.sckNet().Deliver("START\r");
  std::mt19937 draw(1200);
  constexpr int kLines = 1000;
  const std::string burst = Burst(draw, kLines);
  for (auto _ : state) {
    t.sckNet().Deliver(burst);
    state.PauseTiming();
    t.program.game.ClearLevel(); // room for the next burst's enemies and shots
    t.state().EnemyCount = 0;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(LinkReceiverLines)->Unit(benchmark::kMicrosecond);

// The worst a peer can send: every line raises the level, and each level change clears the
// level's sprites and shows the banner.
void LinkReceiverLevelFlood(benchmark::State &state) {
  test::TestProgram t;
  t.Load();
  t.state().GameMode = {false, true, false};
  t.program.game.StartGame("host.test");
  t.sckNet().state = TcpSocket::kConnected;
  constexpr int kLines = 100;
  std::string burst;
  for (int level = 2; level < 2 + kLines; ++level) {
    burst += "SETLEVEL " + std::to_string(level) + "\r";
  }
  for (auto _ : state) {
    state.PauseTiming();
    t.state().CurrentLevel = 1;
    state.ResumeTiming();
    t.sckNet().Deliver(burst);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(LinkReceiverLevelFlood)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
