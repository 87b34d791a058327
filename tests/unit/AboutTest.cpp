/*
 * Checks the logic behind the about box without widgets: a fake window takes the place of the real
 * one, and the animation timer is advanced by hand in steps of 50 ms. Opening the box from the
 * title shows it, disables the title and starts the timer, which runs until the scene is over,
 * even while the box is hidden. Frames are counted through a callback set before the program
 * loads.
 */
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

// A loaded title with the about box behind "About the game...".
struct AboutProgram : test::TestProgram {
  sim::FakeWindow aboutWindow;
  int aboutLoads = 0;
  int frames = 0;

  AboutProgram() {
    program.about.loadWindow = [this]() -> WindowControl & {
      ++aboutLoads;
      return aboutWindow;
    };
    program.about.onFrame = [this] { ++frames; };
    Load();
  }
  About &about() { return program.about; }
  // Runs n ticks of the about box's timer in virtual time.
  void Ticks(int n) { sim.timers.Advance(static_cast<std::int64_t>(n) * 50); }
};

TEST(AboutBox, OpensFromTheTitleWithItsTextsAndStartsTheAnimation) {
  AboutProgram p;
  EXPECT_FALSE(p.about().aboutTmr().Enabled()) << "disabled until the box loads";
  p.Ticks(5);
  EXPECT_EQ(p.about().aLaser.Top, 1110) << "nothing moves before the box opens";

  p.program.title.AboutGameChosen();
  EXPECT_FALSE(p.titleWindow.enabled);
  EXPECT_TRUE(p.aboutWindow.visible);
  EXPECT_EQ(p.about().lABuild, "build #23");
  EXPECT_EQ(p.about().lA1, "Programming\r--\rThe Brakmoor team\r\r\rGame Music\r--\r"
                           "The Brakmoor team\rThe Brakmoor team\rThe Brakmoor team\r"
                           "The Brakmoor team");
  EXPECT_EQ(p.about().lA2, "Graphics\r--\rThe Brakmoor team");
  EXPECT_TRUE(p.about().aboutTmr().Enabled());
  EXPECT_EQ(p.about().aboutTmr().Interval(), 50);

  p.about().OKClicked();
  EXPECT_TRUE(p.titleWindow.enabled);
  EXPECT_FALSE(p.aboutWindow.visible);
}

TEST(AboutBox, TheShipShootsDownBothEnemiesOnceInVirtualTime) {
  AboutProgram p;
  p.program.title.AboutGameChosen();
  About &a = p.about();

  p.Ticks(11);
  EXPECT_TRUE(a.aEnemy.Visible);
  EXPECT_EQ(a.aLaser.Top, 1110 + 11 * 200);
  p.Ticks(1); // the 12th tick: the laser passes the first enemy's top
  // After 11 ticks the laser is at 3310; a 12th move takes it to 3510, past the enemy's top at
  // 3360. The hit puts it back under the ship, at 120 + 990 = 1110.
  EXPECT_FALSE(a.aEnemy.Visible);
  EXPECT_FALSE(a.aLaser.Visible);
  EXPECT_EQ(a.aLaser.Top, a.aPlayer.Top + a.aPlayer.Height);

  p.Ticks(31 - 12);
  EXPECT_EQ(a.aEnemy2.Left, 4560 - 31 * 140);
  p.Ticks(1); // the 32nd move puts the second enemy over the ship
  EXPECT_EQ(a.aEnemy2.Left, 80);
  EXPECT_FALSE(a.aLaser.Visible);
  p.Ticks(1); // fired again
  EXPECT_TRUE(a.aLaser.Visible);
  // The shot is fired and moved in the same tick: 1110 + 200.
  EXPECT_EQ(a.aLaser.Top, 1310);
  EXPECT_EQ(a.aEnemy2.Left, 80);

  p.Ticks(42 - 33);
  EXPECT_TRUE(a.aEnemy2.Visible);
  EXPECT_TRUE(a.aboutTmr().Enabled());
  p.Ticks(1); // the 43rd tick
  // The second shot moves on ticks 33 to 43, 11 moves, and ends at 1110 + 11 * 200 = 3310, past
  // the second enemy's top at 3120.
  EXPECT_FALSE(a.aEnemy2.Visible);
  EXPECT_FALSE(a.aLaser.Visible);
  EXPECT_FALSE(a.aboutTmr().Enabled());
  EXPECT_EQ(p.frames, 43);

  p.Ticks(100);
  EXPECT_EQ(p.frames, 43) << "nothing moves once the timer stopped";
  EXPECT_EQ(a.aLaser.Top, 1110 + 11 * 200);
  EXPECT_TRUE(a.aPlayer.Visible);
  EXPECT_EQ(a.aPlayer.Left, 120);
}

TEST(AboutBox, ClosedEarlyTheAnimationGoesOnAndReopeningDoesNotRestartIt) {
  AboutProgram p;
  p.program.title.AboutGameChosen();
  p.Ticks(5);
  p.about().OKClicked();
  // 5 + 60 ticks are more than the 43 of the whole scene, so it ends while the box is hidden and
  // reopening finds it finished.
  p.Ticks(60); // the timer keeps running while the box is hidden
  p.program.title.AboutGameChosen();
  EXPECT_EQ(p.aboutLoads, 1);
  EXPECT_TRUE(p.aboutWindow.visible);
  EXPECT_FALSE(p.titleWindow.enabled);
  EXPECT_FALSE(p.about().aEnemy.Visible);
  EXPECT_FALSE(p.about().aEnemy2.Visible);
  EXPECT_FALSE(p.about().aboutTmr().Enabled());
  EXPECT_EQ(p.frames, 43);
}

} // namespace
} // namespace brakmoor
