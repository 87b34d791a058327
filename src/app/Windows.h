#pragma once

#include "app/WndAbout.h"
#include "app/WndNetwork.h"
#include "app/WndSettings.h"
#include "app/WndStartup.h"
#include "app/WndUpdate.h"
#include "game/WndMain.h"
#include "game/WndNextLevel.h"
#include "lobby/WndChatBox.h"
#include "lobby/WndChatLogin.h"
#include "platform/qt/WindowFrame.h"

#include <memory>

namespace brakmoor {

class Program;
namespace qt {
class QtKeyboard;
}

// The program's Qt windows and where they come from: the title is made at once (the windows
// made later may name it as their owner); every other window is made on its first showing, by the
// loader set here. The program wires all of them; a test wires the groups it shows for real and
// leaves the others to its fakes.
class Windows {
public:
  Windows(Program &program, const Screen &screen, qt::QtKeyboard &keyboard);

  void WireAll();
  // The game window and the level-up banner.
  void WireGame();
  // The network game dialog, the address dialog and the error banner.
  void WireNetwork();
  // The lobby's login box and chat window.
  void WireLobby();
  // The update offer, the about box and the title's news line.
  void WireUpdateAndAbout();
  // The settings window.
  void WireSettings();

  WndStartup wndStartup;
  std::unique_ptr<WndMain> wndMain;
  std::unique_ptr<WndNextLevel> wndNextLevel;
  std::unique_ptr<WndNetwork> wndNetwork;
  std::unique_ptr<WndNetConnect> wndNetConnect;
  std::unique_ptr<WndNetError> wndNetError;
  std::unique_ptr<WndChatLogin> wndChatLogin;
  std::unique_ptr<WndChatBox> wndChatBox;
  std::unique_ptr<WndUpdate> wndUpdate;
  std::unique_ptr<WndAbout> wndAbout;
  std::unique_ptr<WndSettings> wndSettings;

private:
  Program &program_;
  const Screen &screen_;
  qt::QtKeyboard &keyboard_;
  // Every dialog opens transient for the title or the game, whichever is shown.
  qt::DialogOwners owners_;
};

} // namespace brakmoor
