#pragma once

#include "common/Texts.h"

#include <functional>
#include <string>

namespace brakmoor {

class Files;
class Game;
class MessageBox;
class Music;
class Process;
class Shell;
class TcpSocket;
class UpdateCheck;
class WindowControl;
struct ChatGlobals;
struct GameState;
struct HeaderRec;
struct ProgramConfig;

// The seams the title reaches: the data file, its report, the web page and the end of the run.
struct TitleSeams {
  Files &files;
  MessageBox &messageBox;
  Shell &shell;
  Process &process;
};

// The title window's rules: the start-up sequence, hiding and showing the title, and what each
// menu item and the lobby button do. The Qt window WndStartup hands its events to these.
class Title {
public:
  // header: filled from the data file by the load step, for the game and the chatter.
  Title(TitleSeams seams, const ProgramConfig &config, GameState &state, HeaderRec &header,
        ChatGlobals &chat, Music &music, Game &game, UpdateCheck &updateCheck);

  // The title window's load step. Returns false when the program ended at the data file.
  bool Load(WindowControl &window);
  void InitGlobals();
  void HideTitle();
  void ShowTitle();
  void StartUpdateCheck();
  // A dialog the title opened hands control back.
  void EnableTitle();

  void SinglePlayerChosen();
  void TwoPlayerChosen();
  void NetworkChosen();
  void SettingsChosen();
  void AboutGameChosen();
  void WebPageChosen();
  void LobbyButtonClicked();
  void QuitChosen();
  void Closed();

  // Windows the title opens, wired by the program object: each shows its window (loading it on
  // its first showing). The title disables itself first.
  std::function<void()> showNetworkDialog; // WndNetwork
  std::function<void()> showAboutBox;      // WndAbout
  std::function<void()> showChatLogin;     // WndChatLogin
  std::function<void()> showSettings;      // WndSettings

  TcpSocket &sckCheckUpdate();
  WindowControl *Window() const { return window_; }

private:
  void StartLocalGame(bool twoPlayers);
  // Disables the title and opens a dialog, when that dialog exists.
  void OpenDialog(const std::function<void()> &show);

  TitleSeams seams_;
  const ProgramConfig &config_;
  GameState &state_;
  HeaderRec &header_;
  ChatGlobals &chat_;
  Music &music_;
  Game &game_;
  UpdateCheck &updateCheck_;
  WindowControl *window_ = nullptr;
};

} // namespace brakmoor
