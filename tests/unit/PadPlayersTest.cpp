// The pads around the game: which device plays which ship, presses before a game, the banners'
// wait, rumble and the pads' lights.
#include "app/PadOptions.h"
#include "common/SettingsKeys.h"
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::Scene;
using test::TestProgram;
using Key = Keyboard::Key;
using Button = Gamepad::Button;
using Axis = Gamepad::Axis;

// Short names for the devices, so that a table row below can give a choice such as {kPad1, kPad2}
// as player 1's device followed by player 2's.
constexpr Device kKeyboard = Device::Keyboard;
constexpr Device kMouse = Device::Mouse;
constexpr Device kPad1 = Device::Pad1;
constexpr Device kPad2 = Device::Pad2;

// One row of the table: a situation and the ship that each of the four devices must steer in it.
// Ships count from 0, so player 2's ship is 1.
struct ShipsCase {
  const char *name;
  DeviceChoice choice;
  bool localTwoPlayer;
  // Matters under the default choice with two players here: without a second pad the mouse steers
  // ship 1, and once one is present pad 2 takes that ship and the mouse gets -1.
  bool pad2Present;
  int keyboard, mouse, pad1, pad2; // the ship each steers, -1 for none
};

// With one player here, the rows expect ship 0 from all four devices, even when {kPad1, kPad2} is
// stored. With two, the default lets devices share a ship, keyboard and pad 1 both steering ship
// 0, whereas an explicit choice gives -1 to each device it leaves out.
TEST(PlayerDevices, EachDeviceSteersTheShipTheChoiceGivesIt) {
  const ShipsCase cases[] = {
      {"default, alone", {}, false, false, 0, 0, 0, 0},
      {"default, alone, two pads", {}, false, true, 0, 0, 0, 0},
      {"a choice counts only at one computer", {kPad1, kPad2}, false, true, 0, 0, 0, 0},
      {"default, two here", {}, true, false, 0, 1, 0, 1},
      {"default, two here, pad 2 in place of the mouse", {}, true, true, 0, -1, 0, 1},
      {"keyboard and a lone pad", {kKeyboard, kPad1}, true, false, 0, -1, 1, -1},
      {"keyboard and a lone pad, a second plugged in",
       {kKeyboard, kPad1},
       true,
       true,
       0,
       -1,
       1,
       -1},
      {"mouse first, keyboard second", {kMouse, kKeyboard}, true, false, 1, 0, -1, -1},
      {"two pads", {kPad1, kPad2}, true, true, -1, -1, 0, 1},
      {"two pads swapped", {kPad2, kPad1}, true, true, -1, -1, 1, 0},
      {"the mouse and pad 2", {kMouse, kPad2}, true, true, -1, 0, -1, 1},
  };
  for (const ShipsCase &c : cases) {
    // Asks for one device at a time under the row's conditions, so a failure names both the row
    // and the device that went to the wrong ship.
    const auto ship = [&](Device d) {
      return ShipOf(d, c.choice, c.localTwoPlayer, c.pad2Present);
    };
    EXPECT_EQ(ship(kKeyboard), c.keyboard) << c.name;
    EXPECT_EQ(ship(kMouse), c.mouse) << c.name;
    EXPECT_EQ(ship(kPad1), c.pad1) << c.name;
    EXPECT_EQ(ship(kPad2), c.pad2) << c.name;
  }
}

// One row: what the settings hold, what the command line adds, and the options that must come out.
// An empty devices entry stands for the default choice.
struct OptionsCase {
  const char *name;
  std::string player1, player2, rumble; // stored; "" for none
  std::vector<std::string> arguments;
  DeviceChoice devices;
  bool rumbleOn;
};

