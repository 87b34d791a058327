/*
 * Fills the about box and plays its animation. The first Show sets the texts, starts the timer and
 * makes the window; later ones just show that window again. Tick then moves the pictures and asks
 * for a repaint until the second enemy is hit, which stops the timer for good.
 */
#include "app/About.h"

#include "game/GameState.h"
#include "platform/Services.h"
#include "platform/Timer.h"

namespace brakmoor {

namespace {
constexpr char kTeam[] = "The Brakmoor team";
} // namespace

About::About(TimerFactory &timers, const GameState &state)
    : state_(state), aboutTmr_(timers.CreateTimer()) {
  aboutTmr_->SetEnabled(false);
  aboutTmr_->SetInterval(kTickMs);
  aboutTmr_->onTimer = [this] { Tick(); };
}

About::~About() = default;

std::string About::FirstCredits() {
  const std::string team = kTeam;
  return "Programming\r--\r" + team + "\r\r\rGame Music\r--\r" + team + "\r" + team + "\r" + team +
         "\r" + team;
}

std::string About::SecondCredits() { return std::string("Graphics\r--\r") + kTeam; }

std::string About::BuildLabel(int buildNumber) { return "build #" + std::to_string(buildNumber); }

void About::Load() {
  lA1 = FirstCredits();
  lA2 = SecondCredits();
  lABuild = BuildLabel(state_.BuildNumber);
  aboutTmr_->SetInterval(kTickMs);
  aboutTmr_->SetEnabled(true);
  // The window centres itself on the screen when it is made.
}

void About::Show() {
  if (window_ == nullptr) {
    // Leaving before Load keeps the first showing open for a later call.
    if (!loadWindow) {
      return;
    }
    Load();
    window_ = &loadWindow();
  }
  window_->Show();
}

void About::OKClicked() {
  if (enableTitle) {
    enableTitle();
  }
  if (window_ != nullptr) {
    window_->Hide();
  }
}

// Both scenes start on tick 1. The laser passes 3360 on tick 12 (1110 + 12 * 200 = 3510) and goes
// back to 120 + 990 = 1110. The enemy needs 32 ticks to slide to 4560 - 32 * 140 = 80, so the
// laser is free again when it fires on tick 33.
void About::Tick() {
  // First scene: the laser falls on the first enemy.
  if (aEnemy.Visible) {
    aLaser.Top += kLaserStep;
    if (aLaser.Top > aEnemy.Top) {
      aEnemy.Visible = false;
      aLaser.Visible = false;
      aLaser.Top = aPlayer.Top + aPlayer.Height;
    }
  }
  // Second scene: the second enemy slides over the ship, which fires again.
  if (aEnemy2.Visible) {
    if (aEnemy2.Left > aPlayer.Left) {
      aEnemy2.Left -= kEnemyStep;
    } else {
      aLaser.Visible = true;
      aLaser.Top += kLaserStep;
      if (aLaser.Top > aEnemy2.Top) {
        aEnemy2.Visible = false;
        aLaser.Visible = false;
        aboutTmr_->SetEnabled(false);
      }
    }
  }
  if (onFrame) {
    onFrame();
  }
}

} // namespace brakmoor
