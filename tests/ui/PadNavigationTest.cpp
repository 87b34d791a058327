// The pad on the title and in the dialogs: its presses become the keys a player would press in
// the window with the focus.
#include "app/Windows.h"
#include "app/WndStartup.h"
#include "platform/qt/PadNavigator.h"
#include "platform/qt/QtPlatform.h"
#include "platform/sdl/SdlGamepad.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include <SDL.h>
#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using Button = Gamepad::Button;

// The real title, game and network windows on fake seams, the pad's presses through the
// navigator as in the program.
struct PadUi : test::TestProgram {
  qt::QtKeyboard keyboard;
  qt::PadNavigator navigator;
  Windows windows{program, program.platform.screen, keyboard};

  PadUi() { Init(); }
  explicit PadUi(Gamepad &pads) : TestProgram(test::MinimalDataFile(), pads) { Init(); }
  void Init() {
    windows.WireGame();
    windows.WireNetwork();
    program.padNavigation = [this](Button b) { navigator.Press(b); };
    EXPECT_TRUE(program.title.Load(windows.wndStartup));
    program.pads.StartReading();
    windows.wndStartup.Show();
    Settle();
  }
  // Lets the pads be read and the windows answer.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      sim.timers.Advance(150);
      QApplication::processEvents();
    }
  }
  void Press(int id, Button b) {
    sim.gamepad.Press(id, b);
    sim.gamepad.Release(id, b);
    Settle();
  }
  QMenu *OpenMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }
};

TEST(PadNavigation, StartOpensTheGameMenuAndThePadStartsAOnePlayerGame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  sdl::SdlGamepad pads;
  ASSERT_TRUE(pads.Start()) << SDL_GetError();
  PadUi ui(pads);
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Brakmoor menu pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick *pad = SDL_JoystickOpen(index);
  ui.Settle();
  const auto press = [&](SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(pad, b, 1);
    ui.Settle();
    SDL_JoystickSetVirtualButton(pad, b, 0);
    ui.Settle();
  };

  press(SDL_CONTROLLER_BUTTON_START);
  QMenu *menu = ui.OpenMenu();
  ASSERT_NE(menu, nullptr) << "Start opens the Game menu";
  EXPECT_EQ(menu->objectName(), "mnuGame");
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); // onto "&New"
  ASSERT_NE(menu->activeAction(), nullptr);
  EXPECT_EQ(menu->activeAction()->text(), "&New");
  press(SDL_CONTROLLER_BUTTON_A); // opens New, on its first item
  ASSERT_NE(ui.OpenMenu(), nullptr);
  EXPECT_EQ(ui.OpenMenu()->objectName(), "mnuoptNew");
  EXPECT_EQ(ui.OpenMenu()->activeAction()->text(), "&Single-player game");
  press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(ui.windows.wndMain);
  EXPECT_TRUE(ui.windows.wndMain->isVisible());
  EXPECT_TRUE(ui.program.game.Running());
  EXPECT_FALSE(ui.state().GameMode.LocalTwoPlayer);
  EXPECT_FALSE(ui.state().GameMode.NetworkGame);
  EXPECT_EQ(ui.OpenMenu(), nullptr);

  // In the game the A that started it fires nothing; Back ends it as Esc does.
  EXPECT_EQ(ui.state().ProjectileCursor, 0);
  press(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_FALSE(ui.windows.wndMain->isVisible());
  EXPECT_TRUE(ui.windows.wndStartup.isVisible());
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(0);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(PadNavigation, TheDpadMovesBetweenADialogsButtonsAActivatesAndBLeavesAsItsOwnWayOut) {
  PadUi ui;
  ui.sim.gamepad.Plug(1);
  ui.Settle();
  ui.program.title.NetworkChosen();
  ui.Settle();
  ASSERT_TRUE(ui.windows.wndNetwork);
  QWidget &dialog = *ui.windows.wndNetwork;
  ASSERT_TRUE(dialog.isVisible());
  EXPECT_FALSE(ui.windows.wndStartup.isEnabled());
  // The title under the dialog takes nothing: Start opens no menu.
  ui.Press(1, Button::Start);
  EXPECT_EQ(ui.OpenMenu(), nullptr);

  auto *create = dialog.findChild<QPushButton *>("btnNetwork_Create");
  auto *join = dialog.findChild<QPushButton *>("btnNetwork_Join");
  create->setFocus();
  ui.Press(1, Button::DpadDown);
  EXPECT_EQ(QApplication::focusWidget(), join);
  ui.Press(1, Button::DpadUp);
  EXPECT_EQ(QApplication::focusWidget(), create);
  ui.Press(1, Button::B);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(ui.windows.wndStartup.isEnabled()) << "the dialog's Close gave the title back";

  // Again, and A on "Join existing network game" opens the address dialog; Back leaves it by its
  // frame's close, which is its "Close".
  ui.program.title.NetworkChosen();
  // The offscreen platform activates no window again once the active one was hidden: as a
  // desktop does, the dialog shown gets the focus.
  QApplication::setActiveWindow(&dialog);
  join->setFocus();
  ui.Press(1, Button::A);
  ASSERT_TRUE(ui.windows.wndNetConnect);
  EXPECT_TRUE(ui.windows.wndNetConnect->isVisible());
  QApplication::setActiveWindow(ui.windows.wndNetConnect.get());
  ui.windows.wndNetConnect->findChild<QWidget *>("txtIP")->setFocus();
  ui.Press(1, Button::Back);
  EXPECT_FALSE(ui.windows.wndNetConnect->isVisible());
  EXPECT_TRUE(ui.windows.wndStartup.isEnabled());
  EXPECT_FALSE(ui.windows.wndMain && ui.windows.wndMain->isVisible()) << "no game started";
}

} // namespace
} // namespace brakmoor
