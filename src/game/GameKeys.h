#pragma once

#include <string>

namespace brakmoor {

class BoundKeyboard;
class Game;

// A key of the game window, by name, through the keyboard player's keys: the keys that steer and
// fire are held for the tick to poll (as the arrows and Space); the pause and end keys act as P
// and Esc, once per press (a held key's repeats do nothing).
void GameKeyEvent(Game &game, BoundKeyboard &keyboard, const std::string &key, bool down,
                  bool autoRepeat);

} // namespace brakmoor
