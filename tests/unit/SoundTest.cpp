#include "audio/Sound.h"
#include "game/Game.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::TestProgram;

// The countdown the game tick applies to the gate at its start.
void TickCountdown(Sound &sound) {
  if (sound.SoundBusyMs > 0) {
    sound.SoundBusyMs -= kTickMs;
  }
}

struct Loaded : TestProgram {
  Loaded() { program.sound.LoadSoundTable(); }
  Sound &sound() { return program.sound; }
  const std::vector<std::string> &played() const { return sim.soundOutput.played; }
  std::string Path(const std::string &relative) const { return sim.files.folder + relative; }
};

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
    while (result == 0 && tick < 1000) {
      ++tick;
      TickCountdown(t.sound());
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
  for (int tick = 0; tick < 200; ++tick) {
    TickCountdown(t.sound());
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
  EXPECT_EQ(t.sound().PlaySoundId(5, false), -1);
  EXPECT_TRUE(t.played().empty());
  EXPECT_EQ(t.sound().SoundBusyMs, 0);
  EXPECT_EQ(t.sound().PlaySoundId(53, false), -1); // in the same tick
  EXPECT_EQ(t.played().size(), 1u);
}

TEST(SoundGate, AnIdOutsideTheTableIsAFailedStepWithNoEffect) {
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
  EXPECT_EQ(t.sound().PlaySoundId(54, false), -1);
  EXPECT_EQ(t.played(), std::vector<std::string>{path});
  EXPECT_EQ(t.sound().SoundBusyMs, 1407);
}

TEST(LoadSoundTable, FillsTheThirtySixEntriesBesideTheProgram) {
  const std::map<int, std::pair<std::string, double>> expected = {
      {1, {"\\sound\\conversation\\1-1.wav", 3562}},
      {2, {"\\sound\\conversation\\1-2.wav", 2365}},
      {3, {"\\sound\\conversation\\1-3.wav", 1756}},
      {4, {"\\sound\\conversation\\1-4.wav", 2664}},
      {11, {"\\sound\\conversation\\2-1.wav", 2864}},
      {12, {"\\sound\\conversation\\2-2.wav", 1527}},
      {13, {"\\sound\\conversation\\2-3.wav", 1411}},
      {14, {"\\sound\\conversation\\2-4.wav", 1317}},
      {15, {"\\sound\\conversation\\2-5.wav", 1118}},
      {21, {"\\sound\\conversation\\3-1.wav", 1726}},
      {22, {"\\sound\\conversation\\3-2.wav", 1996}},
      {23, {"\\sound\\conversation\\3-3.wav", 1607}},
      {24, {"\\sound\\conversation\\3-4.wav", 1666}},
      {25, {"\\sound\\conversation\\3-5.wav", 1936}},
      {31, {"\\sound\\conversation\\4-1.wav", 1547}},
      {32, {"\\sound\\conversation\\4-2.wav", 2145}},
      {33, {"\\sound\\conversation\\4-3.wav", 2145}},
      {34, {"\\sound\\conversation\\4-4.wav", 1487}},
      {35, {"\\sound\\conversation\\4-5.wav", 1148}},
      {36, {"\\sound\\conversation\\4-6.wav", 1367}},
      {41, {"\\sound\\conversation\\5-1.wav", 1477}},
      {42, {"\\sound\\conversation\\5-2.wav", 2165}},
      {43, {"\\sound\\conversation\\5-3.wav", 3512}},
      {44, {"\\sound\\conversation\\5-4.wav", 2145}},
      {45, {"\\sound\\conversation\\5-5.wav", 1467}},
      {52, {"\\sound\\argh1.wav", 1748}},
      {53, {"\\sound\\argh2.wav", 989}},
      {54, {"\\sound\\argh3.wav", 1407}},
      {55, {"\\sound\\everseenlevel2.wav", 7194}},
      {56, {"\\sound\\gotthem.wav", 1457}},
      {57, {"\\sound\\shootthem.wav", 1637}},
      {58, {"\\sound\\die.wav", 2215}},
      {59, {"\\sound\\saveus.wav", 2265}},
      {60, {"\\sound\\youarealldeadmeat.wav", 1930}},
      {61, {"\\sound\\doyoulikethelensflare.wav", 2944}},
      {62, {"\\sound\\ihaveawifeandchildren.wav", 2714}},
  };
  ASSERT_EQ(expected.size(), 36u);

  TestProgram t;
  t.sim.files.folder = "D:\\Games\\Brakmoor";
  Sound &sound = t.program.sound;
  sound.LoadSoundTable();

  for (int id = Sound::kFirstId; id <= Sound::kLastId; ++id) {
    const SoundRec &rec = sound.SoundTable[id];
    const auto it = expected.find(id);
    if (it == expected.end()) {
      EXPECT_TRUE(rec.Path.empty()) << id;
      EXPECT_EQ(rec.DurationMs, 0) << id;
      continue;
    }
    EXPECT_EQ(rec.Path, "D:\\Games\\Brakmoor" + it->second.first) << id;
    EXPECT_EQ(rec.DurationMs, it->second.second) << id;
  }
  EXPECT_TRUE(t.sim.soundOutput.played.empty());
  EXPECT_EQ(sound.SoundBusyMs, 0);
}

} // namespace
} // namespace brakmoor
