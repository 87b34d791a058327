#include "app/Title.h"

#include "app/Program.h"

namespace brakmoor {

Title::Title(Program &program) : program_(program) {}

TcpSocket &Title::sckCheckUpdate() { return program_.updateCheck.sckCheckUpdate(); }

void Title::InitGlobals() {
  program_.state.BuildNumber = kBuildNumber;
  program_.chat.InitChatDefaults(program_.config.lobbyHost, program_.config.lobbyPort);
}

bool Title::Load(WindowControl &window) {
  InitGlobals();
  HeaderRec header;
  const auto result =
      datafile::ReadGameHeader(program_.platform.files, datafile::kFileName, header);
  if (result != datafile::HeaderResult::Valid) {
    // An unreadable file gets the same report: the player can do nothing else about it.
    program_.platform.messageBox.Show(datafile::kCorruptMessage, kAppTitle);
    program_.platform.process.ExitNow(1);
    return false;
  }
  program_.GameHeader = header;
  window_ = &window;
  program_.music.TitleCreated();
  window.Show(); // the window covers the screen and stretches its picture itself
  StartUpdateCheck();
  return true;
}

void Title::HideTitle() {
  program_.music.TitleHide();
  if (window_ != nullptr) {
    window_->Hide();
  }
}

void Title::ShowTitle() {
  program_.music.TitleShow();
  if (window_ != nullptr) {
    window_->SetEnabled(true);
    window_->Show();
  }
  StartUpdateCheck();
}

void Title::StartUpdateCheck() { program_.updateCheck.StartUpdateCheck(); }

void Title::StartLocalGame(bool twoPlayers) {
  auto &mode = program_.state.GameMode;
  mode.LocalTwoPlayer = twoPlayers;
  mode.NetworkGame = false;
  mode.IsHost = false;
  HideTitle();
  program_.game.StartGame("");
}

void Title::SinglePlayerChosen() { StartLocalGame(false); }
void Title::TwoPlayerChosen() { StartLocalGame(true); }

// A dialog that is not wired leaves the title as it is: disabling it would leave nothing to
// enable it again.
void Title::OpenDialog(const std::function<void()> &show) {
  if (!show) {
    return;
  }
  if (window_ != nullptr) {
    window_->SetEnabled(false);
  }
  show();
}

void Title::NetworkChosen() { OpenDialog(showNetworkDialog); }
void Title::AboutGameChosen() { OpenDialog(showAboutBox); }
void Title::LobbyButtonClicked() { OpenDialog(showChatLogin); }

void Title::EnableTitle() {
  if (window_ != nullptr) {
    window_->SetEnabled(true);
  }
}

void Title::WebPageChosen() { program_.platform.shell.Open(program_.config.webPage); }

void Title::QuitChosen() { program_.platform.process.ExitNow(0); }
void Title::Closed() { program_.platform.process.ExitNow(0); }

} // namespace brakmoor