// Each player's device is settled separately: with pad1 and pad2 stored, --player1=mouse gives
// {kMouse, kPad2}. An unknown name, including PAD1 in capitals, falls back to the stored or
// default device. Naming one device for both players drops the pair and gives the default choice.
// Rumble is on unless the store holds 0 or --no-rumble is given.
TEST(PlayerDevices, TheStoreAndTheCommandLineGiveTheChoiceAndBadValuesLeaveTheDefault) {
  const OptionsCase cases[] = {
      {"nothing stored", "", "", "", {}, {}, true},
      {"stored", "pad1", "pad2", "0", {}, {kPad1, kPad2}, false},
      {"stored for player 2 only", "", "pad1", "1", {}, {kKeyboard, kPad1}, true},
      {"unknown names", "joystick", "PAD1", "", {}, {}, true},
      {"one device twice", "pad1", "pad1", "", {}, {}, true},
      {"the command line over the store",
       "pad1",
       "pad2",
       "",
       {"brakmoor", "--player1=mouse", "--no-rumble"},
       {kMouse, kPad2},
       false},
      {"a bad command-line name keeps the stored one",
       "pad2",
       "",
       "",
       {"--player1=wheel", "--player2=keyboard"},
       {kPad2, kKeyboard},
       true},
      {"the command line names one device twice",
       "",
       "",
       "",
       {"--player1=pad1", "--player2=pad1"},
       {},
       true},
  };
  for (const OptionsCase &c : cases) {
    // A new store for each row, so that no value from an earlier row can stand in for one this row
    // leaves out.
    sim::MemorySettings store;
    const auto put = [&](const char *key, const std::string &value) {
      // An empty string leaves the key out of the store altogether, so the row tests a missing
      // setting and not one stored as empty text.
      if (!value.empty()) {
        store.Set(kSettingsApp, kSettingsSection, key, value);
      }
    };
    put(kSettingsPlayer1DeviceKey, c.player1);
    put(kSettingsPlayer2DeviceKey, c.player2);
    put(kSettingsRumbleKey, c.rumble);
    const PadOptions options = ReadPadOptions(store, c.arguments);
    EXPECT_EQ(options.devices, c.devices) << c.name;
    EXPECT_EQ(options.rumble, c.rumbleOn) << c.name;
  }
}

// A game at one computer with the choice stored, as the player leaves it in the settings.
struct TwoHere : TestProgram {
  // The devices are stored before StartGame, since a game takes its settings when it starts.
  // Clearing the level and switching spawning and enemy fire off leaves just the two ships, at
  // known places, so the tests can expect exact positions.
  TwoHere(const char *player1, const char *player2) {
    sim.settings.Set(kSettingsApp, kSettingsSection, kSettingsPlayer1DeviceKey, player1);
    sim.settings.Set(kSettingsApp, kSettingsSection, kSettingsPlayer2DeviceKey, player2);
    Load();
    state().GameMode = GameModeRec{true, false, false};
    program.game.StartGame("");
    program.game.ClearLevel();
    state().LevelState.SpawnEnabled = false;
    state().SpawnRules.EnemiesFire = false;
    Place(0, 3000);
    Place(1, 9000);
  }
  // Puts ship k at a known left edge and a fixed height, well away from the left border, so a step
  // of 450 either way isn't cut short.
  void Place(int k, float left) {
    Sprite &ship = sprites().Edit(UnitSprite(k));
    ship.Left = left;
    ship.Top = 2000;
  }
  float Left(int k) { return sprites().Get(UnitSprite(k)).Left; }
  // Advances virtual time by n game ticks of 50 ms each.
  void Tick(int n = 1) { sim.timers.Advance(50LL * n); }
};

TEST(PlayerDevices, ALonePadPlaysPlayerTwoBesideTheKeyboardAndTheMouseStandsAside) {
  TwoHere t("keyboard", "pad1");
  t.sim.gamepad.Plug(3);
  // Lets the program notice the new pad before a button goes down on it, so that the press counts
  // as a fresh one.
  t.Tick();
  t.sim.gamepad.Press(3, Button::DpadLeft);
  t.sim.keyboard.down = {Key::Right};
  // One tick moves a ship 450: the keyboard takes ship 0 from 3000 to 3450, and the d-pad takes
  // ship 1 from 9000 to 8550.
  t.Tick();
  EXPECT_EQ(t.Left(0), 3450) << "the keyboard keeps player 1";
  EXPECT_EQ(t.Left(1), 8550) << "the pad plays player 2";
  const int shots = t.state().ProjectileCursor;
  t.program.players.MouseMove(100, 100);
  // The second move lies 3900 to the right of the first, so a mouse that still steered a ship
  // would visibly shift it, whatever position it started from.
  t.program.players.MouseMove(4000, 100);
  t.program.players.MouseDown();
  EXPECT_EQ(t.Left(0), 3450);
  EXPECT_EQ(t.Left(1), 8550);
  EXPECT_EQ(t.state().ProjectileCursor, shots) << "the mouse plays no ship";
  // The pad was plugged in as device 3 but sits in slot 0, and its light follows the ship it
  // steers, index 1, not its slot.
  EXPECT_EQ(t.sim.gamepad.playerIndex[0], 1) << "the pad's light says player 2";
}

