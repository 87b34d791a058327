#pragma once

#include "platform/Platform.h"
#include "platform/sim/FakeSocket.h"
#include "platform/sim/Fakes.h"
#include "platform/sim/VirtualClock.h"

namespace brakmoor::sim {

// Every seam as a deterministic fake, ready to hand to a program object.
struct SimPlatform {
  VirtualClock timers; // every timer of the program, on virtual time
  FakeSocketFactory sockets;
  FakeMessageBox messageBox;
  MemorySettings settings;
  FakeShell shell;
  MemoryFiles files;
  FakeScreen screen;
  FakeKeyboard keyboard;
  FakeGamepad gamepad;
  FakePointer pointer;
  FakeClock timeOfDay;
  FakeProcess process;
  FakeSoundOutput soundOutput;
  FakeMediaPlayers mediaPlayers;

  Platform Seams() { return Seams(sockets, gamepad); }
  // Every seam faked but the sockets: real ones, for programs that play over loopback.
  Platform Seams(SocketFactory &realSockets) { return Seams(realSockets, gamepad); }
  // The given sockets and pads (real ones through their adapters), every other seam faked.
  Platform Seams(SocketFactory &someSockets, Gamepad &somePads) {
    return Platform{timers,    someSockets, messageBox,  settings,    shell,
                    files,     screen,      keyboard,    somePads,    pointer,
                    timeOfDay, process,     soundOutput, mediaPlayers};
  }
};

} // namespace brakmoor::sim
