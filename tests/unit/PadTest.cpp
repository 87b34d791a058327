#include "support/Scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::Scene;
using Key = Keyboard::Key;
using Button = Gamepad::Button;
using Axis = Gamepad::Axis;

// The screen of the scenes is 1024 x 768 pixels: W = 15360, H = 11520 twips.
constexpr float W = 15360;

// What a hand does to a pad: buttons held and the left stick and right trigger where they are.
struct Hand {
  std::vector<Button> buttons;
  int x, y, trigger;
  int leftTrigger = 0;
};

void Hold(sim::FakeGamepad &pad, int id, const Hand &hand) {
  for (Button b : hand.buttons) {
    pad.Press(id, b);
  }
  pad.Move(id, Axis::LeftX, hand.x);
  pad.Move(id, Axis::LeftY, hand.y);
  pad.Move(id, Axis::RightTrigger, hand.trigger);
  pad.Move(id, Axis::LeftTrigger, hand.leftTrigger);
}

struct Outcome {
  float left, top;
  int shots;
  std::string sent;
  bool operator==(const Outcome &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Outcome &o) {
  return out << "(" << o.left << ", " << o.top << ") shots " << o.shots << " sent '" << o.sent
             << "'";
}

// Two ticks of a ship that starts near the left and top edges, so that a step there is made once
// and then refused; a network host, so that every step and shot shows on the link.
template <typename Input> Outcome TwoTicks(Input input) {
  Scene t(GameModeRec{false, true, true});
  t.sckNet().state = TcpSocket::kConnected;
  t.PlaceShip(0, 100, 50);
  input(t);
  t.Tick(2);
  return {t.Ship(0).Left, t.Ship(0).Top, t.state().ProjectileCursor, t.sckNet().sent};
}

Outcome WithKeys(const std::set<Key> &keys) {
  return TwoTicks([&](Scene &t) { t.sim.keyboard.down = keys; });
}

Outcome WithPad(const Hand &hand) {
  return TwoTicks([&](Scene &t) {
    t.sim.gamepad.Plug(7);
    Hold(t.sim.gamepad, 7, hand);
  });
}

struct ControlCase {
  const char *name;
  Hand hand;
  std::set<Key> keys; // the keys that do the same
};

TEST(Pad, EachControlStepsAndFiresExactlyAsItsKeysDoAndSendsTheSameLines) {
  const ControlCase cases[] = {
      {"d-pad left", {{Button::DpadLeft}, 0, 0, 0}, {Key::Left}},
      {"d-pad right", {{Button::DpadRight}, 0, 0, 0}, {Key::Right}},
      {"d-pad up", {{Button::DpadUp}, 0, 0, 0}, {Key::Up}},
      {"d-pad down", {{Button::DpadDown}, 0, 0, 0}, {Key::Down}},
      {"d-pad left and right",
       {{Button::DpadLeft, Button::DpadRight}, 0, 0, 0},
       {Key::Left, Key::Right}},
      {"A", {{Button::A}, 0, 0, 0}, {Key::Space}},
      {"B", {{Button::B}, 0, 0, 0}, {Key::Space}},
      {"X", {{Button::X}, 0, 0, 0}, {Key::Space}},
      {"Y", {{Button::Y}, 0, 0, 0}, {Key::Space}},
      {"trigger past half", {{}, 0, 0, 16384}, {Key::Space}},
      {"trigger at half", {{}, 0, 0, 16383}, {}},
      {"left trigger past half", {{}, 0, 0, 0, 16384}, {Key::Space}},
      {"left trigger at half", {{}, 0, 0, 0, 16383}, {}},
      {"Start, Back held", {{Button::Start, Button::Back}, 0, 0, 0}, {}},
      {"stick full left", {{}, -32768, 0, 0}, {Key::Left}},
      {"stick full down", {{}, 0, 32767, 0}, {Key::Down}},
      {"stick inside the dead zone", {{}, 7999, 0, 0}, {}},
      {"stick just past the dead zone", {{}, 8001, 0, 0}, {Key::Right}},
      {"stick diagonal inside the dead zone", {{}, 5600, 5600, 0}, {}},
      {"stick diagonal past the dead zone", {{}, 5700, 5700, 0}, {Key::Right, Key::Down}},
      {"stick up-left", {{}, -20000, -20000, 0}, {Key::Left, Key::Up}},
      {"stick 22 degrees below right", {{}, 30000, 12000, 0}, {Key::Right}},
      {"stick 23 degrees below right", {{}, 30000, 13000, 0}, {Key::Right, Key::Down}},
      {"stick 68 degrees below right", {{}, 12000, 30000, 0}, {Key::Down}},
      {"d-pad and stick apart", {{Button::DpadLeft}, 32767, 0, 0}, {Key::Left, Key::Right}},
      {"everything",
       {{Button::A, Button::DpadUp}, 32767, 32767, 32767},
       {Key::Space, Key::Up, Key::Right, Key::Down}},
  };
  for (const ControlCase &c : cases) {
    EXPECT_EQ(WithPad(c.hand), WithKeys(c.keys)) << c.name;
  }
  // The table means something: the keys do move and fire from this place.
  EXPECT_EQ(WithKeys({Key::Left, Key::Space}),
            (Outcome{-350, 50, 2, "PL_LSR 100 50\rFRIEND -350 50\rPL_LSR -350 50\r"}));
}

TEST(Pad, KeysAndPadTogetherHoldWhatEitherHolds) {
  Scene t;
  t.PlaceShip(0, 3000, 2000);
  t.sim.gamepad.Plug(1);
  t.sim.gamepad.Press(1, Button::DpadRight);
  t.sim.keyboard.down = {Key::Down};
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3450);
  EXPECT_EQ(t.Ship(0).Top, 2120);
  // While ticks come, each reads the pads once and nothing else does.
  const int polls = t.sim.gamepad.polls;
  t.Tick(40);
  EXPECT_EQ(t.sim.gamepad.polls - polls, 40);
}

