#include "game/Game.h"

#include "audio/Chatter.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "common/Rounding.h"
#include "game/GameState.h"
#include "game/Script.h"
#include "game/Sprites.h"
#include "net/Link.h"
#include "platform/Platform.h"
#include "platform/Random.h"

namespace brakmoor {

namespace {
constexpr float kUnit0StartLeft = 360;
constexpr float kUnit1StartLeft = 1920;
constexpr float kUnitStartTop = 200;
constexpr int kNetworkLives = 5;
} // namespace

Game::Game(Platform &platform, GameState &state, SpriteWorld &sprites, Random &random,
           Script &script, Sound &sound, Chatter &chatter, Music &music, Link &link)
    : platform_(platform), state_(state), sprites_(sprites), random_(random), script_(script),
      sound_(sound), chatter_(chatter), music_(music), link_(link),
      mainAutomation_(platform.timers.CreateTimer()), msgTimer_(platform.timers.CreateTimer()) {
  mainAutomation_->onTimer = [this] { MainTick(); };
  msgTimer_->onTimer = [this] { EndLevelUp(); };
  // The fixed instances live for the whole run: both ships and both player explosions.
  SpriteWorld &world = sprites_;
  for (int k = 0; k < kPlayerCount; ++k) {
    world.Make(UnitSprite(k).family, k);
    world.Make(kPlExpl, k);
  }
}

Game::~Game() = default;

float Game::ScreenWidth() const { return platform_.screen.Width(); }
float Game::ScreenHeight() const { return platform_.screen.Height(); }

// The window's load step, once per run at the first game: place the ships.
void Game::LoadWindow() {
  if (window_ != nullptr) {
    return;
  }
  window_ = &loadWindow();
  music_.GameWindowCreated();
  SpriteWorld &world = sprites_;
  Sprite &unit0 = world.Edit(UnitSprite(0));
  unit0.Left = kUnit0StartLeft;
  unit0.Top = kUnitStartTop;
  unit0.Visible = true;
  Sprite &unit1 = world.Edit(UnitSprite(1));
  unit1.Left = kUnit1StartLeft;
  unit1.Top = kUnitStartTop;
  unit1.Visible = false;
}

void Game::StartGame(const std::string &server_addr) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  const float W = ScreenWidth();

  random_.Seed(static_cast<std::uint32_t>(platform_.clock.SecondsSinceMidnight()));
  LoadWindow();
  window_->Show();
  music_.GameStop();
  music_.GamePlay();
  s.max_x = RoundToInt16(W - world.TemplateWidth(kPicEnemy2));
  s.ProjectileCursor = 0;
  s.TickCount = 0;
  InitEnemyTypes();
  chatter_.InitChatter();
  s.CurrentLevel = 1;
  ResetPlayer(0);
  s.ExplosionHalfWidth = RoundToInt16(world.TemplateWidth(kEnExpl) / 2);
  world.SetVisible(UnitSprite(0), true);
  mainAutomation_->SetInterval(kTickMs);
  sound_.LoadSoundTable();

  if (!s.GameMode.NetworkGame) {
    if (s.GameMode.LocalTwoPlayer) {
      ResetPlayer(1);
      world.SetVisible(UnitSprite(1), true);
    } else {
      s.Players[1].Alive = false;
      s.Players[1].InPlay = false;
      world.SetVisible(UnitSprite(1), false);
    }
    StartLevel();
    mainAutomation_->SetEnabled(true);
    return;
  }

  ClearLevel();
  if (s.GameMode.IsHost) {
    s.SpawnRules.MinType = 1;
    s.SpawnRules.MaxType = 3;
    s.SpawnRules.TypeCount = s.SpawnRules.MaxType - s.SpawnRules.MinType + 1;
    s.SpawnRules.EnemiesFire = true;
    s.Players[0].Lives = kNetworkLives;
    s.Players[1].Lives = kNetworkLives;
    link_.Listen();
  } else {
    // A client runs no level script of its own: what an earlier game of this run left in the
    // lists, the kill count and triple shot must not fire triggers or lasers the host never
    // sees. Its enemy table starts empty too, as each level's does on the host.
    script_.StartList.clear();
    script_.KillTriggerList.clear();
    s.LevelState.KillCount = 0;
    s.LevelState.TripleShot = false;
    RestartClientEnemies();
    ResetPlayer(1);
    s.SpawnRules.EnemiesFire = true;
    s.Players[0].Lives = kNetworkLives;
    s.Players[1].Lives = kNetworkLives;
    link_.Connect(server_addr);
    world.Edit(UnitSprite(0)).Left = static_cast<float>(IntFloor(W * 3 / 4));
    world.Edit(UnitSprite(1)).Left = static_cast<float>(IntFloor(W / 4));
    world.SetVisible(UnitSprite(1), true);
  }
}

void Game::StartLevel() {
  GameState &s = state_;
  ClearLevel();
  script_.LoadLevelScript();
  // A copy: an instruction may start another level load while the list is being run.
  const auto startList = script_.StartList;
  for (const InstructionRec &rec : startList) {
    RunStep([&] { script_.RunInstruction(rec); });
  }
  GenerateEnemies();
  s.FirstLiveEnemy = 1;
  s.EnemyCount = 0;
  s.LevelState.SpawnEnabled = true;
  s.LevelState.KillCount = 0;
  s.LevelState.TripleShot = false;
}

void Game::RestartClientEnemies() {
  state_.FirstLiveEnemy = 1;
  state_.EnemyCount = 0;
}

void Game::ClearLevel() {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  for (int j = 0; j <= kLastEnemy; ++j) {
    EnemyRec &e = s.Enemies[j];
    world.Release(kEnExpl, j);
    world.Release(e.Sprite);
    e.Gone = false;
    e.Exploding = false;
  }
  // Only slots that were given a sprite can hold one or be in flight.
  s.SpriteSlots.ForEach([&](int n) {
    world.Release(s.Projectiles[n].Sprite);
    s.SetProjectileActive(n, false);
  });
  s.SpriteSlots.Clear();
  for (Int16 &count : s.EnemySpriteCount) {
    count = 0;
  }
}

void Game::DestroyWindow() {
  mainAutomation_->SetEnabled(false);
  music_.GameStop();
  if (window_ != nullptr) {
    window_->Hide();
  }
  // Only a failed link ends a game while the level-up banner shows: the banner goes with the
  // game, or its timer would start the next level over the title.
  msgTimer_->SetEnabled(false);
  if (banner_ != nullptr) {
    banner_->Hide();
  }
  if (showTitle) {
    showTitle();
  }
  state_.LevelState.SpawnEnabled = false;
  link_.CloseOpen();
}

void Game::PauseGame() {
  if (state_.GameMode.NetworkGame) {
    return;
  }
  mainAutomation_->SetEnabled(false);
  platform_.messageBox.Show(kPauseMessage, kAppTitle);
  mainAutomation_->SetEnabled(true);
}

void Game::KeyDown(int keyCode) {
  if (keyCode == kKeyEsc) {
    DestroyWindow();
  } else if (keyCode == kKeyP) {
    PauseGame();
  }
}

} // namespace brakmoor
