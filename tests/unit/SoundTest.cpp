/*
 * Checks the gate that lets one sound play at a time, and the table of files and lengths behind
 * it. PlaySoundId returns -1 when the request passes the gate and 0 when it is refused; a played
 * sound sets SoundBusyMs to its length, and game ticks count that down by 50. Chatter is a second
 * barrier, which a forced request ignores. The simulated output records the requested paths, so
 * the tests compare file names and hear nothing.
 */
#include "audio/Sound.h"
#include "game/Game.h"
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::TestProgram;

// A running game with nothing in it: its tick counts the sound gate down and plays nothing.
struct Loaded : test::Scene {
  Sound &sound() { return program.sound; }
  const std::vector<std::string> &played() const { return sim.soundOutput.played; }
  // The relative part brings its own leading backslash, since nothing is put between it and the
  // folder.
  std::string Path(const std::string &relative) const { return sim.files.folder + relative; }
};

// The gate opens once the remaining time is 0 or less, so the number of ticks is the length
// divided by 50, rounded up: 7194 / 50 = 143.88 gives 144, and 2215 / 50 = 44.3 gives 45.
TEST(SoundGate, OpensInTheTickAfterTheSoundsLengthHasRunDown) {
  struct Case {
    int id;
    int busyMs;      // set by the play
    int opensInTick; // counted from the tick that started the sound
  };
  const Case cases[] = {
      {53, 989, 20},   // 989 - 20*50 = -11
      {55, 7194, 144}, // the longest
      {15, 1118, 23},  {1, 3562, 72}, {58, 2215, 45},
  };
  for (const Case &c : cases) {
    Loaded t;
    ASSERT_EQ(t.sound().PlaySoundId(c.id, false), -1) << c.id;
    EXPECT_EQ(t.sound().SoundBusyMs, c.busyMs) << c.id;
    int tick = 0;
    Int16 result = 0;
    // Asking once per tick does not disturb the count, because a refused request leaves the gate
    // as it is. The limit of 1000 ticks ends the loop if the gate should stay shut.
    while (result == 0 && tick < 1000) {
      ++tick;
      t.Tick();
      result = t.sound().PlaySoundId(56, false);
    }
    EXPECT_EQ(tick, c.opensInTick) << c.id;
    EXPECT_EQ(t.played().size(), 2u) << c.id;
  }
}

TEST(SoundGate, ASecondSoundInTheSameTickIsRefusedAndNeverPlaysLater) {
  Loaded t;
  EXPECT_EQ(t.sound().PlaySoundId(58, false), -1);
  EXPECT_EQ(t.sound().PlaySoundId(59, false), 0);
  EXPECT_EQ(t.sound().SoundBusyMs, 2215); // the refused sound did not touch the gate
  // The 200 ticks cover 10000 ms, far more than the 2215 ms of the first sound. A refused request
  // that had been queued would have shown up by then.
  for (int tick = 0; tick < 200; ++tick) {
    t.Tick();
  }
  EXPECT_EQ(t.played(), std::vector<std::string>{t.Path("\\sound\\die.wav")});
}

TEST(SoundGate, ChatterHoldsBackUnforcedSoundsAndTheBusyGateHoldsBackAll) {
  struct Case {
    const char *name;
    bool chatter;
    int busyMs;
    bool force;
    int result;
  };
  // Forcing gets past the chatter but not past the gate, where even 1 ms left is enough to refuse.
  // A negative remainder, as the countdown leaves it when a length is no multiple of 50, counts as
  // open.
  const Case cases[] = {
      {"idle, unforced", false, 0, false, -1},
      {"idle, forced", false, 0, true, -1},
      {"chatter, unforced", true, 0, false, 0},
      {"chatter, forced", true, 0, true, -1},
      {"busy, unforced", false, 50, false, 0},
      {"busy, forced", false, 1, true, 0},
      {"chatter and busy, forced", true, 50, true, 0},
      {"gate overrun (negative), unforced", false, -11, false, -1},
  };
  for (const Case &c : cases) {
    Loaded t;
    t.program.chatter.Active = c.chatter;
    t.sound().SoundBusyMs = c.busyMs;
    EXPECT_EQ(t.sound().PlaySoundId(60, c.force), c.result) << c.name;
    if (c.result == -1) {
      EXPECT_EQ(t.played(), std::vector<std::string>{t.Path("\\sound\\youarealldeadmeat.wav")})
          << c.name;
      EXPECT_EQ(t.sound().SoundBusyMs, 1930) << c.name;
    } else {
      EXPECT_TRUE(t.played().empty()) << c.name;
      EXPECT_EQ(t.sound().SoundBusyMs, c.busyMs) << c.name;
    }
  }
}

