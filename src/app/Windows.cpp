/*
 * Connects the program's parts to their Qt windows. Each part gets a loader that makes its window,
 * keeps it in a member here and returns a reference to it; the title is made with this object and
 * serves as the news label. The loaders capture this object, so it must stay in place for as long
 * as they can be called, and a part must be wired before it first needs its window.
 */
#include "app/Windows.h"

#include "app/Program.h"
#include "app/WndSettingsPads.h"
#include "platform/qt/QtPlatform.h"

namespace brakmoor {

Windows::Windows(Program &program, const Screen &screen, qt::QtKeyboard &keyboard)
    : wndStartup(program.title, screen), program_(program), screen_(screen), keyboard_(keyboard) {
  owners_.AddOwner(wndStartup);
}

void Windows::WireAll() {
  WireGame();
  WireNetwork();
  WireLobby();
  WireUpdateAndAbout();
  WireSettings();
}

void Windows::WireGame() {
  Program &p = program_;
  // p is a local reference, but the capture refers to the Program itself, so the loader stays
  // valid after this method returns.
  p.game.loadWindow = [this, &p]() -> WindowControl & {
    wndMain = std::make_unique<WndMain>(p.game, p.players, p.sprites, p.glide, p.motion, screen_,
                                        keyboard_);
    owners_.AddOwner(*wndMain);
    // Where the pointer cannot be moved, the game window keeps the mouse player's pointer.
    if (auto *pointer = dynamic_cast<qt::QtPointer *>(&p.platform.pointer)) {
      // The placer looks at wndMain on each call instead of keeping the window's address, so it
      // does nothing while there is no game window.
      pointer->SetPlacer([this](int x, int y) {
        if (wndMain != nullptr) {
          wndMain->PlacePointer(x, y);
        }
      });
    }
    return *wndMain;
  };
  p.game.loadLevelUpBanner = [this, &p]() -> BannerControl & {
    wndNextLevel = std::make_unique<WndNextLevel>(p.game, screen_);
    return *wndNextLevel;
  };
}

void Windows::WireNetwork() {
  NetworkSetup &n = program_.network;
  n.loadNetworkDialog = [this, &n]() -> WindowControl & {
    wndNetwork = std::make_unique<WndNetwork>(n, screen_);
    return *wndNetwork;
  };
  n.loadConnectDialog = [this, &n]() -> WindowControl & {
    wndNetConnect = std::make_unique<WndNetConnect>(n, screen_);
    return *wndNetConnect;
  };
  n.loadErrorBanner = [this]() -> BannerControl & {
    wndNetError = std::make_unique<WndNetError>(screen_, &wndStartup);
    return *wndNetError;
  };
}

void Windows::WireLobby() {
  Program &p = program_;
  p.chatLogin.loadWindow = [this, &p]() -> ChatLoginView & {
    wndChatLogin = std::make_unique<WndChatLogin>(p.chatLogin, screen_);
    return *wndChatLogin;
  };
  p.chatBox.loadWindow = [this, &p]() -> ChatBoxView & {
    wndChatBox = std::make_unique<WndChatBox>(p.chatBox, screen_);
    return *wndChatBox;
  };
}

void Windows::WireUpdateAndAbout() {
  Program &p = program_;
  p.updateOffer.loadWindow = [this, &p]() -> WindowControl & {
    // UpdateOffer keeps this window's address and calls the loader only while it has none; another
    // call would destroy the window it still points to.
    wndUpdate = std::make_unique<WndUpdate>(p.updateOffer, screen_);
    return *wndUpdate;
  };
  p.about.loadWindow = [this, &p]() -> WindowControl & {
    wndAbout = std::make_unique<WndAbout>(p.about, screen_);
    return *wndAbout;
  };
  // Set this before the check runs: a caption that arrived earlier is not passed on when the label
  // is set.
  p.updateCheck.SetNewsLabel(&wndStartup);
}

void Windows::WireSettings() {
  Program &p = program_;
  p.settings.loadWindow = [this, &p]() -> WindowControl & {
    wndSettings = std::make_unique<WndSettings>(p.settings, screen_);
    wndSettings->AddPanel(
        new WndSettingsPads(p.platform.settings, p.platform.gamepad, qt::PadMappingFile()));
    return *wndSettings;
  };
}

} // namespace brakmoor
