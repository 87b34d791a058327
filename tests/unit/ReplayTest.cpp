// A seeded one-player game on the small campaign kept beside the golden file
// (tests/golden/replay_campaign.lvl) with a scripted input runs for five minutes of game time; its
// summary must match the committed golden file. Any change in the rules' behaviour shows up here
// at once, and editing the shipped levels never does. To accept an intended change, run the
// test with BRAKMOOR_UPDATE_GOLDEN=1 (see the README) and commit the new file.
#include "game/StateChecksum.h"
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace brakmoor {
namespace {

// A file that can't be opened gives an empty vector, which Replay tests for.
std::vector<std::uint8_t> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Replay() {
  const auto campaign = ReadFile(BRAKMOOR_REPLAY_DAT);
  if (campaign.empty()) {
    return "no campaign at " BRAKMOOR_REPLAY_DAT;
  }
  test::TestProgram t(campaign);
  t.sim.timeOfDay.seconds = 4242; // StartGame seeds the generator from the time of day
  t.Load();
  t.state().GameMode = {};
  t.program.game.StartGame("");

  using Key = Keyboard::Key;
  long long kills = 0, launches = 0;
  int lastKills = 0, lastCursor = 0, highestLevel = 1, deaths = 0,
      lastLives = t.state().Players[0].Lives;
  std::ostringstream levels;
  constexpr int kSteps = 6000; // 50 ms each: five minutes
  for (int step = 0; step < kSteps; ++step) {
    // Sweep left and right across the lower screen, firing two ticks in three.
    auto &down = t.sim.keyboard.down;
    down.clear();
    down.insert((step / 40) % 2 == 0 ? Key::Right : Key::Left);
    if (step % 3 != 0) {
      down.insert(Key::Space);
    }
    if (step % 200 < 30) {
      down.insert(Key::Down);
    } else if (step % 200 < 60) {
      down.insert(Key::Up);
    }
    t.sim.timers.Advance(50);

    const GameState &s = t.state();
    if (s.LevelState.KillCount > lastKills) {
      kills += s.LevelState.KillCount - lastKills;
    }
    lastKills = s.LevelState.KillCount;
    launches += (s.ProjectileCursor - lastCursor + kProjectileSlots) % kProjectileSlots;
    lastCursor = s.ProjectileCursor;
    if (s.Players[0].Lives < lastLives) {
      ++deaths;
    }
    lastLives = s.Players[0].Lives;
    if (s.CurrentLevel > highestLevel) {
      highestLevel = s.CurrentLevel;
      levels << " " << highestLevel << "@" << step;
    }
  }
  const GameState &s = t.state();
  std::ostringstream out;
  out << "steps " << kSteps << "\n"
      << "level " << s.CurrentLevel << "\n"
      << "level changes" << levels.str() << "\n"
      << "kills " << kills << "\n"
      << "deaths " << deaths << "\n"
      << "lives " << s.Players[0].Lives << "\n"
      << "shots launched " << launches << "\n"
      << "enemies entered " << s.EnemyCount << "\n"
      << "sounds played " << t.sim.soundOutput.played.size() << "\n"
      << "checksum " << std::hex
      << StateChecksum(t.state(), t.sprites(), t.program.sound, t.program.chatter) << "\n";
  return out.str();
}

TEST(Replay, ASeededCampaignGameMatchesItsGoldenSummary) {
  const std::string summary = Replay();
  const std::string golden = std::string(BRAKMOOR_GOLDEN_DIR) + "/replay_campaign.txt";
  // The temporary stream closes at the end of its statement, so the read below sees the whole new
  // summary.
  if (std::getenv("BRAKMOOR_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden) << summary;
  }
  const auto expected = ReadFile(golden);
  EXPECT_EQ(summary, std::string(expected.begin(), expected.end()));
  // A second run in the same process also catches state that outlives a game.
  EXPECT_EQ(summary, Replay()) << "the same seed and input give the same game";
}

} // namespace
} // namespace brakmoor
