#include "app/Program.h"

#include "game/Sprites.h"

namespace brakmoor {

Program::Program(Platform &p, ProgramConfig c)
    : platform(p), config(std::move(c)), sprites(MakeGameSpriteWorld()), script(*this),
      sound(*this), chatter(*this), music(*this), game(*this), title(*this) {}

} // namespace brakmoor
