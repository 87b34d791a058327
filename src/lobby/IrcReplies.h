#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brakmoor::irc {

// What a server's 005 (ISUPPORT) line says of UTF8ONLY: it turns it on when the line advertises
// the token, off when it withdraws it ("-UTF8ONLY"), and leaves it as it was otherwise. Such a
// server refuses every line that is not valid UTF-8.
bool Utf8OnlyAfter(std::string_view line, bool utf8Only);

// A standard FAIL reply ("[:server] FAIL <command> <code> [<context>...] :<description>").
struct FailReply {
  std::string command;
  std::string code;
  std::string description;
};
// The line read as a FAIL reply, when it is one.
std::optional<FailReply> ReadFail(std::string_view line);

// Whether a numeric refuses a message sent to the channel: 404 (cannot send to channel:
// moderated, banned, no CTCP), 489 and 492 (voice needed, no CTCP on some servers). param is the
// word after the target.
bool RefusesSaying(std::string_view numeric, std::string_view param, std::string_view channel);

} // namespace brakmoor::irc
