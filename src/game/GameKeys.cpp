#include "game/GameKeys.h"

#include "common/Texts.h"
#include "game/Game.h"
#include "platform/KeyBindings.h"

namespace brakmoor {

void GameKeyEvent(Game &game, BoundKeyboard &keyboard, const std::string &key, bool down,
                  bool autoRepeat) {
  if (autoRepeat && !down) {
    return; // a repeat's release: the key is still held
  }
  const std::optional<KeyAction> action = keyboard.Press(key, down);
  if (!down || autoRepeat || !action) {
    return;
  }
  if (*action == KeyAction::End) {
    game.KeyDown(kKeyEsc);
  } else if (*action == KeyAction::Pause) {
    game.KeyDown(kKeyP);
  }
}

} // namespace brakmoor
