// A game played with a pad through SDL's virtual joystick is recorded as the keys the pad stands
// for, its Start's pause and its Back's end included, and plays back on a fresh program (which
// has no pad) as it was played.
#include "common/Texts.h"
#include "platform/sdl/SdlGamepad.h"
#include "support/DemoSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace brakmoor {
namespace {

// Enemies fire; the third kill brings level 2.
std::vector<std::uint8_t> Campaign() {
  return test::DataFile(
      {{test::Start(format::kVarEnemiesFire, 1), test::OnKill(3, format::kOpNextLevel)}, {}});
}

// A virtual game controller, its buttons and axes in SDL's own order.
struct VirtualPad {
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Brakmoor demo pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  }
  ~VirtualPad() {
    if (joystick == nullptr) {
      return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
      }
    }
  }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick, a, value);
  }
  SDL_Joystick *joystick;
};

TEST(DemoWithAPad, AVirtualPadsGamePlaysBackAsItWasPlayed) {
  sdl::SdlGamepad pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  test::TestProgram t(Campaign(), pads);
  t.Load();
  test::MemoryDemoStore store;
  t.program.demos.store = &store;
  VirtualPad pad;
  ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
  test::LiveCount live(t);
  t.program.title.SinglePlayerChosen();

  // While the pause's box is up the pads' own timer reads Start again, which ends the pause.
  t.sim.messageBox.onShow = [&](const std::string &) {
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    t.sim.timers.Advance(100);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    t.sim.timers.Advance(100);
  };
  for (int step = 0; step < 500; ++step) {
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, (step / 25) % 2 == 0 ? 30000 : -30000);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, step % 60 < 20 ? 20000 : 0);
    pad.Button(SDL_CONTROLLER_BUTTON_A, step % 3 != 0);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, step % 10 < 3 ? 30000 : 0);
    pad.Button(SDL_CONTROLLER_BUTTON_START, step == 40);
    t.sim.timers.Advance(50);
    live.Count();
  }
  ASSERT_EQ(t.sim.messageBox.shown.size(), 1U) << "Start paused the game once";
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true); // Back ends the game, a tick or so later
  t.sim.timers.Advance(100);
  ASSERT_FALSE(t.gameWindow.visible);
  live.Count();
  const DemoSummary summary = live.Summary();

  const DemoCheck check = VerifyDemo(store.Latest(), Campaign());
  ASSERT_EQ(check.refusal, "");
  EXPECT_EQ(check.verdict.Text(), "matches");
  EXPECT_EQ(check.verdict.summary.Text(), summary.Text());
}

} // namespace
} // namespace brakmoor
