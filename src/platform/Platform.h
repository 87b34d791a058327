#pragma once

#include "platform/Gamepad.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/SpriteWorld.h"
#include "platform/TcpSocket.h"
#include "platform/Timer.h"

namespace brakmoor {

// The seams the rules reach the outside world through; one set per program object.
struct Platform {
  TimerFactory &timers;
  SocketFactory &sockets;
  MessageBox &messageBox;
  SettingsStore &settings;
  Shell &shell;
  Files &files;
  Screen &screen;
  Keyboard &keyboard;
  Gamepad &gamepad;
  Pointer &pointer;
  Clock &clock;
  Process &process;
  SoundOutput &soundOutput;
  MediaPlayerFactory &mediaPlayers;
};

} // namespace brakmoor
