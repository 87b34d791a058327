#include "app/Program.h"

#include "game/Sprites.h"

namespace brakmoor {

Program::Program(Platform &p, ProgramConfig c)
    : platform(p), config(std::move(c)), sprites(MakeGameSpriteWorld()),
      link(p.sockets,
           [this] {
             return LinkMode{state.GameMode.NetworkGame, state.GameMode.IsHost};
           }),
      sound(p.files, p.soundOutput), chatter(GameHeader, p.files, random, sound),
      script(p.files, GameHeader, state, p.messageBox, link),
      music(p.mediaPlayers, p.timers, sound),
      game(p, state, sprites, random, script, sound, chatter, music, link),
      receiver(state, sprites, p.screen, game, script),
      network(state, sprites, p.screen, p.timers, link, game), updateOffer(platform.shell),
      updateCheck(platform.sockets, UpdateServer{config.updateHost, config.updatePort}, state, chat,
                  updateOffer),
      about(platform.timers, state),
      title(p, config, state, GameHeader, chat, music, game, updateCheck),
      chatBox(p.sockets, p.timers, random, chat, state),
      chatLogin(p.settings, p.clock, random, chatBox), motion(kTickMs) {
  // The rules' tick stays as it is; around it the sprite world notes where every sprite was
  // before and after, for the frames drawn until the next tick.
  Timer &tick = game.MainAutomation();
  tick.onTimer = [this, rules = std::move(tick.onTimer)] {
    sprites.TickBegins();
    rules();
    sprites.TickEnded();
    motion.TickEnded(sprites.Moving());
  };
  // The chatter offers its lines through the sound table; the sound table asks whether the
  // chatter is talking.
  sound.voiceTalking = [this] { return chatter.Active; };
  game.showTitle = [this] { title.ShowTitle(); };
  script.showLevelUp = [this] { game.ShowLevelUp(); };

  link.onLine = [this](const std::string &line) { receiver.HandleLine(line); };
  link.onConnectionRequest = [this](long id) { network.ConnectionRequest(id); };
  link.onFailure = [this] { network.Create(); };

  title.showNetworkDialog = [this] { network.ShowNetworkDialog(); };
  network.hideTitle = [this] { title.HideTitle(); };
  network.enableTitle = [this] { title.EnableTitle(); };
  network.showTitleWindow = [this] {
    if (title.Window() != nullptr) {
      title.Window()->Show();
    }
  };
  network.showChatLogin = [this] { chatLogin.Show(); };

  title.showChatLogin = [this] { chatLogin.Show(); };
  chatLogin.enableTitle = [this] { title.EnableTitle(); };
  chatBox.enableTitle = [this] { title.EnableTitle(); };
  title.showAboutBox = [this] { about.Show(); };
  about.enableTitle = [this] { title.EnableTitle(); };
}

} // namespace brakmoor
