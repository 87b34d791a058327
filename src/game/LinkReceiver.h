#pragma once

#include <string>
#include <string_view>

namespace brakmoor {

class DemoTap;
class EnemyForce;
class Game;
class PlayerControl;
class Script;
class Screen;
class ShipHits;
class SpriteWorld;
struct GameState;

// What a line from the other computer does. Every effect lands on player 1, the local copy of
// the other side's ship, or on the shared level state; a line is handled the same way on host
// and client. Values from the peer are checked before they touch anything: a line whose values
// do not fit is dropped (its step fails) and the next one is handled.
class LinkReceiver {
public:
  LinkReceiver(GameState &state, SpriteWorld &sprites, const Screen &screen, Game &game,
               PlayerControl &players, ShipHits &hits, EnemyForce &enemies, Script &script)
      : state_(state), sprites_(sprites), screen_(screen), game_(game), players_(players),
        hits_(hits), enemies_(enemies), script_(script) {}

  // One complete line, ending with its CR.
  void HandleLine(const std::string &line);

  // Where the lines pass for demos; set by the program object.
  DemoTap *demo = nullptr;

private:
  void PlaceOtherShip(std::string_view line);
  void CreateEnemy(std::string_view line);

  GameState &state_;
  SpriteWorld &sprites_;
  const Screen &screen_;
  Game &game_;
  PlayerControl &players_;
  ShipHits &hits_;
  EnemyForce &enemies_;
  Script &script_;
};

} // namespace brakmoor
