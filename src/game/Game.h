#pragma once

#include "common/Int16.h"
#include "common/Texts.h"
#include "game/HitGrid.h"
#include "platform/SpriteWorld.h"
#include "platform/Timer.h"

#include <functional>
#include <memory>
#include <string>

namespace brakmoor {

class BannerControl;
class Chatter;
class Link;
class Music;
class PadControl;
class Random;
class Script;
class Sound;
class WindowControl;
struct GameState;
struct Platform;

inline constexpr int kTickMs = 50;
inline constexpr char kPauseMessage[] = "PAUSE MODE";
inline constexpr char kLevelUpText[] = "Well done! You're good enough for level ";
inline constexpr char kLevel2Call[] = "\\sound\\calls\\1.wav";
inline constexpr float kBannerWidth = 4860;
inline constexpr float kBannerHeight = 945;

// The game window's rules: the lifecycle of a game and its level, the keys of the window, and
// the tick timer it owns. Every line to the other computer goes through the link. The Qt window
// WndMain only shows the sprites and hands its events to these operations.
class Game {
public:
  Game(Platform &platform, GameState &state, SpriteWorld &sprites, Random &random, Script &script,
       Sound &sound, Chatter &chatter, Music &music, Link &link);
  ~Game();

  void StartGame(const std::string &server_addr);
  void StartLevel();
  void ClearLevel();
  void DestroyWindow();
  void PauseGame();
  void KeyDown(int keyCode);

  // One tick of MainAutomation.
  void MainTick();

  // Projectiles and hits on ships.
  void LaunchProjectile(const SpriteRef &sprite, Int16 left, Int16 top, Int16 velocity);
  void PlayerHit(int k);
  void ApplyPlayerHit(int k, int r);
  void KillPlayer(int k);

  // Player control.
  void ResetPlayer(int k);
  void HandlePlayerKeys();
  void HandlePlayerKeys(int k);
  void MouseMove(float x, float y);
  void MouseDown();
  void PlayerFire(int k);
  void LaunchPlayerLaser(int k, Int16 x, Int16 y);
  void SendPlayerPosition();

  // Enemies.
  void InitEnemyTypes();
  void GenerateEnemies();
  void AttachEnemySprite(int e);
  void EnemyFire(int j);
  void LaunchEnemyShot(int j, Int16 x, Int16 y);
  void DestroyEnemy(int j);

  // The level-up banner: stops play, clears the level and starts the next one when it ends.
  void ShowLevelUp();
  void EndLevelUp();
  void BannerKeyPress(int charCode);
  static std::string LevelUpText(int level);

  WindowControl *Window() const { return window_; }

  Timer &MainAutomation() { return *mainAutomation_; }
  Timer &msgTimer() { return *msgTimer_; }

  // The title comes back when a game ends; wired by the program object.
  std::function<void()> showTitle;
  // Create the game window on its first showing, and the level-up banner on its first showing;
  // set by the user interface (or a test).
  std::function<WindowControl &()> loadWindow;
  std::function<BannerControl &()> loadLevelUpBanner;
  // The pads beside the keys and the mouse; set by the program object.
  PadControl *pads = nullptr;

private:
  void LoadWindow();
  // A client's enemy table starts again where its level is cleared: the host announces at most
  // 500 enemies a level, and no enemy index crosses the link.
  void RestartClientEnemies();
  // The next slot of the pool: the cursor step shared by every launcher.
  int AdvanceCursor();
  void TickRespawn();
  void TickPeriodic();
  void TickEnemies();
  void TickProjectiles();
  void TickProjectile(int n);
  // Returns whether the laser hit anything.
  bool LaserHits(int n, const Sprite &laser);

  float ScreenWidth() const;
  float ScreenHeight() const;

  Platform &platform_;
  GameState &state_;
  SpriteWorld &sprites_;
  Random &random_;
  Script &script_;
  Sound &sound_;
  Chatter &chatter_;
  Music &music_;
  Link &link_;
  WindowControl *window_ = nullptr;
  BannerControl *banner_ = nullptr;
  std::unique_ptr<Timer> mainAutomation_;
  std::unique_ptr<Timer> msgTimer_;
  HitGrid hitGrid_;
  bool hitGridBuilt_ = false;
  float tickH_ = 0; // the screen height, read once per projectile pass
};

} // namespace brakmoor
