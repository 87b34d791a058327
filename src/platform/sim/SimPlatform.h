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
  FakePointer pointer;
  FakeClock timeOfDay;
  FakeProcess process;
  FakeSoundOutput soundOutput;
  FakeMediaPlayers mediaPlayers;

  Platform Seams() { return Seams(sockets); }
  // Every seam faked but the sockets: real ones, for programs that play over loopback.
  Platform Seams(SocketFactory &realSockets) {
    return Platform{timers,   realSockets, messageBox, settings, shell,       files,       screen,
                    keyboard, pointer,     timeOfDay,  process,  soundOutput, mediaPlayers};
  }
};

} // namespace brakmoor::sim
