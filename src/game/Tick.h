/*
 * Advances the game one tick, through references that must outlive it. MainTick runs the private
 * phases, the last two only when counters in the game state allow.
 */
#pragma once

namespace brakmoor {

class Chatter;
class EnemyForce;
class Link;
class PlayerControl;
class ProjectileFlight;
class Random;
class Screen;
class ShipHits;
class Sound;
class SpriteWorld;
struct GameState;

// One tick of MainAutomation: seven phases in a fixed order.
class GameTick {
public:
  GameTick(GameState &state, SpriteWorld &sprites, const Screen &screen, Random &random,
           Sound &sound, Chatter &chatter, Link &link, PlayerControl &players, ShipHits &hits,
           EnemyForce &enemies, ProjectileFlight &flight)
      : state_(state), sprites_(sprites), screen_(screen), random_(random), sound_(sound),
        chatter_(chatter), link_(link), players_(players), hits_(hits), enemies_(enemies),
        flight_(flight) {}

  void MainTick();

private:
  // With lives left, Top is 40 * RespawnTicks - 800, so tick 25 ends the slide at 200.
  void TickRespawn();
  void TickPeriodic();
  // Checks the enemy's sprite again before each ship, because a level change mid-pass clears the
  // sprites.
  void TickEnemies();

  GameState &state_;
  SpriteWorld &sprites_;
  const Screen &screen_;
  Random &random_;
  Sound &sound_;
  Chatter &chatter_;
  Link &link_;
  PlayerControl &players_;
  ShipHits &hits_;
  EnemyForce &enemies_;
  ProjectileFlight &flight_;
};

} // namespace brakmoor
