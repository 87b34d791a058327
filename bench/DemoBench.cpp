// Demos: the size of a ten-minute game's demo, and how fast --verify plays one (ticks a second).
// The game is played on the shipped campaign by scripted hands: the arrows sweeping and Space
// firing, and in the busy case the mouse moving three times a tick (a 60 Hz pointer) and
// clicking, with two players at one computer. With BRAKMOOR_BENCH_DEMOS=<folder> the two demos
// are also written there (keys.bmdemo, busy.bmdemo), to time `brakmoor --verify` as a whole.
#include "support/DemoSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace brakmoor;
using Key = Keyboard::Key;
constexpr int kTenMinutes = 10 * 60 * 20;

std::vector<std::uint8_t> Campaign() { return test::ReadBytes(BRAKMOOR_ARCADE_DAT); }

std::vector<std::uint8_t> TenMinuteDemo(bool busy) {
  test::MemoryDemoStore store;
  test::TestProgram t(Campaign());
  t.Load();
  t.program.demos.store = &store;
  if (busy) {
    t.program.title.TwoPlayerChosen();
  } else {
    t.program.title.SinglePlayerChosen();
  }
  for (int step = 0; step < kTenMinutes; ++step) {
    auto &down = t.sim.keyboard.down;
    down.clear();
    down.insert((step / 40) % 2 == 0 ? Key::Right : Key::Left);
    if (step % 3 != 0) {
      down.insert(Key::Space);
    }
    if (busy) {
      for (int n = 0; n < 3; ++n) {
        const int at = step * 3 + n;
        t.program.players.MouseMove(static_cast<float>(3000 + (at * 45) % 9000),
                                    static_cast<float>(1500 + (at * 30) % 6000));
      }
      if (step % 5 == 0) {
        t.program.players.MouseDown();
      }
    }
    t.sim.timers.Advance(50);
  }
  t.program.game.KeyDown(27);
  if (const char *folder = std::getenv("BRAKMOOR_BENCH_DEMOS")) {
    const auto &bytes = *store.recent.back();
    std::ofstream(std::string(folder) + (busy ? "/busy.bmdemo" : "/keys.bmdemo"), std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  return store.Latest();
}

void BM_TenMinuteDemoSize(benchmark::State &state) {
  const bool busy = state.range(0) != 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = TenMinuteDemo(busy).size();
  }
  state.counters["demo_bytes"] = static_cast<double>(bytes);
  state.SetLabel(busy ? "two players, mouse at 60 Hz" : "one player on the keys");
}
BENCHMARK(BM_TenMinuteDemoSize)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_VerifyTenMinuteDemo(benchmark::State &state) {
  const bool busy = state.range(0) != 0;
  const auto demo = TenMinuteDemo(busy);
  const auto data = Campaign();
  std::uint32_t ticks = 0;
  std::string verdict;
  for (auto _ : state) {
    const DemoCheck check = VerifyDemo(demo, data);
    ticks = check.verdict.summary.ticks;
    verdict = check.verdict.Text();
  }
  state.counters["ticks_per_second"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ticks"] = static_cast<double>(ticks);
  state.SetLabel(verdict);
}
BENCHMARK(BM_VerifyTenMinuteDemo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What recording adds to each tick of a live game: the state's checksum, on a game in its third
// level with shots in flight.
void BM_RecordingsCheckPerTick(benchmark::State &state) {
  test::TestProgram t(Campaign());
  t.Load();
  t.program.title.SinglePlayerChosen();
  for (int step = 0; step < 2000; ++step) {
    t.sim.keyboard.down = {(step / 40) % 2 == 0 ? Key::Right : Key::Left, Key::Space};
    t.sim.timers.Advance(50);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        StateChecksum(t.state(), t.sprites(), t.program.sound, t.program.chatter));
  }
  state.SetLabel("level " + std::to_string(t.state().CurrentLevel.Get()) + ", " +
                 std::to_string(t.state().ActiveSlots.Count()) + " shots in flight");
}
BENCHMARK(BM_RecordingsCheckPerTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
