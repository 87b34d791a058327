#include "game/Game.h"

#include "audio/Chatter.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "common/Rounding.h"
#include "game/DemoTap.h"
#include "game/Enemies.h"
#include "game/GameState.h"
#include "game/Players.h"
#include "game/Projectiles.h"
#include "game/Script.h"
#include "game/Sprites.h"
#include "game/Tick.h"
#include "net/Link.h"
#include "platform/Random.h"
#include "platform/Services.h"

namespace brakmoor {

namespace {
constexpr float kUnit0StartLeft = 360;
constexpr float kUnit1StartLeft = 1920;
constexpr float kUnitStartTop = 200;
} // namespace

Game::Game(GameSeams seams, GameState &state, SpriteWorld &sprites, Random &random, Script &script,
           Sound &sound, Chatter &chatter, Music &music, Link &link, GameParts parts)
    : seams_(seams), state_(state), sprites_(sprites), random_(random), script_(script),
      sound_(sound), chatter_(chatter), music_(music), link_(link), parts_(parts),
      mainAutomation_(seams.timers.CreateTimer()), msgTimer_(seams.timers.CreateTimer()) {
  mainAutomation_->onTimer = [this] { MainAutomationTimer(); };
  msgTimer_->onTimer = [this] { MsgTimerEnds(); };
  // The fixed instances live for the whole run: both ships and both player explosions.
  SpriteWorld &world = sprites_;
  for (int k = 0; k < kPlayerCount; ++k) {
    world.Make(UnitSprite(k).family, k);
    world.Make(kPlExpl, k);
  }
}

Game::~Game() = default;

void Game::MainAutomationTimer() {
  DemoInput input{DemoInput::Kind::Tick};
  if (demo != nullptr && !demo->Input(input)) {
    return;
  }
  if (tickBegins) {
    tickBegins();
  }
  parts_.tick.MainTick();
  if (tickEnded) {
    tickEnded();
  }
  if (demo != nullptr) {
    demo->TickEnded();
  }
}

void Game::MsgTimerEnds() {
  DemoInput input{DemoInput::Kind::BannerEnd};
  if (demo != nullptr && !demo->Input(input)) {
    return;
  }
  EndLevelUp();
}

void Game::Resume() { mainAutomation_->SetEnabled(true); }
void Game::Halt() { mainAutomation_->SetEnabled(false); }
bool Game::Running() const { return mainAutomation_->Enabled(); }
int Game::TickMs() const { return mainAutomation_->Interval(); }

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
  world.Jump(UnitSprite(0));
  world.Jump(UnitSprite(1));
}

void Game::StartGame(const std::string &server_addr) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  const float W = seams_.screen.Width();

  if (starting) {
    starting();
  }
  auto seed = static_cast<std::uint32_t>(seams_.clock.SecondsSinceMidnight());
  LoadWindow();
  window_->Show();
  if (demo != nullptr) {
    demo->GameStarts(seed);
  }
  random_.Seed(seed);
  music_.GameStop();
  music_.GamePlay();
  s.max_x = RoundToInt16(W - world.TemplateWidth(kPicEnemy2));
  parts_.pool.Restart();
  s.TickCount = 0;
  parts_.enemies.InitEnemyTypes();
  chatter_.InitChatter();
  s.CurrentLevel = 1;
  parts_.players.ResetPlayer(0);
  s.ExplosionHalfWidth = RoundToInt16(world.TemplateWidth(kEnExpl) / 2);
  world.SetVisible(UnitSprite(0), true);
  mainAutomation_->SetInterval(kTickMs);
  sound_.LoadSoundTable();

  if (!s.GameMode.NetworkGame) {
    if (s.GameMode.LocalTwoPlayer) {
      parts_.players.ResetPlayer(1);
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
    parts_.enemies.RestartClientEnemies();
    parts_.players.ResetPlayer(1);
    s.SpawnRules.EnemiesFire = true;
    s.Players[0].Lives = kNetworkLives;
    s.Players[1].Lives = kNetworkLives;
    link_.Connect(server_addr);
    world.Edit(UnitSprite(0)).Left = static_cast<float>(IntFloor(W * 3 / 4));
    world.Edit(UnitSprite(1)).Left = static_cast<float>(IntFloor(W / 4));
    world.Jump(UnitSprite(0));
    world.Jump(UnitSprite(1));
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
  parts_.enemies.GenerateEnemies();
  s.FirstLiveEnemy = 1;
  s.EnemyCount = 0;
  s.LevelState.SpawnEnabled = true;
  s.LevelState.KillCount = 0;
  s.LevelState.TripleShot = false;
}

void Game::ClearLevel() {
  parts_.enemies.Clear();
  parts_.pool.Clear();
}

void Game::DestroyWindow() {
  if (demo != nullptr) {
    demo->GameEnded();
  }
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
  seams_.messageBox.Show(kPauseMessage, kAppTitle);
  mainAutomation_->SetEnabled(true);
}

void Game::KeyDown(int keyCode) {
  DemoInput input{DemoInput::Kind::KeyDown};
  input.code = keyCode;
  if (demo != nullptr && !demo->Input(input)) {
    return;
  }
  if (keyCode == kKeyEsc) {
    DestroyWindow();
  } else if (keyCode == kKeyP) {
    PauseGame();
  }
}

} // namespace brakmoor
