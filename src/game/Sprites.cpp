#include "game/Sprites.h"

#include "game/GameState.h"

namespace brakmoor {

SpriteWorld MakeGameSpriteWorld() {
  SpriteWorld world;
  for (const FamilySize &size : kFamilySizes) {
    world.AddFamily(size.width, size.height);
  }
  // Every slot of the pool gets its shot's instance sooner or later.
  for (const int shots : {kPlLaser, kEnLaser, kEnMissile}) {
    world.MakeRoom(shots, kProjectileSlots);
  }
  return world;
}

} // namespace brakmoor
