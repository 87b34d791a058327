// The SDL pad adapter with SDL's virtual joystick, which needs no device node: a pad attached,
// pressed and moved, and pulled out again, as the program's game sees it.
#include "platform/sdl/SdlGamepad.h"
#include "support/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::Scene;

// A virtual pad with the game controller's buttons and axes in SDL's own order.
class VirtualPad {
public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Brakmoor test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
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

} // namespace
} // namespace brakmoor
