#pragma once

#include <functional>
#include <memory>
#include <string>

namespace brakmoor {

class BannerControl;
class DemoTap;
class Game;
class PlayerControl;
class Link;
class Screen;
class SpriteWorld;
class Timer;
class TimerFactory;
class WindowControl;
struct GameState;

inline constexpr char kNetErrorCaption[] = "Network Error";
inline constexpr int kNetErrorMs = 5000;
inline constexpr float kNetErrorWidth = 2475;
inline constexpr float kNetErrorHeight = 585;

// How a network game comes about and how it ends when the link fails: the buttons of the network
// game dialog and of the address dialog, the host's acceptance of its client, and the network
// error banner. The Qt windows WndNetwork, WndNetConnect and WndNetError hand their events here.
class NetworkSetup {
public:
  NetworkSetup(GameState &state, SpriteWorld &sprites, const Screen &screen, TimerFactory &timers,
               Link &link, Game &game, PlayerControl &players);
  ~NetworkSetup();

  // WndNetwork's buttons.
  void CreateClicked();
  void JoinClicked();
  void ChatboxClicked();
  void CancelClicked();
  // WndNetConnect's buttons; address is the text of txtIP as typed.
  void ConnectClicked(const std::string &address);
  void CloseClicked();

  // The host accepts the client that asked to connect.
  void ConnectionRequest(long requestId);
  // WndNetError.Create: the link closed or failed; the game ends and the banner shows.
  void Create();

  // Opens the network game dialog (the title has disabled itself).
  void ShowNetworkDialog();

  Timer &TmrNetError() { return *tmrNetError_; }
  // The banner's wait: running, and its end (the timer's, or a pad's A before it).
  bool ErrorBannerWaiting() const;
  void ErrorTimerFired();

  // Windows, loaded on their first showing; set by the user interface or a test.
  std::function<WindowControl &()> loadNetworkDialog;
  std::function<WindowControl &()> loadConnectDialog;
  std::function<BannerControl &()> loadErrorBanner;
  // Where the host's client and the link's failure pass for demos; set by the program object.
  DemoTap *demo = nullptr;
  // The title, wired by the program object.
  std::function<void()> hideTitle;
  std::function<void()> showTitleWindow;
  std::function<void()> enableTitle;
  // The lobby login (passed the disabled title).
  std::function<void()> showChatLogin;

private:
  WindowControl &NetworkDialog();
  WindowControl &ConnectDialog();

  GameState &state_;
  SpriteWorld &sprites_;
  const Screen &screen_;
  Link &link_;
  Game &game_;
  PlayerControl &players_;
  std::unique_ptr<Timer> tmrNetError_;
  WindowControl *networkDialog_ = nullptr;
  WindowControl *connectDialog_ = nullptr;
  BannerControl *errorBanner_ = nullptr;
};

} // namespace brakmoor
