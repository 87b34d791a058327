/*
 * Runs the title window: start-up, the menu's choices, and its hiding and return around games and
 * dialogs. Load must come first, since it checks the data file and takes the window that the other
 * methods show, hide, enable and disable; until then they skip the window. A local game hides the
 * title, whereas a dialog only disables it and gives it back through EnableTitle.
 */
#include "app/Title.h"

#include "app/ProgramConfig.h"
#include "app/UpdateCheck.h"
#include "audio/Music.h"
#include "data/DataFile.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "lobby/ChatGlobals.h"
#include "platform/Services.h"

namespace brakmoor {

Title::Title(TitleSeams seams, const ProgramConfig &config, GameState &state, HeaderRec &header,
             ChatGlobals &chat, Music &music, Game &game, UpdateCheck &updateCheck)
    : seams_(seams), config_(config), state_(state), header_(header), chat_(chat), music_(music),
      game_(game), updateCheck_(updateCheck) {}

TcpSocket &Title::sckCheckUpdate() { return updateCheck_.sckCheckUpdate(); }

void Title::InitGlobals() {
  state_.BuildNumber = kBuildNumber;
  chat_.InitChatDefaults(config_.lobbyHost, config_.lobbyPort);
}

bool Title::Load(WindowControl &window) {
  InitGlobals();
  // Read into a local first, so that the shared header is replaced only by a valid one.
  HeaderRec header;
  const auto result = datafile::ReadGameHeader(seams_.files, datafile::kFileName, header);
  if (result != datafile::HeaderResult::Valid) {
    // An unreadable file gets the same report: the player can do nothing else about it.
    seams_.messageBox.Show(datafile::kCorruptMessage, kAppTitle);
    // Should ExitNow return, the false result tells the caller that start-up stopped, with no
    // window taken and no music or update check started.
    seams_.process.ExitNow(1);
    return false;
  }
  header_ = header;
  window_ = &window;
  music_.TitleCreated();
  window.Show(); // the window covers the screen and stretches its picture itself
  StartUpdateCheck();
  return true;
}

void Title::HideTitle() {
  music_.TitleHide();
  if (window_ != nullptr) {
    window_->Hide();
  }
}

// Enables the window as well as showing it, since the game may have been started from a dialog
// that had the title disabled. Each return to the title also starts an update check.
void Title::ShowTitle() {
  music_.TitleShow();
  if (window_ != nullptr) {
    window_->SetEnabled(true);
    window_->Show();
  }
  StartUpdateCheck();
}

void Title::StartUpdateCheck() { updateCheck_.StartUpdateCheck(); }

void Title::StartLocalGame(bool twoPlayers) {
  // All three flags are set before the game starts, so that nothing is left over from an earlier
  // network game; the link reads NetworkGame and IsHost from this state.
  auto &mode = state_.GameMode;
  mode.LocalTwoPlayer = twoPlayers;
  mode.NetworkGame = false;
  mode.IsHost = false;
  HideTitle();
  game_.StartGame("");
}

void Title::SinglePlayerChosen() { StartLocalGame(false); }
void Title::TwoPlayerChosen() { StartLocalGame(true); }

// A dialog that is not wired leaves the title as it is: disabling it would leave nothing to
// enable it again.
void Title::OpenDialog(const std::function<void()> &show) {
  if (!show) {
    return;
  }
  // Disabled before the dialog opens: the other way round, a dialog that handed control back
  // during show would leave the title disabled.
  if (window_ != nullptr) {
    window_->SetEnabled(false);
  }
  show();
}

void Title::NetworkChosen() { OpenDialog(showNetworkDialog); }
void Title::SettingsChosen() { OpenDialog(showSettings); }
void Title::AboutGameChosen() { OpenDialog(showAboutBox); }
void Title::LobbyButtonClicked() { OpenDialog(showChatLogin); }

void Title::EnableTitle() {
  if (window_ != nullptr) {
    window_->SetEnabled(true);
  }
}

void Title::WebPageChosen() { seams_.shell.Open(config_.webPage); }

void Title::QuitChosen() { seams_.process.ExitNow(0); }
void Title::Closed() { seams_.process.ExitNow(0); }

} // namespace brakmoor
