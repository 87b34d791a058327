#pragma once

#include "app/About.h"
#include "app/DemoDesk.h"
#include "app/NetworkSetup.h"
#include "app/ProgramConfig.h"
#include "app/Settings.h"
#include "app/Title.h"
#include "app/UpdateCheck.h"
#include "app/UpdateOffer.h"
#include "audio/Chatter.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundVolumes.h"
#include "data/DataFile.h"
#include "game/Enemies.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "game/LinkReceiver.h"
#include "game/PadControl.h"
#include "game/Players.h"
#include "game/ProjectileFlight.h"
#include "game/Projectiles.h"
#include "game/Script.h"
#include "game/ShipHits.h"
#include "game/Tick.h"
#include "lobby/ChatBox.h"
#include "lobby/ChatGlobals.h"
#include "lobby/ChatLogin.h"
#include "net/Link.h"
#include "platform/FramePacer.h"
#include "platform/Platform.h"
#include "platform/SpriteGlide.h"

#include <functional>
#include <string>
#include <vector>

namespace brakmoor {

// The program object: all state of the run and every subsystem, wired to one set of seams. It
// only builds and wires: each subsystem takes the seams, state and peers it uses, and calls that
// run up (the game ending shows the title) are callbacks set here. Tests build as many of these
// as they like.
class Program {
public:
  Program(Platform &platform, ProgramConfig config);

  Platform &platform;
  ProgramConfig config;
  SpriteWorld sprites;
  SpriteGlide glide; // smooth motion, read from the sprites
  Random random;
  GameState state;
  HeaderRec GameHeader;
  ChatGlobals chat;
  // The message box the game's parts show: the real one, seen by the demos.
  DemoBoxes messageBoxes;

  Link link;
  // Every sound of the game at the player's effects and voice volumes.
  SoundVolumes soundVolumes;
  Sound sound;
  Chatter chatter;
  Script script;
  Music music;
  // The game, part by part: each takes the parts it calls.
  ProjectilePool pool;
  ShipHits hits;
  EnemyForce enemies;
  PlayerControl players;
  ProjectileFlight flight;
  GameTick tick;
  Game game;
  PadControl pads;
  LinkReceiver receiver;
  NetworkSetup network;
  UpdateOffer updateOffer;
  UpdateCheck updateCheck;
  About about;
  Title title;
  // The lobby: its window's rules and the login that opens it.
  ChatBox chatBox;
  ChatLogin chatLogin;
  // Frames between ticks: the tick's timer brackets each tick for the sprite world and stamps it
  // here; the game window asks it how far between two ticks a frame is.
  FramePacer motion;
  // Every game recorded, and demos played back, through the game's input points.
  DemoDesk demos;
  // The player's settings and the settings window's rules.
  Settings settings;

  // Pad presses outside a game, as keys to the window with the focus; set by the user interface.
  std::function<void(Gamepad::Button)> padNavigation;
  // The command line, for the pads' choices it sets for this run; set by main.
  std::vector<std::string> arguments;

  float W() const { return platform.screen.Width(); }
  float H() const { return platform.screen.Height(); }
};

} // namespace brakmoor
