#pragma once

#include "lobby/ChatGlobals.h"

#include <string>

namespace brakmoor {

// Build settings: where the maker's services live.
struct ProgramConfig {
  std::string updateHost;
  int updatePort = 80;
  std::string lobbyHost;
  std::string webPage;
  int lobbyPort = kIrcPort; // the lobby server's port, 6667 unless the build says otherwise
};

} // namespace brakmoor
