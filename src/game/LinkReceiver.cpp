#include "game/LinkReceiver.h"

#include "common/Rounding.h"
#include "game/DemoTap.h"
#include "game/Enemies.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "game/Players.h"
#include "game/Script.h"
#include "game/ShipHits.h"
#include "game/Sprites.h"
#include "net/LinkText.h"
#include "platform/Services.h"

#include <cmath>

namespace brakmoor {

namespace {
// A position from the peer, in twips. Screens are at most 32767 twips across, so a value
// outside the 16-bit range is no position at all: the line is dropped rather than letting it
// reach a sprite, a launch or the painter.
float PeerPosition(std::string_view text) {
  const double v = link::Val(text);
  if (!(v >= static_cast<double>(Int16::kMin) && v <= static_cast<double>(Int16::kMax))) {
    throw StepFailure("position out of range");
  }
  return static_cast<float>(v);
}

// The text after the first occurrence of c; the whole line when there is none.
std::string_view After(std::string_view line, char c) {
  const std::size_t at = line.find(c);
  return at == std::string_view::npos ? line : line.substr(at + 1);
}
} // namespace

void LinkReceiver::HandleLine(const std::string &line) {
  if (demo != nullptr) {
    DemoInput input{DemoInput::Kind::LinkLine};
    input.line = line;
    if (!demo->Input(input)) {
      return;
    }
  }
  std::string_view text(line);
  // A peer that ends its lines with CR LF leaves the LF at the start of the next line. No line
  // of the protocol begins with LF, so it is dropped before the line is read.
  if (text.starts_with('\n')) {
    text.remove_prefix(1);
  }
  RunStep([&] {
    if (text.starts_with("FRIEND ")) {
      PlaceOtherShip(text);
    } else if (text.starts_with("PL_LSR ")) {
      PlaceOtherShip(text);
      players_.PlayerFire(1);
    } else if (text.starts_with("CREATE ")) {
      CreateEnemy(text);
    } else if (text.starts_with("SETVAR ")) {
      link::SplitWords(text, state_.NetWords);
      const Int16 variable = link::ValInt16(state_.NetWords[1]);
      const std::int32_t value = link::ValInt32(state_.NetWords[2]);
      script_.SetScriptVar(variable, value);
    } else if (text.starts_with("SETLEVEL ")) {
      const Int16 level = link::ValInt16(text.substr(9));
      if (state_.CurrentLevel < level) {
        state_.CurrentLevel = level;
        game_.ShowLevelUp();
      }
    } else if (text.starts_with("START")) {
      game_.Resume();
      sprites_.SetVisible(UnitSprite(1), true);
    } else if (text.starts_with("DIED")) {
      hits_.KillPlayer(1);
    }
    // Anything else, EN_LSR among them, is ignored.
  });
}

void LinkReceiver::PlaceOtherShip(std::string_view line) {
  link::SplitWords(line, state_.NetWords);
  // Both values are checked before the ship moves: a line with one bad value is dropped whole.
  const float left = PeerPosition(state_.NetWords[1]);
  const float top = PeerPosition(state_.NetWords[2]);
  Sprite &ship = sprites_.Edit(UnitSprite(1));
  // Frames glide the ship from one line's place to the next, a tick behind as the local ships
  // are; a move farther than any rule moves a ship in a tick is drawn at once.
  const bool jump =
      !(std::fabs(left - ship.Left) <= kKeyStepX && std::fabs(top - ship.Top) <= kKeyStepX);
  ship.Left = left;
  ship.Top = top;
  if (jump) {
    sprites_.Jump(UnitSprite(1));
  }
}

void LinkReceiver::CreateEnemy(std::string_view line) {
  GameState &s = state_;
  // Everything is read and checked before any table changes: a CREATE with no entry left, a
  // type without a family or a value that does not fit leaves the tables as they were.
  if (s.EnemyCount >= kLastEnemy) {
    return;
  }
  const long long type = RoundHalfEven(link::Val(line.substr(7)));
  if (type < 0 || type >= kEnemyTypeCount) {
    return;
  }
  const float left = PeerPosition(After(line, ','));
  const Int16 speed = link::ValInt16(After(line, '#'));

  const int index = s.EnemyCount + 1;
  EnemyRec &e = s.Enemies[index];
  const Int16 oldType = e.Type;
  e.Type = Int16(type);
  try {
    enemies_.AttachEnemySprite(index);
  } catch (const StepFailure &) {
    e.Type = oldType;
    throw;
  }
  s.EnemyCount = index;
  Sprite &sprite = sprites_.Edit(e.Sprite);
  sprite.Left = left;
  e.Speed = speed;
  sprite.Top = screen_.Height();
  e.HitPoints = s.EnemyTypes[e.Type].HitPoints;
  sprite.Visible = true;
  e.Active = true;
}

} // namespace brakmoor
