#pragma once

#include <cstdint>
#include <string>

namespace brakmoor {

class TcpSocket;

// Lines of the game link. Every line ends with a single CR.
namespace link {

inline constexpr char kLineEnd = '\r';

// An integer in the plain form: the decimal digits, "-" before a negative value, no blank.
std::string Plain(long long v);
// An integer in the Str form: a blank before a value of 0 or more.
std::string Str(long long v);

std::string SetVarLine(int variable, std::int32_t value);
std::string SetLevelLine(int level);

// Sends one complete line; a link that is not open drops it.
void SendLine(TcpSocket &socket, const std::string &line);

} // namespace link
} // namespace brakmoor
