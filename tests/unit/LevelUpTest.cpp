/*
 * Takes a game through a level change, either by a kill that advances it or by calling ShowLevelUp
 * directly. The advance clears the level, shows the banner, disables the game window and stops the
 * tick; when the banner's time is up, the tick resumes and a local game starts the new level. The
 * simulated timers are moved to one millisecond before the end and then onto it, so each wait is
 * pinned exactly.
 */
#include "support/Scene.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::Scene;

TEST(LevelUp, BannerTextHasTwoBlanksBeforeTheNumberAndOneBeforeTheMark) {
  EXPECT_EQ(Game::LevelUpText(2), "Well done! You're good enough for level  2 !");
  EXPECT_EQ(Game::LevelUpText(10), "Well done! You're good enough for level  10 !");
}

// Level 1 advances on the first kill.
std::vector<std::uint8_t> AdvanceOnFirstKill() {
  // Level 2's start event switches enemy fire on. The flag therefore shows when that level really
  // starts, which is after the banner and not at the kill.
  return test::DataFile(
      {{test::OnKill(1, format::kOpNextLevel)}, {test::Start(format::kVarEnemiesFire, 1)}});
}

TEST(LevelUp, TheKillThatAdvancesShowsNoExplosionAndLevelTwoWaitsSixteenSeconds) {
  Scene t(GameModeRec{}, AdvanceOnFirstKill());
  const int j = t.AddEnemy(0, 1000, 5000);
  t.AddPlayerLaser(1300, 5000);
  t.Tick();
  EXPECT_EQ(t.state().CurrentLevel, 2);
  EXPECT_FALSE(t.sprites().Exists(kEnExpl, j)) << "no explosion for the kill that advanced";
  EXPECT_EQ(t.sprites().InstanceCount(kPicEnemy1), 0) << "the level was cleared at once";
  EXPECT_EQ(t.sprites().InstanceCount(kPlLaser), 0);
  EXPECT_EQ(t.state().ActiveSlots.Count(), 0);
  EXPECT_TRUE(t.banner.visible);
  EXPECT_EQ(t.banner.text, "Well done! You're good enough for level  2 !");
  // Centred on a screen of 15360 by 11520 twips: left is 5250 and top 5287.5, a half that must not
  // be rounded away.
  EXPECT_EQ(t.banner.left, (15360 - 4860) / 2.0f);
  EXPECT_EQ(t.banner.top, (11520 - 945) / 2.0f);
  EXPECT_FALSE(t.gameWindow.enabled);
  EXPECT_FALSE(t.game().Running());
  EXPECT_EQ(t.sim.soundOutput.played.back(), "C:\\game\\sound\\calls\\1.wav");
  EXPECT_EQ(t.program.sound.SoundBusyMs, 0) << "the call does not pass the gate";

  t.sim.timers.Advance(15999);
  EXPECT_TRUE(t.banner.visible);
  EXPECT_FALSE(t.state().SpawnRules.EnemiesFire);
  t.sim.timers.Advance(1);
  EXPECT_FALSE(t.banner.visible);
  EXPECT_TRUE(t.gameWindow.enabled);
  EXPECT_TRUE(t.game().Running());
  EXPECT_TRUE(t.state().SpawnRules.EnemiesFire) << "level 2 started";
  // One enemy for each index from 0 to 500.
  EXPECT_EQ(t.sprites().InstanceCount(kPicEnemy1), 501) << "level 2 drew its enemies";
  EXPECT_FALSE(t.game().BannerWaiting()) << "the banner fires once";
}

TEST(LevelUp, OtherLevelsWaitThreeSecondsInSilenceAndAClientOnlyResumes) {
  for (const bool client : {false, true}) {
    Scene t(client ? GameModeRec{false, true, false} : GameModeRec{}, AdvanceOnFirstKill());
    t.state().CurrentLevel = 3;
    const auto sounds = t.sim.soundOutput.played.size();
    t.game().ShowLevelUp();
    EXPECT_EQ(t.game().BannerMs(), 3000);
    EXPECT_EQ(t.sim.soundOutput.played.size(), sounds);
    t.sim.timers.Advance(2999);
    EXPECT_TRUE(t.banner.visible);
    // A marker: 7 survives on the client, whose level is not started here.
    t.state().EnemyCount = 7; // StartLevel would set it back to 0
    t.sim.timers.Advance(1);
    EXPECT_FALSE(t.banner.visible);
    EXPECT_TRUE(t.game().Running());
    EXPECT_EQ(t.state().EnemyCount, client ? 7 : 0) << (client ? "client" : "local");
  }
}

TEST(LevelUp, ASecondAdvanceWhileShownRestartsTheBannerAndEscEndsTheProgram) {
  Scene t;
  t.state().CurrentLevel = 2;
  t.game().ShowLevelUp();
  t.sim.timers.Advance(10000);
  t.state().CurrentLevel = 3;
  t.game().ShowLevelUp();
  EXPECT_EQ(t.banner.text, "Well done! You're good enough for level  3 !");
  // The first banner was due at 16000 ms, the second is due at 13000. Closing at 13000 shows that
  // the new wait replaced the old one.
  t.sim.timers.Advance(2999);
  EXPECT_TRUE(t.banner.visible);
  t.sim.timers.Advance(1);
  EXPECT_FALSE(t.banner.visible);

  t.game().BannerKeyPress(13);
  EXPECT_TRUE(t.sim.process.exitCodes.empty());
  t.game().BannerKeyPress(kCharEsc);
  EXPECT_EQ(t.sim.process.exitCodes, (std::vector<int>{0}));
}

} // namespace
} // namespace brakmoor
