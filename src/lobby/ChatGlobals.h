/*
 * Groups the IRC server, port, channel and nick in one struct, with a single call that resets the
 * connection settings.
 */
#pragma once

#include "common/Int16.h"

#include <string>

namespace brakmoor {

inline constexpr int kIrcPort = 6667;
inline constexpr char kIrcChannel[] = "#tarnwick";

// The lobby's program-wide values.
struct ChatGlobals {
  std::string IrcServer;
  Int16 IrcPort;
  std::string IrcChannel;
  std::string MyNick;

  // Leaves MyNick untouched; a repeated call overwrites the other three fields.
  void InitChatDefaults(const std::string &defaultServer, int defaultPort = kIrcPort) {
    IrcServer = defaultServer;
    IrcPort = defaultPort;
    IrcChannel = kIrcChannel;
  }
};

} // namespace brakmoor
