#pragma once

#include "game/GameState.h"

#include <array>
#include <cstdint>
#include <vector>

namespace brakmoor {

class EnemyForce;
class Screen;
class ShipHits;
class SpriteWorld;

// The tick's last phase: every shot in flight moves, a player's laser against the enemies, an
// enemy's shot against the ships.
class ProjectileFlight {
public:
  ProjectileFlight(GameState &state, SpriteWorld &sprites, const Screen &screen, ShipHits &hits,
                   EnemyForce &enemies)
      : state_(state), sprites_(sprites), screen_(screen), hits_(hits), enemies_(enemies) {}

  void TickProjectiles();

private:
  void TickProjectile(int n);
  void LaserHits(int n);
  void HitEnemy(int n, int i);
  void ShotHitsShips(int n);

  // A shown enemy of the live range, or a ship in play, as a shot meets it: its box as it stood
  // when it was looked at.
  struct Box {
    int index; // the enemy's or the player's
    float left, right, top, bottom;
  };
  // Looks at the enemies and ships again when the pass has called out since it last looked.
  void Look();
  void ListTargets();
  void LoadShips();
  int Column(float x) const;

  GameState &state_;
  SpriteWorld &sprites_;
  const Screen &screen_;
  ShipHits &hits_;
  EnemyForce &enemies_;
  float H_ = 0; // the screen height, read once per pass

  // The enemies and ships are looked at when the first shot of a pass needs them and again after
  // every call out of the pass (a kill, a ship hit): a kill trigger may run there and, behind a
  // message box, link lines and timers. Counted: the world as last looked at is the one of
  // calls_ == lookedAt_.
  std::uint64_t calls_ = 0;
  std::uint64_t lookedAt_ = 0;
  std::vector<Box> targets_;              // the shown enemies of the live range, in index order
  std::array<Box, kPlayerCount> ships_{}; // index -1 for a ship not in play
  // The screen cut into columns: column c holds the places in targets_ of the targets whose
  // width spans it, in index order, at items_[starts_[c]] to items_[starts_[c + 1]].
  int columns_ = 1;
  std::vector<int> starts_;
  std::vector<int> items_;
  std::vector<int> everyone_; // every place in targets_, for a shot of unusual width
  std::vector<int> fill_;     // where each column's next place goes, while listing
};

} // namespace brakmoor
