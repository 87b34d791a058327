/*
 * Carries the player from the network dialogs into a network game, and back to the title when the
 * link fails. The dialog handlers set the game mode, hide the dialog and title, and start the
 * game, with an empty address for creating and the typed one for joining. When a peer arrives,
 * both ships are set up and the level starts before the start line is sent. Arrival and failure
 * both pass through the demo tap first, which can refuse them.
 */
#include "app/NetworkSetup.h"

#include "common/Rounding.h"
#include "common/Step.h"
#include "game/DemoTap.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "game/Players.h"
#include "game/Sprites.h"
#include "net/Link.h"
#include "net/LinkText.h"
#include "platform/Services.h"
#include "platform/Timer.h"

namespace brakmoor {

namespace {
// The title hooks are optional, and calling an empty std::function would throw.
void Call(const std::function<void()> &f) {
  if (f) {
    f();
  }
}
} // namespace

NetworkSetup::NetworkSetup(GameState &state, SpriteWorld &sprites, const Screen &screen,
                           TimerFactory &timers, Link &link, Game &game, PlayerControl &players)
    : state_(state), sprites_(sprites), screen_(screen), link_(link), game_(game),
      players_(players), tmrNetError_(timers.CreateTimer()) {
  tmrNetError_->onTimer = [this] { ErrorTimerFired(); };
}

NetworkSetup::~NetworkSetup() = default;

// Loaded on first use and kept by address, so the loader must be set before then and the window it
// returns must outlive this object's use of it.
WindowControl &NetworkSetup::NetworkDialog() {
  if (networkDialog_ == nullptr) {
    networkDialog_ = &loadNetworkDialog();
  }
  return *networkDialog_;
}

WindowControl &NetworkSetup::ConnectDialog() {
  if (connectDialog_ == nullptr) {
    connectDialog_ = &loadConnectDialog();
  }
  return *connectDialog_;
}

void NetworkSetup::ShowNetworkDialog() { NetworkDialog().Show(); }

void NetworkSetup::CreateClicked() {
  state_.GameMode = GameModeRec{false, true, true};
  NetworkDialog().Hide();
  Call(hideTitle);
  game_.StartGame("");
}

void NetworkSetup::JoinClicked() {
  ConnectDialog().Show();
  NetworkDialog().Hide();
}

void NetworkSetup::ChatboxClicked() {
  if (!showChatLogin) {
    return; // no lobby in this build: the dialog stays as it is
  }
  showChatLogin();
  NetworkDialog().Hide();
}

void NetworkSetup::CancelClicked() {
  Call(enableTitle);
  NetworkDialog().Hide();
}

void NetworkSetup::ConnectClicked(const std::string &address) {
  if (address.empty()) {
    return;
  }
  // The mode is set before StartGame, and its last flag differs from the one CreateClicked sets.
  state_.GameMode = GameModeRec{false, true, false};
  ConnectDialog().Hide();
  Call(hideTitle);
  game_.StartGame(address);
}

void NetworkSetup::CloseClicked() {
  Call(enableTitle);
  ConnectDialog().Hide();
}

void NetworkSetup::ConnectionRequest(long requestId) {
  DemoInput input{DemoInput::Kind::PeerArrived};
  // Asked before anything changes: on a refusal the request is not accepted and the game stays
  // untouched.
  if (demo != nullptr && !demo->Input(input)) {
    return;
  }
  GameState &s = state_;
  const float W = screen_.Width();
  link_.Accept(requestId);
  link_.CloseListener();
  RunStep([&] {
    s.Players[0].Lives = kNetworkLives;
    s.Players[1].Lives = kNetworkLives;
  });
  RunStep([&] { players_.ResetPlayer(1); });
  RunStep([&] {
    // The ships stand a quarter and three quarters across the screen: at a width of 1024 their
    // left edges are at 256 and 768.
    sprites_.Edit(UnitSprite(0)).Left = static_cast<float>(IntFloor(W / 4));
    sprites_.Edit(UnitSprite(1)).Left = static_cast<float>(IntFloor(W * 3 / 4));
    sprites_.Jump(UnitSprite(0));
    sprites_.Jump(UnitSprite(1));
  });
  RunStep([&] { sprites_.SetVisible(UnitSprite(1), true); });
  s.LevelState.SpawnEnabled = true;
  game_.StartLevel();
  // A message box of the start list keeps the event loop running: the client may have left (and
  // the game ended) behind it. Play starts only on a link that is still there.
  if (!link_.Connected()) {
    return;
  }
  link_.Send(link::StartLine());
  game_.Resume();
}

// Handles a failed link: it halts the game, closes its window and brings back the title with the
// error banner over it. The title is enabled again only when the timer fires.
void NetworkSetup::Create() {
  DemoInput input{DemoInput::Kind::LinkFailed};
  if (demo != nullptr && !demo->Input(input)) {
    return;
  }
  game_.Halt();
  if (errorBanner_ == nullptr) {
    errorBanner_ = &loadErrorBanner();
  }
  errorBanner_->Place((screen_.Width() - kNetErrorWidth) / 2,
                      (screen_.Height() - kNetErrorHeight) / 2);
  game_.DestroyWindow();
  Call(showTitleWindow);
  errorBanner_->Show();
  tmrNetError_->SetInterval(kNetErrorMs);
  tmrNetError_->SetEnabled(true);
}

bool NetworkSetup::ErrorBannerWaiting() const { return tmrNetError_->Enabled(); }

void NetworkSetup::ErrorTimerFired() {
  // Switching the timer off first makes it fire once per failure, and ErrorBannerWaiting reads
  // this same state.
  tmrNetError_->SetEnabled(false);
  if (errorBanner_ != nullptr) {
    errorBanner_->Hide();
  }
  Call(enableTitle);
}

} // namespace brakmoor
