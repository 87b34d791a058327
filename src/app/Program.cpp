#include "app/Program.h"

#include "game/Sprites.h"

namespace brakmoor {

Program::Program(Platform &p, ProgramConfig c)
    : platform(p), config(std::move(c)), sprites(MakeGameSpriteWorld()), script(*this),
      sound(*this), chatter(*this), music(*this), game(*this), updateOffer(platform.shell),
      updateCheck(platform.sockets, UpdateServer{config.updateHost, config.updatePort}, state, chat,
                  updateOffer),
      about(platform.timers, state), title(*this) {
  title.showAboutBox = [this] { about.Show(); };
  about.enableTitle = [this] { title.EnableTitle(); };
}

} // namespace brakmoor