TEST(PlayerDevices, TheKeyboardCanPlayPlayerTwoAndTheMousePlayerOne) {
  TwoHere t("mouse", "keyboard");
  t.sim.keyboard.down = {Key::Left, Key::Space};
  t.Tick();
  EXPECT_EQ(t.Left(0), 3000);
  EXPECT_EQ(t.Left(1), 8550);
  EXPECT_EQ(t.state().ProjectileCursor, 1);
  t.sim.keyboard.down.clear();
  // Mouse steering is relative to the last position seen. Setting that to 1000 makes the move to
  // 1600 a step of 600, from 3000 to 3600.
  t.state().LastMouseX = 1000;
  t.state().LastMouseY = 1000;
  t.program.players.MouseMove(1600, 1000);
  EXPECT_EQ(t.Left(0), 3600) << "the mouse steers player 1";
  EXPECT_EQ(t.Left(1), 8550);
}

TEST(PadTitle, PressesOnTheTitleGoToTheMenusAndNeverActInTheNextGame) {
  TestProgram t;
  t.Load();
  std::vector<Button> navigated;
  // Records the buttons the pads hand to the menus, in order, so the test can tell presses that
  // reached the menus from presses that acted in a game.
  t.program.padNavigation = [&](Button b) { navigated.push_back(b); };
  t.program.pads.StartReading();
  t.sim.gamepad.Plug(1);
  t.sim.gamepad.Press(1, Button::Start);
  t.sim.gamepad.Press(1, Button::Back);
  t.sim.gamepad.Move(1, Axis::LeftY, 30000); // the stick, as the d-pad: once until it comes back
  t.sim.timers.Advance(1000);
  EXPECT_EQ(navigated, (std::vector<Button>{Button::Start, Button::Back, Button::DpadDown}));

  // Pressed after the last reading and before the game starts, with A still held from the press
  // that chose the game: none of them acts in it.
  t.sim.gamepad.Move(1, Axis::LeftY, 0);
  t.sim.gamepad.Press(1, Button::Back);
  t.sim.gamepad.Press(1, Button::Start);
  t.sim.gamepad.Press(1, Button::A);
  t.program.game.StartGame("");
  // With the level empty and spawning off, nothing else can end the game or disturb the checks
  // during the half second that follows.
  t.program.game.ClearLevel();
  t.state().LevelState.SpawnEnabled = false;
  t.sim.timers.Advance(500);
  EXPECT_TRUE(t.program.game.Running());
  EXPECT_TRUE(t.gameWindow.visible);
  EXPECT_TRUE(t.sim.messageBox.shown.empty()) << "no pause";
  EXPECT_EQ(t.state().ProjectileCursor, 0) << "A held since the title does not fire";
  EXPECT_EQ(navigated.size(), 3u) << "nothing reached the menus from the game";

  // Let go and pressed again, A fires.
  t.sim.gamepad.Release(1, Button::A);
  // This step between release and press is needed: a reading has to find A up, or the new press
  // would look like the same hold carried over from the title.
  t.sim.timers.Advance(50);
  t.sim.gamepad.Press(1, Button::A);
  t.sim.timers.Advance(50);
  EXPECT_EQ(t.state().ProjectileCursor, 1);
}

TEST(PadTitle, ANetworkHostsBackWhileWaitingEndsTheWaitAtOnceAsEscDoes) {
  TestProgram t;
  t.Load();
  t.program.pads.StartReading();
  t.sim.gamepad.Plug(1);
  t.sim.timers.Advance(100);
  // A network host with no client yet: its game window is open, but its game tick isn't running,
  // so Back has to be noticed without that tick.
  t.state().GameMode = GameModeRec{false, true, true};
  t.program.game.StartGame("");
  EXPECT_TRUE(t.gameWindow.visible);
  t.sim.gamepad.Press(1, Button::Back);
  t.sim.timers.Advance(200);
  EXPECT_FALSE(t.gameWindow.visible);
  EXPECT_TRUE(t.titleWindow.visible);
}

