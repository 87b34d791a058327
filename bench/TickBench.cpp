// One whole tick of the game on three seeded scenes. Each iteration restores the scene and runs
// one tick untimed, as the game would have run the tick before, then times the next tick.
#include "Scenes.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace brakmoor::bench {
namespace {

void RunTick(benchmark::State &state, const SceneShape &shape) {
  Bench snapshot;
  LayOut(snapshot, shape);
  Bench work;
  LayOut(work, shape);
  for (auto _ : state) {
    work.program.state = snapshot.program.state;
    work.program.sprites = snapshot.program.sprites;
    work.program.random = snapshot.program.random;
    work.program.tick.MainTick();
    const auto start = std::chrono::steady_clock::now();
    work.program.tick.MainTick();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  state.counters["shots"] = snapshot.program.state.ActiveSlots.Count();
}

void BM_TickTypical(benchmark::State &state) { RunTick(state, kTypical); }
void BM_TickHeavy(benchmark::State &state) { RunTick(state, kHeavy); }
void BM_TickWorst(benchmark::State &state) { RunTick(state, kWorst); }

BENCHMARK(BM_TickTypical)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickHeavy)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickWorst)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brakmoor::bench

BENCHMARK_MAIN();
