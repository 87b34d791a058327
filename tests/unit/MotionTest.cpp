// Frames between ticks on the virtual clock: where each sprite is drawn while the rules keep
// their 50 ms tick, and which sprites are drawn where they are rather than part of the way.
#include "app/MotionChoice.h"
#include "common/SettingsKeys.h"
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <optional>

namespace brakmoor {
namespace {

using Key = Keyboard::Key;

// A running one-player game whose frames read the virtual clock.
struct MotionScene : test::Scene {
  MotionScene() {
    program.motion.SetClock([this] { return static_cast<double>(sim.timers.Now()); });
  }
  // Where a frame drawn now puts the sprite; nothing when the frame does not draw it.
  std::optional<DrawnSprite> Drawn(const SpriteRef &ref) {
    for (const DrawnSprite &d : program.glide.Frame(sprites(), program.motion.Alpha())) {
      if (d.ref == ref) {
        return d;
      }
    }
    return std::nullopt;
  }
  void Wait(int ms) { sim.timers.Advance(ms); }
  // Player 0's ship stands at (3000, top) through one tick, then the next tick moves it right to
  // 3450, with the arrow released after it unless still held.
  void StepShipRight(float top, bool stillHeld = false) {
    PlaceShip(0, 3000, top);
    Tick();
    sim.keyboard.down = {Key::Right};
    Tick();
    if (!stillHeld) {
      sim.keyboard.down.clear();
    }
  }
};

TEST(Motion, FramesDrawAMovingShipPartOfTheWayBetweenItsTwoTickPlaces) {
  struct Case {
    int msAfterTick;
    float left;
  };
  // The tick moves the ship from 3000 to 3450; the next tick comes 50 ms later.
  const Case cases[] = {{0, 3000}, {10, 3090}, {25, 3225}, {40, 3360}, {49, 3441}};
  MotionScene t;
  t.StepShipRight(0);
  ASSERT_EQ(t.Ship(0).Left, 3450) << "the rules see the tick's place only";
  int waited = 0;
  for (const Case &c : cases) {
    t.Wait(c.msAfterTick - waited);
    waited = c.msAfterTick;
    EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Left, c.left) << c.msAfterTick << " ms after";
    EXPECT_EQ(t.Ship(0).Left, 3450);
    EXPECT_TRUE(t.program.motion.FramesWanted());
  }
  // The next tick finds the ship still; from then on frames show it where it is and stop.
  t.Wait(1);
  EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Left, 3450);
  EXPECT_FALSE(t.program.glide.Moving());
  EXPECT_FALSE(t.program.motion.FramesWanted()) << "nothing moves: no frames";
}

TEST(Motion, SpritesThatAppearVanishOrAreReusedAreDrawnWhereTheyAre) {
  MotionScene t;
  t.PlaceShip(0, 3000, 3000);
  const int enemy = t.AddEnemy(0, 6000, 8000, 450);
  const int fast = t.AddEnemy(1, 9000, 8000, 451);
  // A laser in flight in slot 1 that the tick will hide, one in slot 2 whose slot the tick's
  // launch takes again, a few twips from where the old one flies.
  const int hidden = t.AddPlayerLaser(1000, 1000);
  const int reused = t.AddPlayerLaser(3400, 3600);
  t.Tick(); // every sprite has stood through one tick
  const SpriteRef hiddenRef = t.state().Projectiles[hidden].Sprite;
  t.state().ProjectileCursor = reused - 1;
  t.state().EnemyCount = 3;                 // enemies move from the third on
  t.sprites().SetVisible(hiddenRef, false); // hidden outside a tick: gone from the next frame
  t.sim.keyboard.down = {Key::Space};
  t.Tick();
  t.sim.keyboard.down.clear();
  t.Wait(25); // halfway to the next tick

  EXPECT_FLOAT_EQ(t.Drawn(t.state().Enemies[enemy].Sprite)->Top, 8000 - 225)
      << "a move of the largest rule step glides";
  EXPECT_FLOAT_EQ(t.Drawn(t.state().Enemies[fast].Sprite)->Top, 8000 - 451 / 2.0f)
      << "a rule's move glides however far it goes";
  EXPECT_FALSE(t.Drawn(hiddenRef).has_value()) << "a hidden sprite is not drawn";
  const Sprite &relaunched = t.Shot(reused);
  EXPECT_FLOAT_EQ(t.Drawn(t.state().Projectiles[reused].Sprite)->Top, relaunched.Top)
      << "a reused slot is a new shot: drawn where it is, not from the old shot's place";
  EXPECT_FLOAT_EQ(t.Drawn(t.state().Projectiles[reused].Sprite)->Left, relaunched.Left);
}

