#include "game/GameKeys.h"

#include "common/Texts.h"
#include "game/Game.h"
#include "platform/KeyBindings.h"

namespace brakmoor {

namespace {
// A key no action is bound to, that a demo's playback takes as fast-forward.
constexpr char kFastForwardKeyName[] = "F";
} // namespace

void GameKeyEvent(Game &game, BoundKeyboard &keyboard, const std::string &key, bool down,
                  bool autoRepeat) {
  if (autoRepeat && !down) {
    return; // a repeat's release: the key is still held
  }
  const std::optional<KeyAction> action = keyboard.Press(key, down);
  if (!down || autoRepeat) {
    return;
  }
  if (!action) {
    if (key == kFastForwardKeyName) {
      game.KeyDown(kKeyF); // a demo's playback runs faster; a game takes no F
    }
    return;
  }
  if (*action == KeyAction::End) {
    game.KeyDown(kKeyEsc);
  } else if (*action == KeyAction::Pause) {
    game.KeyDown(kKeyP);
  }
}

} // namespace brakmoor
