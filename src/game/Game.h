#pragma once

#include "common/Texts.h"
#include "platform/Timer.h"

#include <functional>
#include <memory>
#include <string>

namespace brakmoor {

class BannerControl;
class Chatter;
class Clock;
class DemoTap;
class EnemyForce;
class Files;
class GameTick;
class Link;
class MessageBox;
class Music;
class PlayerControl;
class Process;
class ProjectilePool;
class Random;
class Screen;
class Script;
class Sound;
class SoundOutput;
class SpriteWorld;
class TimerFactory;
class WindowControl;
struct GameState;

inline constexpr int kTickMs = 50;
inline constexpr char kPauseMessage[] = "PAUSE MODE";
inline constexpr char kLevelUpText[] = "Well done! You're good enough for level ";
inline constexpr char kLevel2Call[] = "\\sound\\calls\\1.wav";
inline constexpr float kBannerWidth = 4860;
inline constexpr float kBannerHeight = 945;
inline constexpr int kNetworkLives = 5;

// The seams the game's lifecycle and its banner reach.
struct GameSeams {
  TimerFactory &timers;
  const Screen &screen;
  const Clock &clock;
  MessageBox &messageBox;
  SoundOutput &soundOutput;
  const Files &files;
  Process &process;
};

// The parts of the game the lifecycle starts and clears.
struct GameParts {
  PlayerControl &players;
  EnemyForce &enemies;
  ProjectilePool &pool;
  GameTick &tick;
};

// The game window's lifecycle: a game and its level start and end, the keys of the window, the
// pause and the level-up banner, and the tick timer it owns. The Qt window WndMain only shows the
// sprites and hands its events to these operations and to the player control.
class Game {
public:
  Game(GameSeams seams, GameState &state, SpriteWorld &sprites, Random &random, Script &script,
       Sound &sound, Chatter &chatter, Music &music, Link &link, GameParts parts);
  ~Game();

  void StartGame(const std::string &server_addr);
  void StartLevel();
  void ClearLevel();
  void DestroyWindow();
  void PauseGame();
  void KeyDown(int keyCode);
  // What the game timer and the banner's timer do when they fire.
  void MainAutomationTimer();
  void MsgTimerEnds();

  // The tick runs again, or stands, where a game's flow says so.
  void Resume();
  void Halt();
  bool Running() const;
  int TickMs() const;

  // The level-up banner: stops play, clears the level and starts the next one when it ends.
  void ShowLevelUp();
  void EndLevelUp();
  void BannerKeyPress(int charCode);
  static std::string LevelUpText(int level);
  // Whether the banner's timer waits to end it, and how long it waits.
  bool BannerWaiting() const;
  int BannerMs() const;

  WindowControl *Window() const { return window_; }

  // The title comes back when a game ends; wired by the program object.
  std::function<void()> showTitle;
  // A game is about to start, before anything of it is set up; wired by the program object.
  std::function<void()> starting;
  // Create the game window on its first showing, and the level-up banner on its first showing;
  // set by the user interface (or a test).
  std::function<WindowControl &()> loadWindow;
  std::function<BannerControl &()> loadLevelUpBanner;
  // Called around every tick of the rules (the frames between ticks are drawn from what the
  // world held before and after); wired by the program object.
  std::function<void()> tickBegins;
  std::function<void()> tickEnded;
  // Where the game's inputs pass for demos; set by the program object.
  DemoTap *demo = nullptr;

private:
  void LoadWindow();

  GameSeams seams_;
  GameState &state_;
  SpriteWorld &sprites_;
  Random &random_;
  Script &script_;
  Sound &sound_;
  Chatter &chatter_;
  Music &music_;
  Link &link_;
  GameParts parts_;
  WindowControl *window_ = nullptr;
  BannerControl *banner_ = nullptr;
  std::unique_ptr<Timer> mainAutomation_;
  std::unique_ptr<Timer> msgTimer_;
};

} // namespace brakmoor
