// The SDL pad adapter with SDL's virtual joystick, which needs no device node: a pad attached,
// pressed and moved, and pulled out again, as the program's game sees it.
#include "common/SettingsKeys.h"
#include "platform/sdl/SdlGamepad.h"
#include "support/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::Scene;
using test::TestProgram;

// What SDL asked of a virtual pad.
struct Asked {
  std::vector<int> rumbles; // the low motor's strength, each time
  std::vector<int> playerIndex;
};

// A virtual pad with the game controller's buttons and axes in SDL's own order; of another type
// it is a joystick that SDL has no game-controller mapping for.
class VirtualPad {
public:
  explicit VirtualPad(Uint16 type = SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                      const char *name = "Brakmoor test pad") {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = type;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    desc.userdata = &asked;
    desc.Rumble = [](void *data, Uint16 low, Uint16) {
      static_cast<Asked *>(data)->rumbles.push_back(low);
      return 0;
    };
    desc.SetPlayerIndex = [](void *data, int player) {
      static_cast<Asked *>(data)->playerIndex.push_back(player);
    };
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) {
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index_), guid, sizeof guid);
      // The community's mappings carry no check sum of the name: SDL then matches on the rest.
      for (int i = 4; i < 8; ++i) {
        guid[i] = '0';
      }
    }
    if (index_ >= 0) {
      joystick_ = SDL_JoystickOpen(index_);
    }
  }
  ~VirtualPad() { Detach(); }
  bool Attached() const { return joystick_ != nullptr; }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, value);
  }
  void Detach() {
    if (joystick_ == nullptr) {
      return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // The device's index may have moved since it came: find it by its instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
        return;
      }
    }
  }

  Asked asked;
  char guid[33] = {};

private:
  int index_ = -1;
  SDL_Joystick *joystick_ = nullptr;
};

TEST(SdlPads, AVirtualPadMovesAndFiresTheShipAndPulledOutLeavesNothingHeld) {
  sdl::SdlGamepad pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  Scene t(GameModeRec{}, pads);
  t.PlaceShip(0, 3000, 2000);
  t.Tick();
  EXPECT_FALSE(pads.Present(0));

  VirtualPad pad;
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  t.Tick(); // the pad arrives: nothing held yet
  EXPECT_TRUE(pads.Present(0));
  EXPECT_EQ(t.Ship(0).Left, 3000);
  EXPECT_EQ(t.state().ProjectileCursor, 0);

  // The stick pushed right and up, past the dead zone and diagonally; A held.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3450);
  EXPECT_EQ(t.Ship(0).Top, 1880);
  EXPECT_EQ(t.state().ProjectileCursor, 1);

  // The stick back inside its dead zone, A up, the d-pad down and the trigger pulled.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 2000);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3450);
  EXPECT_EQ(t.Ship(0).Top, 2000);
  EXPECT_EQ(t.state().ProjectileCursor, 2);

  // Start pauses; Start again, while the pause's box is up, ends the pause.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  bool answered = false;
  t.sim.messageBox.onShow = [&](const std::string &) {
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    t.sim.timers.Advance(100);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    t.sim.timers.Advance(100);
    answered = t.sim.messageBox.Answered();
  };
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  t.Tick(2);
  ASSERT_EQ(t.sim.messageBox.shown.size(), 1u);
  EXPECT_EQ(t.sim.messageBox.shown[0].text, kPauseMessage);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(t.game().Running());
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);

  // Pulled out with the d-pad left and A held: nothing stays held.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3000);
  const int shots = t.state().ProjectileCursor;
  pad.Detach();
  t.Tick(3);
  EXPECT_FALSE(pads.Present(0));
  EXPECT_EQ(t.Ship(0).Left, 3000);
  EXPECT_EQ(t.state().ProjectileCursor, shots);

  // Back, from a pad that comes again, ends the game.
  VirtualPad again;
  ASSERT_TRUE(again.Attached());
  t.Tick();
  again.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  t.Tick(2);
  EXPECT_FALSE(t.gameWindow.visible);
  EXPECT_TRUE(t.titleWindow.visible);
}

TEST(SdlPads, TwoVirtualPadsDriveTheTwoPlayersAtOneComputerInTheOrderTheyCame) {
  sdl::SdlGamepad pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  Scene t(GameModeRec{true, false, false}, pads);
  t.PlaceShip(0, 3000, 2000);
  t.PlaceShip(1, 9000, 2000);
  VirtualPad first;
  t.Tick();
  VirtualPad second;
  t.Tick();
  ASSERT_TRUE(pads.Present(0) && pads.Present(1));
  first.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  second.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3450);
  EXPECT_EQ(t.Ship(1).Left, 8550);
  first.Detach();
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3450);
  EXPECT_EQ(t.Ship(1).Left, 8100) << "the second keeps player 1";
}

// The title reads the pads: what is pressed there goes to the menus, and nothing of it reaches
// the game started next, not even the A still held from choosing it.
TEST(SdlPads, APressOnTheTitleDoesNotActInTheNextGame) {
  sdl::SdlGamepad pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  TestProgram t(test::MinimalDataFile(), pads);
  t.Load();
  std::vector<Gamepad::Button> navigated;
  t.program.padNavigation = [&](Gamepad::Button b) { navigated.push_back(b); };
  t.program.pads.StartReading();
  VirtualPad pad;
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  t.sim.timers.Advance(200);
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  t.sim.timers.Advance(200);
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_EQ(navigated, std::vector<Gamepad::Button>{Gamepad::Button::Start});

  // Back and A pressed just before the game starts, A held into it.
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  t.program.game.StartGame("");
  t.program.game.ClearLevel();
  t.state().LevelState.SpawnEnabled = false;
  t.sim.timers.Advance(500);
  EXPECT_TRUE(t.gameWindow.visible);
  EXPECT_TRUE(t.program.game.Running());
  EXPECT_EQ(t.state().ProjectileCursor, 0);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  t.sim.timers.Advance(100);
  pad.Button(SDL_CONTROLLER_BUTTON_X, true);
  t.sim.timers.Advance(50);
  EXPECT_GE(t.state().ProjectileCursor, 1) << "X fires";
}

