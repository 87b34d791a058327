#pragma once

#include "common/Int16.h"
#include "platform/SpriteWorld.h"

namespace brakmoor {

struct GameState;

// The projectile pool: 16001 slots taken in turn by every launcher, never searched for a free one.
class ProjectilePool {
public:
  ProjectilePool(GameState &state, SpriteWorld &sprites) : state_(state), sprites_(sprites) {}

  // Takes the next slot and launches a new sprite of the family from it.
  void Launch(int family, Int16 left, Int16 top, Int16 velocity);
  // Releases every slot's sprite and ends every flight: the level is cleared.
  void Clear();
  // A new game starts at the first slot.
  void Restart();

private:
  // The next slot of the pool: the cursor step shared by every launcher.
  int AdvanceCursor();
  void LaunchProjectile(const SpriteRef &sprite, Int16 left, Int16 top, Int16 velocity);

  GameState &state_;
  SpriteWorld &sprites_;
};

} // namespace brakmoor
