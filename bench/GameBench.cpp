// The busiest tick of real play: a seeded 10-minute game on the shipped campaign, the player
// sweeping and firing with the keys and clicking the mouse (bursts of 10 clicks a tick), timed
// tick by tick around everything the game timer runs (the motion bookkeeping and the rules).
// The same game is played several times; each tick's cost is the least of its runs, so the
// figure is the tick's own work rather than the machine's noise.
#include "support/TestProgram.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace brakmoor::bench {
namespace {

constexpr int kTicks = 12000; // 50 ms each: ten minutes
constexpr int kRuns = 3;

struct Figures {
  std::vector<double> tickUs; // per tick, the least of the runs
  int mostEnemies = 0;
  int mostShots = 0;
};

std::vector<std::uint8_t> Campaign() {
  std::ifstream in(BRAKMOOR_ARCADE_DAT, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One game; adds each tick's time to the figures (least so far).
void PlayGame(Figures &f, int widthPx, int heightPx, bool twoPlayers) {
  test::TestProgram t(Campaign());
  t.sim.screen = sim::FakeScreen(widthPx, heightPx);
  t.sim.timeOfDay.seconds = 4242;
  t.Load();
  t.state().GameMode = {twoPlayers, false, false};
  Program &p = t.program;
  // Times what the game timer runs: the motion's bookkeeping on both sides of the rules' tick.
  std::vector<double> times;
  times.reserve(kTicks + 64);
  std::chrono::steady_clock::time_point start;
  auto begins = p.game.tickBegins;
  auto ended = p.game.tickEnded;
  p.game.tickBegins = [&] {
    start = std::chrono::steady_clock::now();
    begins();
  };
  p.game.tickEnded = [&] {
    ended();
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  };
  p.game.StartGame("");
  using Key = Keyboard::Key;
  const float W = p.W();
  const float H = p.H();
  float mouseX = W / 2;
  float mouseY = H / 4;
  t.state().LastMouseX = mouseX;
  t.state().LastMouseY = static_cast<std::int32_t>(mouseY);
  for (int step = 0; step < kTicks; ++step) {
    auto &down = t.sim.keyboard.down;
    down.clear();
    down.insert((step / 40) % 2 == 0 ? Key::Right : Key::Left);
    if (step % 3 != 0) {
      down.insert(Key::Space);
    }
    // The mouse sways and clicks: mostly once in a while, in bursts ten times a tick.
    mouseX = W / 2 + W / 3 * static_cast<float>((step % 120) - 60) / 60.0f;
    p.players.MouseMove(mouseX, mouseY);
    const int clicks = step % 200 < 20 ? 10 : step % 4 == 0 ? 1 : 0;
    for (int c = 0; c < clicks; ++c) {
      p.players.MouseDown();
    }
    // A player who keeps playing: lives are topped up before the last is lost.
    for (PlayerRec &pl : t.state().Players) {
      if (pl.InPlay && pl.Lives < 2) {
        pl.Lives = 5;
      }
    }
    t.sim.timers.Advance(50);
    const GameState &s = t.state();
    f.mostEnemies = std::max(f.mostEnemies, s.EnemyCount - s.FirstLiveEnemy + 1);
    f.mostShots = std::max(f.mostShots, s.ActiveSlots.Count());
  }
  if (f.tickUs.empty()) {
    f.tickUs = times;
  }
  for (std::size_t i = 0; i < std::min(times.size(), f.tickUs.size()); ++i) {
    f.tickUs[i] = std::min(f.tickUs[i], times[i]);
  }
}

void RunGame(benchmark::State &state, int widthPx, int heightPx, bool twoPlayers) {
  Figures f;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      PlayGame(f, widthPx, heightPx, twoPlayers);
    }
    const auto busiestAt = std::max_element(f.tickUs.begin(), f.tickUs.end());
    state.counters["busiest_at"] = static_cast<double>(busiestAt - f.tickUs.begin());
    std::vector<double> sorted = f.tickUs;
    std::sort(sorted.begin(), sorted.end());
    const double busiest = sorted.empty() ? 0 : sorted.back();
    state.SetIterationTime(busiest / 1e6);
    state.counters["median_us"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    state.counters["p99_us"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
    state.counters["ticks"] = static_cast<double>(sorted.size());
  }
  state.counters["enemies"] = f.mostEnemies;
  state.counters["shots"] = f.mostShots;
}

void BM_GameBusiestTick1080p1P(benchmark::State &state) { RunGame(state, 1920, 1080, false); }
void BM_GameBusiestTick2160p2P(benchmark::State &state) { RunGame(state, 3840, 2160, true); }

BENCHMARK(BM_GameBusiestTick1080p1P)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameBusiestTick2160p2P)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brakmoor::bench
