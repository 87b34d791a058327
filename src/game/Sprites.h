#pragma once

#include "platform/SpriteWorld.h"

namespace brakmoor {

// The sprite families of the game window, in registration order, with their sizes in twips.
enum Family : int {
  kUnit0 = 0, // Unit(0): player 0's ship
  kUnit1,     // Unit(1): player 1's ship
  kPlExpl,
  kPicEnemy1,
  kPicEnemy2,
  kPicEnemy3,
  kPicEnemy4,
  kPicEnemy5,
  kEnExpl,
  kPlLaser,
  kEnLaser,
  kEnMissile,
  kFamilyCount
};

struct FamilySize {
  float width;
  float height;
};

// The picture sizes enter the rules (collisions, TopLimit, max_x, ExplosionHalfWidth).
inline constexpr FamilySize kFamilySizes[kFamilyCount] = {
    {900, 990},   {900, 975},   {765, 780},   {750, 990}, {1050, 915}, {900, 990},
    {1575, 2235}, {1575, 2235}, {1560, 1335}, {75, 390},  {75, 390},   {150, 1020},
};

// A world with the game's families registered in order.
SpriteWorld MakeGameSpriteWorld();

// Unit(k) and img_plExpl(k) are fixed instances of one family each; the ship families differ in
// size, so Unit(0) and Unit(1) are families of their own, each with instance 0... k.
inline SpriteRef UnitSprite(int k) { return SpriteRef{k == 0 ? kUnit0 : kUnit1, k}; }
inline SpriteRef PlayerExplosion(int k) { return SpriteRef{kPlExpl, k}; }
inline int EnemyFamily(int type) { return kPicEnemy1 + type; }

} // namespace brakmoor