TEST(PadBanners, AEndsTheLevelUpBannersWaitInALocalGameOnly) {
  Scene t;
  t.sim.gamepad.Plug(1);
  t.Tick();
  t.state().CurrentLevel = 3;
  // The banner stops the game while it shows. A's press must both hide it and set the game running
  // again, well before the banner's own timer would.
  t.game().ShowLevelUp();
  t.sim.gamepad.Press(1, Button::A);
  t.sim.timers.Advance(200);
  EXPECT_FALSE(t.banner.visible);
  EXPECT_TRUE(t.game().Running());
  EXPECT_TRUE(t.gameWindow.enabled);
  EXPECT_TRUE(t.sim.process.exitCodes.empty());

  // In a network game both sides' banners end together, on their timers.
  Scene net(GameModeRec{false, true, true});
  net.sim.gamepad.Plug(1);
  net.Tick();
  net.game().ShowLevelUp();
  net.sim.gamepad.Press(1, Button::A);
  // The same 200 ms as in the local game above. The banner still showing here proves that its
  // timer is longer, so there it was A that ended the wait.
  net.sim.timers.Advance(200);
  EXPECT_TRUE(net.banner.visible);
  EXPECT_FALSE(net.game().Running());
}

TEST(PadBanners, AEndsTheNetworkErrorBannersWaitAndGivesTheTitleBack) {
  Scene t(GameModeRec{false, true, true});
  t.program.pads.StartReading();
  t.sim.gamepad.Plug(1);
  t.Tick();
  t.titleWindow.enabled = false; // as the network dialog left it
  t.program.network.Create();
  EXPECT_TRUE(t.errorBanner.visible);
  t.sim.gamepad.Press(1, Button::A);
  // The error banner's own wait is 5 s, so its disappearance within 200 ms comes from the press.
  // Ending it early must still enable the title, or the player would be left with a window that
  // takes no input.
  t.sim.timers.Advance(200);
  EXPECT_FALSE(t.errorBanner.visible);
  EXPECT_TRUE(t.titleWindow.enabled);
  EXPECT_FALSE(t.program.network.ErrorBannerWaiting());
}

TEST(PadRumble, ThePadOfTheShipHitRumblesHarderWhenItIsDestroyedAndNotAtAllWhenOff) {
  Scene t(GameModeRec{true, false, false});
  t.sim.gamepad.Plug(1);
  t.sim.gamepad.Plug(2);
  t.Tick();
  // Pads 1 and 2 take slots 0 and 1 and steer ships 0 and 1, so the hit on ship 1 must give the
  // first rumble in slot 1 and the loss of ship 0 the second in slot 0.
  t.program.hits.ApplyPlayerHit(1, 0); // damaged
  t.program.hits.KillPlayer(0);
  ASSERT_EQ(t.sim.gamepad.rumbles.size(), 2u);
  EXPECT_EQ(t.sim.gamepad.rumbles[0].slot, 1) << "player 2's pad only";
  EXPECT_EQ(t.sim.gamepad.rumbles[1].slot, 0);
  EXPECT_LT(t.sim.gamepad.rumbles[0].strength, t.sim.gamepad.rumbles[1].strength);
  EXPECT_GT(t.sim.gamepad.rumbles[0].ms, 0);

  t.program.pads.SetRumble(false);
  // Destroying a ship would normally add a third rumble; the count staying at 2 shows that the
  // switch takes effect in the middle of a game.
  t.program.hits.KillPlayer(1);
  EXPECT_EQ(t.sim.gamepad.rumbles.size(), 2u);
}

TEST(PadRumble, TheRumbleSettingIsReadWhenAGameStarts) {
  TestProgram t;
  t.sim.settings.Set(kSettingsApp, kSettingsSection, kSettingsRumbleKey, "0");
  t.Load();
  t.program.game.StartGame("");
  EXPECT_FALSE(t.program.pads.RumbleOn());
  t.program.game.DestroyWindow();
  // Changed after Load and between two games, so the second StartGame can see it only by reading
  // the store again.
  t.sim.settings.Set(kSettingsApp, kSettingsSection, kSettingsRumbleKey, "1");
  t.program.game.StartGame("");
  EXPECT_TRUE(t.program.pads.RumbleOn());
}

} // namespace
} // namespace brakmoor
