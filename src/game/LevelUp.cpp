// The level-up banner between two levels.
#include "app/Program.h"
#include "game/Game.h"
#include "net/LinkText.h"

namespace brakmoor {

namespace {
constexpr int kLevel2BannerMs = 16000;
constexpr int kBannerMs = 3000;
} // namespace

std::string Game::LevelUpText(int level) { return kLevelUpText + link::Str(level) + " !"; }

void Game::ShowLevelUp() {
  GameState &s = program_.state;
  if (banner_ == nullptr) {
    banner_ = &program_.loadLevelUpBanner();
  }
  if (window_ != nullptr) {
    window_->SetEnabled(false);
  }
  mainAutomation_->SetEnabled(false);
  msgTimer_->SetEnabled(false);
  banner_->SetText(LevelUpText(s.CurrentLevel));
  banner_->Place((program_.W() - kBannerWidth) / 2, (program_.H() - kBannerHeight) / 2);
  banner_->Show();
  ClearLevel();
  if (s.CurrentLevel == 2) {
    msgTimer_->SetInterval(kLevel2BannerMs);
    // Played directly, outside the sound gate: it cuts off whatever plays and leaves the gate.
    program_.platform.soundOutput.PlayAsync(program_.platform.files.ProgramFolder() + kLevel2Call);
  } else {
    msgTimer_->SetInterval(kBannerMs);
  }
  msgTimer_->SetEnabled(true);
}

void Game::EndLevelUp() {
  GameState &s = program_.state;
  if (banner_ != nullptr) {
    banner_->Hide();
  }
  msgTimer_->SetEnabled(false);
  if (window_ != nullptr) {
    window_->Show();
    window_->SetEnabled(true);
  }
  mainAutomation_->SetEnabled(true);
  if (!(s.GameMode.NetworkGame && !s.GameMode.IsHost)) {
    StartLevel();
  }
}

void Game::BannerKeyPress(int charCode) {
  if (charCode == kCharEsc) {
    program_.platform.process.ExitNow(0);
  }
}

} // namespace brakmoor
