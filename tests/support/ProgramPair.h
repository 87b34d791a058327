#pragma once

#include "support/TestProgram.h"

#include <string>
#include <vector>

namespace brakmoor::test {

// Two programs for a network game, host and client, both loaded: on the fake network by default,
// or each on sockets of its own (real sockets on loopback, or through a relay).
struct ProgramPair {
  sim::FakeNetwork net; // carries the pair's bytes unless the pair was given sockets
  TestProgram host;
  TestProgram client;

  explicit ProgramPair(const std::vector<std::uint8_t> &dataFile)
      : host(dataFile, &net), client(dataFile, &net) {
    LoadBoth();
  }
  ProgramPair(const std::vector<std::uint8_t> &dataFile, SocketFactory &hostSockets,
              SocketFactory &clientSockets)
      : host(dataFile, hostSockets), client(dataFile, clientSockets) {
    LoadBoth();
  }

  // The host's and the client's menus: open the dialog, then create or join.
  void HostCreates() {
    host.program.title.NetworkChosen();
    host.program.network.CreateClicked();
  }
  void ClientJoins(const std::string &address = "127.0.0.1") {
    client.program.title.NetworkChosen();
    client.program.network.JoinClicked();
    client.program.network.ConnectClicked(address);
  }
  // Both clocks advance by the same time, the host's first.
  void AdvanceBoth(int ms) {
    host.sim.timers.Advance(ms);
    client.sim.timers.Advance(ms);
  }

private:
  void LoadBoth() {
    host.Load();
    client.Load();
  }
};

} // namespace brakmoor::test
