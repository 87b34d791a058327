#pragma once

#include "common/Int16.h"
#include "common/NetWords.h"
#include "platform/SpriteWorld.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace brakmoor {

inline constexpr int kEnemyTableSize = 501; // indices 0 to 500
inline constexpr int kLastEnemy = 500;
inline constexpr int kEnemyTypeCount = 5;      // types 0 to 4
inline constexpr int kProjectileSlots = 16001; // slots 0 to 16000
inline constexpr int kPlayerCount = 2;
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
  // The shot sprite's box, kept beside the flag so that the flight pass reads one dense array
  // rather than a sprite per shot. Only the pool (at launch) and the flight move a shot, and each
  // writes the sprite and this copy together.
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
  float Step = 0; // Velocity as the flight adds it to Top, written beside it at launch
};

// A set of projectile slots. The tick visits only the slots in flight (ActiveSlots), in slot
// order, and clearing a level visits only the slots that were given a sprite (SpriteSlots),
// without touching the rest of the 16001-slot pool.
class SlotSet {
public:
  void Set(int n, bool on) {
    const std::uint64_t bit = std::uint64_t{1} << (n & 63);
    words_[static_cast<std::size_t>(n >> 6)] =
        on ? (words_[static_cast<std::size_t>(n >> 6)] | bit)
           : (words_[static_cast<std::size_t>(n >> 6)] & ~bit);
  }
  bool Test(int n) const { return (words_[static_cast<std::size_t>(n >> 6)] >> (n & 63)) & 1U; }
  // Calls visit(n) for each set slot in increasing order. The set is read afresh after each
  // call, so slots cleared by a visit are not visited; slots set behind the current one are
  // not visited either.
  template <typename F> void ForEach(F &&visit) const {
    for (std::size_t w = 0; w < kWords; ++w) {
      std::uint64_t bits = words_[w];
      while (bits != 0) {
        const int b = std::countr_zero(bits);
        visit(static_cast<int>(w * 64) + b);
        // The bits up to b: for b = 63 the shift gives 0 and the mask every bit.
        const std::uint64_t done = (std::uint64_t{2} << b) - 1;
        bits = words_[w] & ~done;
      }
    }
  }
  static constexpr std::size_t kWords = (kProjectileSlots + 63) / 64;
  // Slots 64 w to 64 w + 63, slot 64 w in the lowest bit; w is below kWords.
  std::uint64_t Word(std::size_t w) const { return words_[w]; }
  void Clear() { words_.fill(0); }
  int Count() const {
    int count = 0;
    for (std::uint64_t w : words_) {
      count += std::popcount(w);
    }
    return count;
  }

private:
  std::array<std::uint64_t, kWords> words_{};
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
  SlotSet ActiveSlots; // kept in step with ProjectileRec::Active
  SlotSet SpriteSlots; // every slot given a sprite since the level was last cleared (or more)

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

  // The one way to change a projectile's Active flag.
  void SetProjectileActive(int n, bool active) {
    Projectiles[n].Active = active;
    ActiveSlots.Set(n, active);
  }
  // The one way to give a projectile its sprite.
  void SetProjectileSprite(int n, const SpriteRef &sprite) {
    Projectiles[n].Sprite = sprite;
    SpriteSlots.Set(n, true);
  }
};

} // namespace brakmoor