// Player 1 on the keyboard, player 2 the lone pad; the pad shakes when its ship is hit, and its
// light says player 2.
TEST(SdlPads, ALonePadDrivesPlayerTwoAndRumblesWhenItsShipIsHit) {
  sdl::SdlGamepad pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  TestProgram t(test::MinimalDataFile(), pads);
  t.sim.settings.Set(kSettingsApp, kSettingsSection, kSettingsPlayer2DeviceKey, "pad1");
  t.Load();
  VirtualPad pad;
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  t.state().GameMode = GameModeRec{true, false, false};
  t.program.game.StartGame("");
  t.program.game.ClearLevel();
  t.state().LevelState.SpawnEnabled = false;
  t.state().SpawnRules.EnemiesFire = false;
  Sprite &ship1 = t.sprites().Edit(UnitSprite(1));
  ship1.Left = 9000;
  t.sim.timers.Advance(50);
  ASSERT_TRUE(pads.Present(0));
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  t.sim.timers.Advance(50);
  EXPECT_EQ(t.sprites().Get(UnitSprite(1)).Left, 8550);
  EXPECT_EQ(t.sprites().Get(UnitSprite(0)).Left, 360) << "player 1's ship stays";
  ASSERT_FALSE(pad.asked.playerIndex.empty());
  EXPECT_EQ(pad.asked.playerIndex.back(), 1);

  t.program.hits.ApplyPlayerHit(0, 0);
  EXPECT_TRUE(pad.asked.rumbles.empty()) << "player 1's ship is not the pad's";
  t.program.hits.ApplyPlayerHit(1, 0);
  t.program.hits.KillPlayer(1);
  ASSERT_EQ(pad.asked.rumbles.size(), 2u);
  EXPECT_LT(pad.asked.rumbles[0], pad.asked.rumbles[1]) << "destroyed shakes harder";
}

// A joystick SDL has no mapping for is named once; the player's own mapping file, in the
// community format, makes it a pad.
TEST(SdlPads, AnUnknownJoystickIsNamedOnceAndAMappingFileMakesItAPad) {
  {
    sdl::SdlGamepad pads;
    ASSERT_TRUE(pads.Start()) << SDL_GetError();
    VirtualPad odd(SDL_JOYSTICK_TYPE_UNKNOWN, "Brakmoor odd stick");
    ASSERT_TRUE(odd.Attached()) << SDL_GetError();
    pads.Poll();
    odd.Detach();
    VirtualPad again(SDL_JOYSTICK_TYPE_UNKNOWN, "Brakmoor odd stick");
    pads.Poll();
    EXPECT_FALSE(pads.Present(0));
    EXPECT_EQ(pads.Unrecognised(), std::vector<std::string>{"Brakmoor odd stick"});
  }
  VirtualPad probe(SDL_JOYSTICK_TYPE_UNKNOWN, "Brakmoor odd stick");
  const std::string guid = probe.guid;
  probe.Detach();
  const std::string file = testing::TempDir() + "gamecontrollerdb.txt";
  FILE *out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fprintf(out,
               "# a comment line, skipped\nnot a mapping\n%s,Odd stick,a:b0,b:b1,x:b2,y:b3,"
               "back:b4,start:b6,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,"
               "platform:Linux,\n",
               guid.c_str());
  std::fclose(out);

  sdl::SdlGamepad pads;
  ASSERT_TRUE(pads.Start(file)) << SDL_GetError();
  VirtualPad odd(SDL_JOYSTICK_TYPE_UNKNOWN, "Brakmoor odd stick");
  pads.Poll();
  ASSERT_TRUE(pads.Present(0));
  EXPECT_EQ(pads.Name(0), "Odd stick");
  EXPECT_TRUE(pads.Unrecognised().empty());
  odd.Button(static_cast<SDL_GameControllerButton>(0), true);
  pads.Poll();
  EXPECT_TRUE(pads.IsDown(0, Gamepad::Button::A));
}

// SDL_GAMECONTROLLERCONFIG, as SDL games take it.
TEST(SdlPads, TheMappingsInTheEnvironmentMakeAJoystickAPad) {
  VirtualPad probe(SDL_JOYSTICK_TYPE_UNKNOWN, "Brakmoor env stick");
  const std::string mapping =
      std::string(probe.guid) + ",Env stick,a:b0,b:b1,start:b6,leftx:a0,lefty:a1,";
  probe.Detach();
  ::setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
  sdl::SdlGamepad pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  ::unsetenv("SDL_GAMECONTROLLERCONFIG");
  VirtualPad stick(SDL_JOYSTICK_TYPE_UNKNOWN, "Brakmoor env stick");
  pads.Poll();
  ASSERT_TRUE(pads.Present(0)) << mapping;
  EXPECT_EQ(pads.Name(0), "Env stick");
}

} // namespace
} // namespace brakmoor
