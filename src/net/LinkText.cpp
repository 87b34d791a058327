#include "net/LinkText.h"

#include "platform/TcpSocket.h"

namespace brakmoor::link {

std::string Plain(long long v) { return std::to_string(v); }

std::string Str(long long v) { return v >= 0 ? " " + std::to_string(v) : std::to_string(v); }

std::string SetVarLine(int variable, std::int32_t value) {
  return "SETVAR " + Plain(variable) + " " + Plain(value) + kLineEnd;
}

std::string SetLevelLine(int level) { return "SETLEVEL " + Plain(level) + kLineEnd; }

void SendLine(TcpSocket &socket, const std::string &line) {
  socket.SendData(line); // a failed send is dropped: the link's close event ends the game
}

} // namespace brakmoor::link
