#pragma once

#include "common/Int16.h"

namespace brakmoor {

class Link;
class ProjectilePool;
class Random;
class Script;
class Sound;
class SpriteWorld;
struct GameState;

// The enemies: their types, the drawing of a level's enemies, their fire and their destruction.
class EnemyForce {
public:
  EnemyForce(GameState &state, SpriteWorld &sprites, Random &random, Sound &sound, Script &script,
             ProjectilePool &pool, Link &link)
      : state_(state), sprites_(sprites), random_(random), sound_(sound), script_(script),
        pool_(pool), link_(link) {}

  void InitEnemyTypes();
  void GenerateEnemies();
  void AttachEnemySprite(int index);
  void EnemyFire(int j);
  void LaunchEnemyShot(int j, Int16 x, Int16 y);
  void DestroyEnemy(int j);
  // Releases every enemy's sprite and explosion: the level is cleared.
  void Clear();
  // A client's enemy table starts again where its level is cleared: the host announces at most
  // 500 enemies a level, and no enemy index crosses the link.
  void RestartClientEnemies();

private:
  GameState &state_;
  SpriteWorld &sprites_;
  Random &random_;
  Sound &sound_;
  Script &script_;
  ProjectilePool &pool_;
  Link &link_;
};

} // namespace brakmoor