TEST(Motion, AShipDestroyedInATickIsDrawnAtItsNewPlaceAtOnce) {
  MotionScene t;
  t.PlaceShip(0, 3000, 3000);
  t.Tick();
  t.state().Players[0].Lives = 3;
  t.state().Players[0].Damaged = true;
  t.program.hits.PlayerHit(0); // between ticks: drawn where it is
  EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Top, -990);
  // The slide back in glides: the first respawn tick puts it at -760.
  t.Tick();
  t.Wait(25);
  ASSERT_EQ(t.Ship(0).Top, -760);
  EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Top, (-990 + -760) / 2.0f);
}

TEST(Motion, ShipsMovedBetweenTicksByTheMouseOrTheLinkAreDrawnWhereTheyAre) {
  MotionScene t;
  t.StepShipRight(3000);
  t.Wait(10);
  t.state().LastMouseX = 1000;
  t.state().LastMouseY = 1000;
  t.program.players.MouseMove(1100, 1000);
  EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Left, 3550) << "where the mouse put it, no glide";
  t.Tick(); // the keyboard is let go: nothing moves in this tick
  t.Wait(25);
  EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Left, 3550) << "no glide back from the old tick";
}

TEST(Motion, TheOtherComputersShipGlidesBetweenItsLinesPlacesATickBehind) {
  test::TestProgram c;
  c.program.motion.SetClock([&c] { return static_cast<double>(c.sim.timers.Now()); });
  c.Load();
  c.state().GameMode = {false, true, false};
  c.program.game.StartGame("host.test");
  c.sckNet().state = TcpSocket::kConnected;
  c.sckNet().Deliver("START\rFRIEND 3000 600\r");
  c.sim.timers.Advance(60); // ticks come at 50, 100, 150, ... ms
  ASSERT_TRUE(c.program.game.Running());
  const auto drawnLeft = [&c] {
    for (const DrawnSprite &d : c.program.glide.Frame(c.sprites(), c.program.motion.Alpha())) {
      if (d.ref == UnitSprite(1)) {
        return d.Left;
      }
    }
    return -1.0f;
  };
  // A line comes 30 ms after each tick; frames show the ship on its way from the place before
  // the last tick to the place the last tick found, never the newest line's place ahead of that.
  struct Case {
    int lineLeft;
    float beforeLine; // 30 ms after a tick, as the line comes
    float afterTick;  // 10 ms after the next tick
  };
  const Case cases[] = {
      {3300, 3000, 3000 + 300 * 0.2f}, // standing still until the first line
      {3600, 3000 + 300 * 0.6f, 3300 + 300 * 0.2f},
      {3400, 3300 + 300 * 0.6f, 3600 - 200 * 0.2f}, // and back
      {9000, 3600 - 200 * 0.6f, 9000},              // farther than a ship moves in a tick: a jump
      {9300, 9000, 9000 + 300 * 0.2f},              // gliding on from where it jumped to
  };
  for (const Case &k : cases) {
    c.sim.timers.Advance(20);
    EXPECT_FLOAT_EQ(drawnLeft(), k.beforeLine) << "before the line to " << k.lineLeft;
    c.sckNet().Deliver("FRIEND " + std::to_string(k.lineLeft) + " 600\r");
    if (k.lineLeft == 9000) {
      EXPECT_FLOAT_EQ(drawnLeft(), 9000) << "a jump is drawn at once";
    } else {
      EXPECT_FLOAT_EQ(drawnLeft(), k.beforeLine) << "the line waits for the tick";
    }
    c.sim.timers.Advance(30); // the tick comes 20 ms after the line; 10 ms more
    EXPECT_FLOAT_EQ(drawnLeft(), k.afterTick) << "after the tick, line to " << k.lineLeft;
  }
  EXPECT_FLOAT_EQ(c.sprites().Get(UnitSprite(1)).Left, 9300) << "the rules see the line at once";
}

