#pragma once

#include "platform/TcpSocket.h"
#include "platform/Timer.h"

#include <memory>
#include <string>

namespace brakmoor {

class Program;
class WindowControl;

inline constexpr int kLinkPort = 1200;
inline constexpr int kTickMs = 50;
inline constexpr char kGameCaption[] = ".:: Brakmoor ::.";
inline constexpr char kAppTitle[] = "Brakmoor";
inline constexpr char kPauseMessage[] = "PAUSE MODE";
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyP = 80;

// The game window's rules: the lifecycle of a game and its level, the keys of the window, and
// the controls it owns (the tick timer and the two link sockets). The Qt window WndMain only
// shows the sprites and hands its events to these operations.
class Game {
public:
  explicit Game(Program &program);
  ~Game();

  void StartGame(const std::string &server_addr);
  void StartLevel();
  void ClearLevel();
  void DestroyWindow();
  void PauseGame();
  void KeyDown(int keyCode);

  // Player and enemy operations used by the lifecycle.
  void ResetPlayer(int k);
  void InitEnemyTypes();
  void GenerateEnemies();

  // One tick of MainAutomation.
  void MainTick();

  // The level-up banner: stops play, clears the level and starts the next one when it ends.
  void ShowLevelUp();

  bool WindowLoaded() const { return window_ != nullptr; }
  WindowControl *Window() const { return window_; }

  Timer &MainAutomation() { return *mainAutomation_; }
  TcpSocket &sckNet() { return *sckNet_; }
  TcpSocket &sckServ() { return *sckServ_; }

private:
  void LoadWindow();

  Program &program_;
  WindowControl *window_ = nullptr;
  std::unique_ptr<Timer> mainAutomation_;
  std::unique_ptr<TcpSocket> sckNet_;
  std::unique_ptr<TcpSocket> sckServ_;
};

} // namespace brakmoor