TEST(SoundGate, AnEmptySlotPassesTheGatePlaysNothingAndLeavesItOpen) {
  Loaded t;
  // Id 5 lies in a gap of the table, with an empty path and length 0. The result -1 therefore
  // means that the gate let the request through, not that something was heard.
  EXPECT_EQ(t.sound().PlaySoundId(5, false), -1);
  EXPECT_TRUE(t.played().empty());
  EXPECT_EQ(t.sound().SoundBusyMs, 0);
  EXPECT_EQ(t.sound().PlaySoundId(53, false), -1); // in the same tick
  EXPECT_EQ(t.played().size(), 1u);
}

TEST(SoundGate, AnIdOutsideTheTableIsAFailedStepWithNoEffect) {
  // Valid ids run from 1 to 62, so 0 and 63 are the nearest ones outside. The requests are forced
  // and the gate is open, which leaves the id as the one reason to fail.
  for (int id : {0, -1, 63, 32767, -32768}) {
    Loaded t;
    EXPECT_FALSE(RunStep([&] { t.sound().PlaySoundId(id, true); })) << id;
    EXPECT_TRUE(t.played().empty()) << id;
    EXPECT_EQ(t.sound().SoundBusyMs, 0) << id;
  }
  // A shut gate refuses before the id is looked at.
  Loaded t;
  t.sound().SoundBusyMs = 100;
  EXPECT_EQ(t.sound().PlaySoundId(99, true), 0);
}

TEST(SoundGate, AMissingFileIsStillRequestedAndShutsTheGateForItsLength) {
  Loaded t;
  const std::string path = t.Path("\\sound\\argh3.wav");
  ASSERT_FALSE(t.sim.files.Exists(path));
  // The gate works from the length in the table, not from the file, so a missing recording
  // silences other sounds for 1407 ms just as a present one would.
  EXPECT_EQ(t.sound().PlaySoundId(54, false), -1);
  EXPECT_EQ(t.played(), std::vector<std::string>{path});
  EXPECT_EQ(t.sound().SoundBusyMs, 1407);
}

// Every row's file and length are checked against the shipped recordings by the audio tests;
// here: where the paths lead, which slots stay empty, and a few rows of each group.
TEST(LoadSoundTable, FillsItsSlotsBesideTheProgramAndLeavesTheGapsEmpty) {
  TestProgram t;
  // The folder has to be set before the table is loaded, because the full paths are put together
  // at that moment.
  t.sim.files.folder = "D:\\Games\\Brakmoor";
  Sound &sound = t.program.sound;
  sound.LoadSoundTable();

  const auto filled = [](int id) {
    const int step = id / 10;
    const int line = id % 10;
    const int linesAtStep[5] = {4, 5, 5, 6, 5};
    return (step < 5 && line >= 1 && line <= linesAtStep[step]) || (id >= 52 && id <= 62);
  };
  int count = 0;
  for (int id = Sound::kFirstId; id <= Sound::kLastId; ++id) {
    const SoundRec &rec = sound.SoundTable[id];
    if (!filled(id)) {
      EXPECT_TRUE(rec.Path.empty()) << id;
      EXPECT_EQ(rec.DurationMs, 0) << id;
      continue;
    }
    ++count;
    // A search for the last match that may start no later than position 0 succeeds just when the
    // path begins with the folder.
    EXPECT_EQ(rec.Path.rfind("D:\\Games\\Brakmoor\\sound\\", 0), 0u) << rec.Path;
    EXPECT_GT(rec.DurationMs, 0) << id;
  }
  EXPECT_EQ(count, 36);

  const std::map<int, std::pair<std::string, double>> spots = {
      {1, {"\\sound\\conversation\\1-1.wav", 3562}},
      {15, {"\\sound\\conversation\\2-5.wav", 1118}},
      {36, {"\\sound\\conversation\\4-6.wav", 1367}},
      {45, {"\\sound\\conversation\\5-5.wav", 1467}},
      {52, {"\\sound\\argh1.wav", 1748}},
      {55, {"\\sound\\everseenlevel2.wav", 7194}},
      {62, {"\\sound\\ihaveawifeandchildren.wav", 2714}},
  };
  for (const auto &[id, row] : spots) {
    EXPECT_EQ(sound.SoundTable[id].Path, "D:\\Games\\Brakmoor" + row.first) << id;
    EXPECT_EQ(sound.SoundTable[id].DurationMs, row.second) << id;
  }
  EXPECT_TRUE(t.sim.soundOutput.played.empty());
  EXPECT_EQ(sound.SoundBusyMs, 0);
}

} // namespace
} // namespace brakmoor
