#include "lobby/IrcReplies.h"

#include "lobby/IrcText.h"

#include <vector>

namespace brakmoor::irc {

namespace {
// The middle parameters of a line (after the prefix and the command), up to its last parameter,
// and that last parameter's text (after " :"), if it has one.
struct Parameters {
  std::string command;
  std::vector<std::string_view> middle;
  std::string_view trailing;
};

Parameters Split(std::string_view line) {
  Parameters out;
  bool prefix = !line.empty() && line.front() == ':';
  for (;;) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
      break;
    }
    line.remove_prefix(start);
    if (!prefix && !out.command.empty() && line.front() == ':') {
      out.trailing = line.substr(1);
      break;
    }
    const std::string_view word = line.substr(0, line.find(' '));
    line.remove_prefix(word.size());
    if (prefix) {
      prefix = false;
    } else if (out.command.empty()) {
      out.command = std::string(word);
    } else {
      out.middle.push_back(word);
    }
  }
  return out;
}
} // namespace

bool Utf8OnlyAfter(std::string_view line, bool utf8Only) {
  const Parameters p = Split(line);
  if (p.command != "005") {
    return utf8Only;
  }
  // The first middle parameter is our nick; the tokens follow.
  for (std::size_t i = 1; i < p.middle.size(); ++i) {
    if (p.middle[i] == "UTF8ONLY") {
      utf8Only = true;
    } else if (p.middle[i] == "-UTF8ONLY") {
      utf8Only = false;
    }
  }
  return utf8Only;
}

std::optional<FailReply> ReadFail(std::string_view line) {
  const Parameters p = Split(line);
  if (p.command != "FAIL" || p.middle.size() < 2) {
    return std::nullopt;
  }
  return FailReply{std::string(p.middle[0]), std::string(p.middle[1]), std::string(p.trailing)};
}

bool RefusesSaying(std::string_view numeric, std::string_view param, std::string_view channel) {
  return (numeric == "404" || numeric == "489" || numeric == "492") &&
         SameWithoutCase(param, channel);
}

} // namespace brakmoor::irc
