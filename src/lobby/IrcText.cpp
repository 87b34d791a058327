#include "lobby/IrcText.h"

#include <algorithm>
#include <cmath>

namespace brakmoor::irc {

namespace {
bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Bytes compare unsigned, so Latin-1 letters sort after ASCII.
unsigned char Lower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
} // namespace

std::string PrefixNick(std::string_view prefix) {
  if (!prefix.empty() && prefix.front() == ':') {
    prefix.remove_prefix(1);
  }
  return std::string(prefix.substr(0, prefix.find('!')));
}

std::string MessageText(std::string_view line) {
  const std::size_t mark = line.find(" :");
  if (mark != std::string_view::npos) {
    return std::string(line.substr(mark + 2));
  }
  const std::size_t blank = line.rfind(' ');
  return std::string(blank == std::string_view::npos ? line : line.substr(blank + 1));
}

std::string_view StripLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == kLineEnd) {
    line.remove_suffix(1);
  }
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

std::string CommandLine(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\0') {
      out += c;
    }
  }
  out += kLineEnd;
  return out;
}

std::string PlainChatText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += ' ';
    } else if (u >= 0x20 && !(u >= 0x7F && u <= 0x9F)) {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> TypedLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsBreak(text[i])) {
      if (i > start) {
        lines.emplace_back(text.substr(start, i - start));
      }
      start = i + 1;
    }
  }
  return lines;
}

std::string_view DropLeadingBreaks(std::string_view text) {
  while (!text.empty() && IsBreak(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string GuestNick(float rnd) {
  const double n = std::floor(static_cast<double>(rnd) * kGuestNumbers);
  return "guest" + std::to_string(std::clamp(static_cast<long long>(n), 0LL,
                                             static_cast<long long>(kGuestNumbers - 1)));
}

bool NickBefore(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) {
      return Lower(a[i]) < Lower(b[i]);
    }
  }
  if (a.size() != b.size()) {
    return a.size() < b.size();
  }
  return a < b; // std::string_view compares as unsigned bytes
}

} // namespace brakmoor::irc