TEST(Pad, PluggedInMidGameWorksAtTheNextTickAndPulledOutLeavesNothingHeld) {
  Scene t;
  t.PlaceShip(0, 3000, 2000);
  t.Tick(3);
  t.sim.gamepad.Plug(4);
  t.sim.gamepad.Move(4, Axis::LeftX, 32767);
  t.sim.gamepad.Press(4, Button::A);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3450);
  EXPECT_EQ(t.state().ProjectileCursor, 1);

  // Pulled out with the stick pushed and A down: the ship stops and nothing more fires.
  t.sim.gamepad.Unplug(4);
  t.Tick(3);
  EXPECT_EQ(t.Ship(0).Left, 3450);
  EXPECT_EQ(t.state().ProjectileCursor, 1);
  // The keyboard goes on.
  t.sim.keyboard.down = {Key::Left};
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3000);

  // Plugged in again, it starts with nothing held.
  t.sim.keyboard.down.clear();
  t.sim.gamepad.Plug(4);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3000);
  EXPECT_EQ(t.state().ProjectileCursor, 1);
}

TEST(Pad, TwoPadsDriveTheTwoPlayersAtOneComputerAndTheSecondTakesTheMouseOver) {
  Scene t(GameModeRec{true, false, false});
  t.PlaceShip(0, 3000, 2000);
  t.PlaceShip(1, 9000, 2000);
  t.state().LastMouseX = 1000;
  t.state().LastMouseY = 1000;
  // The first to arrive is player 0's, whatever its id.
  t.sim.gamepad.Plug(9);
  t.sim.gamepad.Plug(2);
  t.sim.gamepad.Press(9, Button::DpadRight);
  t.sim.gamepad.Press(2, Button::DpadLeft);
  t.sim.gamepad.Press(2, Button::A);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3450);
  EXPECT_EQ(t.Ship(1).Left, 8550);
  ASSERT_EQ(t.state().ProjectileCursor, 1);
  EXPECT_EQ(t.Shot(1).Left, 9000 + 450) << "player 1's pad fires player 1, before its step";

  // With its pad there, the mouse neither moves nor fires player 1, but the pointer is followed.
  t.program.players.MouseMove(1600, 1300);
  t.program.players.MouseDown();
  EXPECT_EQ(t.Ship(1).Left, 8550);
  EXPECT_EQ(t.Ship(1).Top, 2000);
  EXPECT_EQ(t.state().ProjectileCursor, 1);
  EXPECT_EQ(t.state().LastMouseX, 1600);

  // Player 1's pad pulled out mid-move: player 1 stops, player 0's pad goes on, the mouse is back.
  t.sim.gamepad.Unplug(2);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3900);
  EXPECT_EQ(t.Ship(1).Left, 8550);
  EXPECT_EQ(t.state().ProjectileCursor, 1);
  t.program.players.MouseMove(1700, 1300);
  EXPECT_EQ(t.Ship(1).Left, 8650);

  // A pad that arrives now takes the free slot: player 1's again.
  t.sim.gamepad.Plug(3);
  t.sim.gamepad.Press(3, Button::DpadDown);
  t.Tick();
  EXPECT_EQ(t.Ship(1).Top, 2120);
  EXPECT_EQ(t.Ship(0).Left, 4350);
  EXPECT_EQ(t.Ship(0).Top, 2000);
}

