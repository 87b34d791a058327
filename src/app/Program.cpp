#include "app/Program.h"

#include "app/PadOptions.h"
#include "game/Sprites.h"

namespace brakmoor {

Program::Program(Platform &p, ProgramConfig c)
    : platform(p), config(std::move(c)), sprites(MakeGameSpriteWorld()), messageBoxes(p.messageBox),
      link(p.sockets,
           [this] {
             return LinkMode{state.GameMode.NetworkGame, state.GameMode.IsHost};
           }),
      soundVolumes(p.soundOutput), sound(p.files, soundVolumes),
      chatter(GameHeader, p.files, random, sound),
      script(p.files, GameHeader, state, messageBoxes, link),
      music(p.mediaPlayers, p.timers, sound), pool(state, sprites),
      hits(state, sprites, random, sound, link),
      enemies(state, sprites, random, sound, script, pool, link),
      players(state, sprites, p.keyboard, p.pointer, p.screen, messageBoxes, pool, link),
      flight(state, sprites, p.screen, hits, enemies),
      tick(state, sprites, p.screen, random, sound, chatter, link, players, hits, enemies, flight),
      game(GameSeams{p.timers, p.screen, p.clock, messageBoxes, soundVolumes, p.files, p.process},
           state, sprites, random, script, sound, chatter, music, link,
           GameParts{players, enemies, pool, tick}),
      pads(p.gamepad, p.timers, messageBoxes, state, game),
      receiver(state, sprites, p.screen, game, players, hits, enemies, script),
      network(state, sprites, p.screen, p.timers, link, game, players), updateOffer(platform.shell),
      updateCheck(platform.sockets, UpdateServer{config.updateHost, config.updatePort}, state, chat,
                  updateOffer),
      about(platform.timers, state),
      title(TitleSeams{p.files, p.messageBox, p.shell, p.process}, config, state, GameHeader, chat,
            music, game, updateCheck),
      chatBox(p.sockets, p.timers, random, chat, state),
      chatLogin(p.settings, p.clock, random, chatBox), motion(kTickMs),
      demos(DemoSeams{p.files, p.screen, p.settings, p.timers, state, sprites, sound, chatter},
            DemoParts{game, players, receiver, network, link}),
      settings(p.settings, p.files, soundVolumes, music, motion) {
  // The rules' tick stays as it is; around it the sprite world notes where every sprite was
  // before and after, for the frames drawn until the next tick. Classic motion draws the tick's
  // places only and needs none of that.
  glide.Prepare(sprites);
  game.tickBegins = [this] {
    if (motion.Smooth()) {
      glide.TickBegins(sprites);
    }
  };
  game.tickEnded = [this] {
    if (motion.Smooth()) {
      glide.TickEnded(sprites);
    } else {
      glide.Forget(); // frames draw every sprite where it stands
    }
    motion.TickEnded(glide.Moving());
  };
  // The chatter offers its lines through the sound table; the sound table asks whether the
  // chatter is talking.
  sound.voiceTalking = [this] { return chatter.Active; };
  players.pads = &pads;
  // Each game starts with the pads' presses so far dropped and with the choices stored now.
  game.starting = [this] {
    pads.Flush();
    const PadOptions options = ReadPadOptions(platform.settings, arguments);
    pads.SetDevices(options.devices);
    pads.SetRumble(options.rumble);
  };
  hits.onShipHit = [this](int k, bool destroyed) { pads.ShipHit(k, destroyed); };
  // A's press ends the network error banner's wait; every other press outside a game goes to the
  // window with the focus.
  pads.onNavigate = [this](Gamepad::Button button) {
    if (button == Gamepad::Button::A && network.ErrorBannerWaiting()) {
      network.ErrorTimerFired();
      return;
    }
    if (padNavigation) {
      padNavigation(button);
    }
  };
  game.showTitle = [this] {
    pads.GameEnded();
    title.ShowTitle();
  };
  players.ticking = [this] { return game.Running(); };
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

  messageBoxes.desk = &demos;
  game.demo = &demos;
  players.demo = &demos;
  receiver.demo = &demos;
  network.demo = &demos;
  demos.hideTitle = [this] { title.HideTitle(); };
  title.showSettings = [this] { settings.Show(); };
  settings.enableTitle = [this] { title.EnableTitle(); };
}

} // namespace brakmoor
