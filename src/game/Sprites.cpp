/*
 * Registers the sprite families in table order, so their numbers match Family.
 */
#include "game/Sprites.h"

namespace brakmoor {

SpriteWorld MakeGameSpriteWorld() {
  SpriteWorld world;
  for (const FamilySize &size : kFamilySizes) {
    world.AddFamily(size.width, size.height);
  }
  return world;
}

} // namespace brakmoor
