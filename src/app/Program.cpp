#include "app/Program.h"

#include "game/Sprites.h"

namespace brakmoor {

Program::Program(Platform &p, ProgramConfig c)
    : platform(p), config(std::move(c)), sprites(MakeGameSpriteWorld()), script(*this),
      sound(*this), chatter(*this), music(*this), game(*this), title(*this),
      chatBox(p.sockets, random, chat, state), chatLogin(p.settings, p.clock, random, chatBox) {
  title.showChatLogin = [this] { chatLogin.Show(); };
  chatLogin.enableTitle = [this] { title.EnableTitle(); };
  chatBox.enableTitle = [this] { title.EnableTitle(); };
}

} // namespace brakmoor
