#pragma once

#include "game/Sprites.h"
#include "support/TestProgram.h"

namespace brakmoor::test {

// A running game on fake seams with an empty level, in which a test lays out its own enemies
// and shots and advances virtual time tick by tick.
struct Scene : TestProgram {
  explicit Scene(GameModeRec mode = {}, std::vector<std::uint8_t> dataFile = MinimalDataFile())
      : TestProgram(std::move(dataFile)) {
    Begin(mode);
  }
  // The same with real pads.
  Scene(GameModeRec mode, Gamepad &pads) : TestProgram(MinimalDataFile(), pads) { Begin(mode); }

  void Begin(GameModeRec mode) {
    Load();
    state().GameMode = mode;
    program.game.StartGame(mode.NetworkGame && !mode.IsHost ? "peer.test" : "");
    program.game.ClearLevel();
    state().EnemyCount = 0;
    state().FirstLiveEnemy = 1;
    state().LevelState.SpawnEnabled = false;
    state().SpawnRules.EnemiesFire = false;
    program.game.Resume();
  }

  Game &game() { return program.game; }
  const Sprite &Ship(int k) { return sprites().Get(UnitSprite(k)); }
  Sprite &EditShip(int k) { return sprites().Edit(UnitSprite(k)); }
  void PlaceShip(int k, float left, float top) {
    EditShip(k).Left = left;
    EditShip(k).Top = top;
  }

  // Puts a new enemy of the type into play at the place; returns its index.
  int AddEnemy(int type, float left, float top, int speed = 100) {
    GameState &s = state();
    s.EnemyCount += 1;
    const int j = s.EnemyCount;
    EnemyRec &e = s.Enemies[j];
    e.Type = type;
    e.HitPoints = s.EnemyTypes[type].HitPoints;
    e.Speed = speed;
    e.Active = true;
    e.Gone = false;
    e.Exploding = false;
    s.EnemySpriteCount[type] += 1;
    e.Sprite = sprites().Make(EnemyFamily(type), s.EnemySpriteCount[type]);
    Sprite &sprite = sprites().Edit(e.Sprite);
    sprite.Left = left;
    sprite.Top = top;
    sprite.Visible = true;
    return j;
  }
  const Sprite &EnemySprite(int j) { return sprites().Get(state().Enemies[j].Sprite); }

  // Launches a shot of the kind at the place, as the launchers do; returns its slot.
  int AddPlayerLaser(float left, float top) {
    program.players.LaunchPlayerLaser(0, RoundToInt16(left), RoundToInt16(top));
    return state().ProjectileCursor;
  }
  const Sprite &Shot(int n) { return sprites().Get(state().Projectiles[n].Sprite); }

  void Tick(int n = 1) { sim.timers.Advance(50LL * n); }
};

} // namespace brakmoor::test