TEST(Motion, APauseOrTheLevelUpBannerStopsTheFramesWithEverySpriteWhereItIs) {
  MotionScene t;
  t.StepShipRight(0, true);
  EXPECT_TRUE(t.program.motion.FramesWanted());
  // A pause stops the tick: within a tick period the frames reach the tick's place and stop.
  t.program.game.Halt();
  t.Wait(500);
  EXPECT_FALSE(t.program.motion.FramesWanted());
  EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Left, 3450);
  // Play resumes with the arrow still held: the first tick glides on from where the ship stands.
  t.program.game.Resume();
  t.Tick();
  t.Wait(25);
  EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Left, 3450 + 225);
  t.sim.keyboard.down.clear();

  // The level changes: the banner clears the level and stops the tick; the new level's enemies
  // enter where they are.
  const int j = t.AddEnemy(2, 5000, 6000);
  t.Tick();
  t.program.game.ShowLevelUp();
  t.Wait(100);
  EXPECT_FALSE(t.program.motion.FramesWanted());
  EXPECT_FALSE(t.Drawn(SpriteRef{EnemyFamily(2), 1}).has_value()) << "the level is cleared";
  t.Wait(3000); // the banner ends and the next level starts
  ASSERT_TRUE(t.program.game.Running());
  const int again = t.AddEnemy(2, 9000, 6000);
  EXPECT_EQ(again, j) << "the enemy table starts again";
  t.state().EnemyCount = 3;
  t.Tick();
  t.Wait(25);
  EXPECT_FLOAT_EQ(t.Drawn(t.state().Enemies[again].Sprite)->Top, 6000 - 50)
      << "made outside a tick in the new level: its first move glides from where it stood";
}

TEST(Motion, ClassicMotionDrawsTheTickPlacesOnly) {
  MotionScene t;
  t.program.motion.SetSmooth(false);
  t.StepShipRight(0);
  t.Wait(25);
  EXPECT_FLOAT_EQ(t.Drawn(UnitSprite(0))->Left, 3450);
  EXPECT_FALSE(t.program.motion.FramesWanted()) << "no frames beyond the tick's own picture";
  EXPECT_FALSE(t.program.glide.Moving()) << "the ticks are not bracketed for glides";
}

TEST(Motion, TheSettingsKeyOrTheOptionChoosesClassicMotion) {
  struct Case {
    const char *stored; // nullptr: no value saved
    std::vector<std::string> arguments;
    bool classic;
  };
  const Case cases[] = {
      {nullptr, {"brakmoor"}, false},
      {nullptr, {"brakmoor", "--classic-motion"}, true},
      {"1", {"brakmoor"}, true},
      {"0", {"brakmoor"}, false},
      {"", {"brakmoor"}, false},
      {"0", {"brakmoor", "--classic-motion"}, true},
      {nullptr, {"brakmoor", "--classic"}, false},
  };
  for (const Case &c : cases) {
    sim::MemorySettings settings;
    if (c.stored != nullptr) {
      settings.Set(kSettingsApp, kSettingsSection, kSettingsClassicMotionKey, c.stored);
    }
    EXPECT_EQ(UseClassicMotion(settings, c.arguments), c.classic)
        << (c.stored ? c.stored : "(none)") << " " << c.arguments.back();
  }
}

} // namespace
} // namespace brakmoor
