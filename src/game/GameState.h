#pragma once

#include "common/Int16.h"
#include "platform/SpriteWorld.h"

#include <cstdint>
#include <string>

namespace brakmoor {

inline constexpr int kEnemyTableSize = 501; // indices 0 to 500
inline constexpr int kLastEnemy = 500;
inline constexpr int kEnemyTypeCount = 5;      // types 0 to 4
inline constexpr int kProjectileSlots = 16001; // slots 0 to 16000
inline constexpr int kPlayerCount = 2;
inline constexpr int kNetWordCount = 11;
inline constexpr int kBuildNumber = 23;

struct GameModeRec {
  bool LocalTwoPlayer = false;
  bool NetworkGame = false;
  bool IsHost = false;
};

struct LevelStateRec {
  bool SpawnEnabled = false;
  Int16 KillCount;
  bool TripleShot = false;
};

struct SpawnRulesRec {
  Int16 TypeCount;
  Int16 MinType;
  Int16 MaxType;
  bool EnemiesFire = false;
};

struct PlayerRec {
  bool Alive = false;
  bool InPlay = false;
  bool Damaged = false;
  Int16 Lives;
  Int16 RespawnTicks;
  SpriteRef Sprite;
};

struct EnemyRec {
  Int16 Type;
  Int16 HitPoints;
  bool Active = false;
  bool Exploding = false;
  bool Gone = false;
  Int16 Speed;
  Int16 ExplosionTicks;
  SpriteRef Sprite;
};

struct EnemyTypeRec {
  Int16 HitPoints;
  Int16 Weapon;
  Int16 TopLimit;
};

struct ProjectileRec {
  bool Active = false;
  Int16 Velocity;
  SpriteRef Sprite;
};

// The shared state of the game, one instance for the whole run. Values at program start are
// those of a fresh instance: numbers 0, flags false, no sprite.
struct GameState {
  GameModeRec GameMode;
  LevelStateRec LevelState;
  SpawnRulesRec SpawnRules;
  Int16 CurrentLevel;
  Int16 BuildNumber;

  Table<PlayerRec, kPlayerCount> Players;
  Table<EnemyRec, kEnemyTableSize> Enemies;
  Table<EnemyTypeRec, kEnemyTypeCount> EnemyTypes;
  Table<ProjectileRec, kProjectileSlots> Projectiles;

  Int16 ProjectileCursor;
  Int16 EnemyCount;
  Int16 FirstLiveEnemy;
  Table<Int16, kEnemyTypeCount> EnemySpriteCount;
  Int16 ExplosionHalfWidth;

  // Members of the game window.
  Int16 TickCount;
  Int16 max_x;
  float LastMouseX = 0;
  std::int32_t LastMouseY = 0;
  Table<std::string, kNetWordCount> NetWords;
};

} // namespace brakmoor
