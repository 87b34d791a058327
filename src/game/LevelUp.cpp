// The level-up banner between two levels.
#include "game/DemoTap.h"
#include "game/Enemies.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "net/LinkText.h"
#include "platform/Services.h"

namespace brakmoor {

namespace {
constexpr int kLevel2BannerMs = 16000;
constexpr int kBannerMs = 3000;
} // namespace

std::string Game::LevelUpText(int level) { return kLevelUpText + link::Str(level) + " !"; }

// CurrentLevel must already hold the new level, as the SETLEVEL handler sees to; play is halted
// here until EndLevelUp enables the window and the automation again.
void Game::ShowLevelUp() {
  GameState &s = state_;
  if (banner_ == nullptr) {
    banner_ = &loadLevelUpBanner();
  }
  // While the window is disabled, PadControl::Act also drops a pad's Start or Back.
  if (window_ != nullptr) {
    window_->SetEnabled(false);
  }
  mainAutomation_->SetEnabled(false);
  // Stopped until the interval is chosen below, then enabled last.
  msgTimer_->SetEnabled(false);
  banner_->SetText(LevelUpText(s.CurrentLevel));
  banner_->Place((seams_.screen.Width() - kBannerWidth) / 2,
                 (seams_.screen.Height() - kBannerHeight) / 2);
  banner_->Show();
  ClearLevel();
  if (s.GameMode.NetworkGame && !s.GameMode.IsHost) {
    parts_.enemies.RestartClientEnemies();
  }
  if (s.CurrentLevel == 2) {
    msgTimer_->SetInterval(kLevel2BannerMs);
    // Played directly, outside the sound gate: it cuts off whatever plays and leaves the gate.
    seams_.soundOutput.PlayAsync(seams_.files.ProgramFolder() + kLevel2Call);
  } else {
    msgTimer_->SetInterval(kBannerMs);
  }
  msgTimer_->SetEnabled(true);
}

void Game::EndLevelUp() {
  GameState &s = state_;
  if (banner_ != nullptr) {
    banner_->Hide();
  }
  msgTimer_->SetEnabled(false);
  if (window_ != nullptr) {
    window_->Show();
    window_->SetEnabled(true);
  }
  mainAutomation_->SetEnabled(true);
  // A network client leaves out StartLevel; a host or a local game goes straight on to it.
  if (!(s.GameMode.NetworkGame && !s.GameMode.IsHost)) {
    StartLevel();
  }
}

// The running timer stands for the wait. PadControl asks when A is pressed and again when the
// press acts, as the banner may have ended in between.
bool Game::BannerWaiting() const { return msgTimer_->Enabled(); }
int Game::BannerMs() const { return msgTimer_->Interval(); }

void Game::BannerKeyPress(int charCode) {
  DemoInput input{DemoInput::Kind::BannerKey};
  input.code = charCode;
  // When the demo's Input returns false the key is dropped, so even Esc does not exit.
  if (demo != nullptr && !demo->Input(input)) {
    return;
  }
  if (charCode == kCharEsc) {
    seams_.process.ExitNow(0);
  }
}

} // namespace brakmoor
