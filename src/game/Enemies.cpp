// The enemy types, the drawing of a level's enemies, their fire and their destruction.
#include "game/Enemies.h"

#include "audio/Sound.h"
#include "common/Rounding.h"
#include "game/GameState.h"
#include "game/Projectiles.h"
#include "game/Script.h"
#include "game/Sprites.h"
#include "net/Link.h"
#include "net/LinkText.h"
#include "platform/Random.h"

namespace brakmoor {

namespace {
// What sets one enemy type apart; kTypes is indexed by the type, 0 to 4, and InitEnemyTypes copies
// it into the game state.
struct TypeRule {
  int hitPoints;
  int weapon; // 0 a laser, 1 a missile
};
constexpr TypeRule kTypes[kEnemyTypeCount] = {{1, 0}, {2, 0}, {3, 0}, {6, 1}, {8, 1}};
constexpr int kMinSpeed = 80;
constexpr int kSpeedRange = 50;
constexpr int kEnemyLaserVelocity = -400;
constexpr int kEnemyMissileVelocity = -300;
constexpr float kMissileOffset = 34; // left of the enemy's centre
// For draws 0, 4, 8, 12, 16 of 20.
constexpr int kKillVoices[] = {sound_id::kGotThem, sound_id::kDie, sound_id::kSaveUs,
                               sound_id::kYouAreAllDeadMeat, sound_id::kIHaveAWifeAndChildren};
} // namespace

// Must run before GenerateEnemies, which copies the hit points from these records.
void EnemyForce::InitEnemyTypes() {
  for (int t = 0; t < kEnemyTypeCount; ++t) {
    EnemyTypeRec &type = state_.EnemyTypes[t];
    type.HitPoints = kTypes[t].hitPoints;
    type.Weapon = kTypes[t].weapon;
    type.TopLimit = -RoundHalfEven(sprites_.TemplateHeight(EnemyFamily(t)));
  }
}

void EnemyForce::GenerateEnemies() {
  GameState &s = state_;
  for (int i = 0; i <= kLastEnemy; ++i) {
    EnemyRec &e = s.Enemies[i];
    // Three draws per enemy, in this order, whatever becomes of the enemy: a type outside 0..4
    // (spawn bounds a script should not set) gets no sprite and no hit points, and nothing
    // enters in its turn.
    const long long type = s.SpawnRules.MinType + IntFloor(random_.Rnd() * s.SpawnRules.TypeCount);
    // A type that does not fit 16 bits becomes -1, because the Int16 conversion would throw here,
    // outside a RunStep, and end the whole loop.
    e.Type = Int16::Fits(type) ? Int16(type) : Int16(-1);
    // Drawn outside the step, so a step that fails does not shift the draws of the enemies that
    // follow.
    const float speedDraw = random_.Rnd();
    RunStep([&] { e.Speed = IntFloor(kMinSpeed + speedDraw * kSpeedRange); });
    RunStep([&] { e.HitPoints = s.EnemyTypes[e.Type].HitPoints; });
    RunStep([&] { AttachEnemySprite(i); });
    const float leftDraw = random_.Rnd();
    RunStep(
        [&] { sprites_.Edit(e.Sprite).Left = static_cast<float>(IntFloor(leftDraw * s.max_x)); });
  }
}

void EnemyForce::AttachEnemySprite(int index) {
  GameState &s = state_;
  EnemyRec &e = s.Enemies[index];
  Int16 &count = s.EnemySpriteCount[e.Type]; // a type outside 0..4 gets no sprite
  // After Clear the sprites of a family are numbered from 1. The count is stored only after Make
  // returns, so a failed one uses up no number.
  const Int16 n = count + 1;
  e.Sprite = sprites_.Make(EnemyFamily(e.Type), n);
  count = n;
}

// Shots start at the sprite's top. With left 100 and width 60, types 0 and 1 fire from 130, type 2
// from both 100 and 160, and the others from 130 - 34 = 96.
void EnemyForce::EnemyFire(int j) {
  GameState &s = state_;
  const EnemyRec &e = s.Enemies[j];
  const Sprite &sprite = sprites_.Get(e.Sprite);
  const float left = sprite.Left;
  const float width = sprite.Width;
  const Int16 y = RoundToInt16(sprite.Top);
  switch (e.Type) {
  case 0:
  case 1:
    RunStep([&] { LaunchEnemyShot(j, RoundToInt16(left + width / 2), y); });
    break;
  case 2:
    RunStep([&] { LaunchEnemyShot(j, RoundToInt16(left), y); });
    RunStep([&] { LaunchEnemyShot(j, RoundToInt16(left + width), y); });
    break;
  default:
    RunStep([&] { LaunchEnemyShot(j, RoundToInt16(left + width / 2 - kMissileOffset), y); });
    break;
  }
  // Sent even when a launch above failed, since each such failure stays in its own step.
  link_.SendAsHost(link::EnemyLaserLine(j));
}

void EnemyForce::LaunchEnemyShot(int j, Int16 x, Int16 y) {
  GameState &s = state_;
  const bool missile = s.EnemyTypes[s.Enemies[j].Type].Weapon == 1;
  pool_.Launch(missile ? kEnMissile : kEnLaser, x, y,
               missile ? kEnemyMissileVelocity : kEnemyLaserVelocity);
}

void EnemyForce::DestroyEnemy(int j) {
  GameState &s = state_;
  SpriteWorld &world = sprites_;
  RunStep([&] {
    const long long r = IntFloor(random_.Rnd() * 20);
    // Five of the twenty values speak: 12, for one, picks kKillVoices[3].
    if (r % 4 == 0) {
      sound_.PlaySoundId(kKillVoices[r / 4], false);
    }
  });
  RunStep([&] { s.LevelState.KillCount += 1; });
  // Must follow the count, which the triggers compare with their own value. They may clear the
  // level, so the sprite is checked below before it is used.
  script_.RunKillTriggers();
  EnemyRec &e = s.Enemies[j];
  if (!world.Exists(e.Sprite)) {
    return; // a kill trigger changed the level: the banner cleared it, no explosion
  }
  RunStep([&] {
    // The explosion has the same index as its enemy slot, so one left from earlier is released
    // before a new one is made.
    world.Release(kEnExpl, j);
    world.Make(kEnExpl, j);
  });
  e.ExplosionTicks = 0;
  e.Active = false;
  e.Exploding = true;
  // Hidden but not released: the next step still reads its position and width.
  RunStep([&] { world.SetVisible(e.Sprite, false); });
  RunStep([&] {
    const Sprite &enemy = world.Get(e.Sprite);
    const float left =
        enemy.Left + enemy.Width / 2 - static_cast<float>(s.ExplosionHalfWidth.Get());
    const float top = enemy.Top - static_cast<float>(e.Speed.Get());
    Sprite &blast = world.Edit(SpriteRef{kEnExpl, j});
    blast.Left = left;
    blast.Top = top;
    blast.Visible = true;
  });
}

// Releases the sprites of slots 0 to kLastEnemy, then sets the family counts to 0 so that
// AttachEnemySprite numbers from 1 again.
void EnemyForce::Clear() {
  GameState &s = state_;
  for (int j = 0; j <= kLastEnemy; ++j) {
    EnemyRec &e = s.Enemies[j];
    sprites_.Release(kEnExpl, j);
    sprites_.Release(e.Sprite);
    e.Gone = false;
    e.Exploding = false;
  }
  for (Int16 &count : s.EnemySpriteCount) {
    count = 0;
  }
}

// Resets these two numbers only; unlike Clear, it leaves the enemy records and sprites as they
// are.
void EnemyForce::RestartClientEnemies() {
  state_.FirstLiveEnemy = 1;
  state_.EnemyCount = 0;
}

} // namespace brakmoor