TEST(Pad, OutsideATwoPlayerGameBothPadsSteerPlayerZero) {
  Scene t;
  t.PlaceShip(0, 3000, 2000);
  t.PlaceShip(1, 9000, 2000);
  t.sim.gamepad.Plug(1);
  t.sim.gamepad.Plug(2);
  t.sim.gamepad.Press(2, Button::DpadUp);
  t.Tick();
  EXPECT_EQ(t.Ship(0).Top, 1880);
  EXPECT_EQ(t.Ship(1).Top, 2000);
}

TEST(PadSlots, TheLowestFreeSlotGoesToThePadThatArrives) {
  PadSlots slots;
  EXPECT_EQ(slots.Arrive(5), 0);
  EXPECT_EQ(slots.Arrive(3), 1);
  EXPECT_EQ(slots.Arrive(5), 0) << "told twice";
  EXPECT_EQ(slots.Arrive(8), -1) << "both taken";
  EXPECT_EQ(slots.Leave(5), 0);
  EXPECT_EQ(slots.SlotOf(3), 1) << "the other keeps its slot";
  EXPECT_EQ(slots.Leave(5), -1);
  EXPECT_EQ(slots.Arrive(8), 0);
  EXPECT_EQ(slots.Arrive(-1), -1);
  EXPECT_FALSE(slots.Taken(2));
}

// Start pauses a local game as P does; the pause's box then waits for its OK, which Start or
// Back give it, as Enter and Esc do.
TEST(PadKeys, StartPausesAndStartOrBackEndsThePause) {
  for (Button resume : {Button::Start, Button::Back}) {
    Scene t;
    t.sim.gamepad.Plug(1);
    t.Tick();
    bool tickStoppedDuringBox = false;
    int polledDuringBox = 0;
    t.sim.messageBox.onShow = [&](const std::string &) {
      tickStoppedDuringBox = !t.game().Running();
      const int before = t.sim.gamepad.polls;
      t.sim.timers.Advance(500);
      polledDuringBox = t.sim.gamepad.polls - before;
      EXPECT_FALSE(t.sim.messageBox.Answered()) << "nothing pressed yet";
      t.sim.gamepad.Press(1, resume);
      t.sim.timers.Advance(100);
      EXPECT_TRUE(t.sim.messageBox.Answered());
    };
    t.sim.gamepad.Press(1, Button::Start);
    t.Tick(2);
    ASSERT_EQ(t.sim.messageBox.shown.size(), 1u);
    EXPECT_EQ(t.sim.messageBox.shown[0].text, kPauseMessage);
    EXPECT_TRUE(tickStoppedDuringBox);
    EXPECT_GE(polledDuringBox, 5) << "the pads are read while the tick stands still";
    EXPECT_TRUE(t.game().Running()) << "the game goes on";
    EXPECT_TRUE(t.gameWindow.visible);
  }
}

TEST(PadKeys, BackEndsTheGameAndNothingReadsThePadsOnTheTitleUntilReadingStarts) {
  Scene t;
  t.sim.gamepad.Plug(1);
  t.Tick();
  t.sim.gamepad.Press(1, Button::Back);
  t.Tick(2);
  EXPECT_FALSE(t.gameWindow.visible);
  EXPECT_FALSE(t.game().Running());
  EXPECT_TRUE(t.titleWindow.visible);
  const int polls = t.sim.gamepad.polls;
  t.sim.timers.Advance(10000);
  EXPECT_EQ(t.sim.gamepad.polls, polls);
}

TEST(PadKeys, StartDoesNotPauseANetworkGameAndNeitherActsUnderTheLevelUpBanner) {
  Scene net(GameModeRec{false, true, true});
  net.sim.gamepad.Plug(1);
  net.sim.gamepad.Press(1, Button::Start);
  net.Tick(2);
  EXPECT_TRUE(net.sim.messageBox.shown.empty());
  EXPECT_TRUE(net.game().Running());

  Scene t;
  t.sim.gamepad.Plug(1);
  t.Tick();
  t.game().ShowLevelUp();
  t.sim.gamepad.Press(1, Button::Back);
  t.sim.gamepad.Press(1, Button::Start);
  t.sim.timers.Advance(200);
  EXPECT_TRUE(t.sim.messageBox.shown.empty());
  EXPECT_TRUE(t.gameWindow.visible) << "the game goes on under the banner";
  EXPECT_TRUE(t.sim.process.exitCodes.empty());
}

} // namespace
} // namespace brakmoor
