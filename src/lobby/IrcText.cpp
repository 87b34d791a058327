#include "lobby/IrcText.h"

#include "common/TextCodec.h"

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

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Skips up to max characters that pass the test, from at; returns the new position.
template <typename Test>
std::size_t SkipUpTo(std::string_view text, std::size_t at, std::size_t max, Test test) {
  for (std::size_t n = 0; n < max && at < text.size() && test(text[at]); ++n) {
    ++at;
  }
  return at;
}

// The end of a colour code's numbers after its control character at text[at - 1]: a foreground
// and optionally a comma and a background ("\x03" "4,12"). A comma not followed by a number
// is text.
std::size_t SkipColour(std::string_view text, std::size_t at, std::size_t digits,
                       bool (*test)(char)) {
  const std::size_t fore = SkipUpTo(text, at, digits, test);
  if (fore > at && fore + 1 < text.size() && text[fore] == ',' && test(text[fore + 1])) {
    return SkipUpTo(text, fore + 1, digits, test);
  }
  return fore;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The start of the character that holds text[at] (a UTF-8 sequence is never cut).
std::size_t CharacterStart(std::string_view text, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u &&
         at - start < 3) {
    --start;
  }
  return (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u ? at : start;
}
} // namespace

std::string PlainChatText(std::string_view raw) {
  const std::string text = codec::ReceivedText(raw);
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    switch (c) {
    case '\x02': // bold
    case '\x0F': // reset
    case '\x11': // monospace
    case '\x16': // reverse
    case '\x1D': // italic
    case '\x1E': // strike-through
    case '\x1F': // underline
      ++at;
      continue;
    case '\x03': // colour: up to two digits each
      at = SkipColour(text, at + 1, 2, IsDigit);
      continue;
    case '\x04': // colour given in hexadecimal: up to six digits each
      at = SkipColour(text, at + 1, 6, IsHex);
      continue;
    case '\t':
      out += ' ';
      ++at;
      continue;
    default:
      break;
    }
    char32_t code = 0;
    const std::size_t length = codec::DecodeAt(text, at, code);
    if (code >= 0x20 && !(code >= 0x7F && code <= 0x9F)) {
      out.append(text, at, length);
    }
    at += length;
  }
  return out;
}

std::vector<std::string> SplitSayText(std::string_view text, std::size_t maxBytes) {
  std::vector<std::string> pieces;
  maxBytes = std::max<std::size_t>(maxBytes, 4); // room for any one character
  const auto keep = [&](std::string_view piece) {
    if (std::any_of(piece.begin(), piece.end(), [](char c) { return c != ' '; })) {
      pieces.emplace_back(piece);
    }
  };
  if (text.size() <= maxBytes) {
    return text.empty() ? pieces : std::vector<std::string>{std::string(text)};
  }
  while (text.size() > maxBytes) {
    // The last blank that leaves a piece within the limit ...
    std::size_t cut = text.rfind(' ', maxBytes);
    if (cut == std::string_view::npos || cut == 0) {
      // ... or, in a word longer than a piece, the last character boundary within it.
      cut = CharacterStart(text, maxBytes);
      if (cut == 0) {
        cut = maxBytes; // not UTF-8: cut anywhere rather than never
      }
    }
    std::string_view piece = text.substr(0, cut);
    while (!piece.empty() && piece.back() == ' ') {
      piece.remove_suffix(1);
    }
    keep(piece);
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') {
      text.remove_prefix(1);
    }
  }
  keep(text);
  return pieces;
}

std::size_t SayBytesFor(std::string_view wireNick, std::string_view wireChannel) {
  // ":" nick "!" user "@" host " PRIVMSG " channel " :" text CR LF
  const std::size_t around = 1 + wireNick.size() + 1 + kRelayUserBytes + 1 + kRelayHostBytes + 9 +
                             wireChannel.size() + 2 + 2;
  const std::size_t room = around < kIrcLineBytes ? kIrcLineBytes - around : 0;
  return std::clamp(room, kMinSayBytes, kMaxSayBytes);
}

std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

std::string_view WithoutColon(std::string_view word) {
  if (!word.empty() && word.front() == ':') {
    word.remove_prefix(1);
  }
  return word;
}

bool SameWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

bool RefusesNick(std::string_view numeric, std::string_view param, std::string_view channel) {
  if (numeric == "431" || numeric == "432" || numeric == "433" || numeric == "436" ||
      numeric == "484") {
    return true;
  }
  if (numeric == "437") { // a nick or a channel that is temporarily unavailable
    return !SameWithoutCase(param, channel);
  }
  return numeric == "461" && SameWithoutCase(param, "NICK");
}

bool RefusesJoin(std::string_view numeric, std::string_view param, std::string_view channel) {
  static constexpr std::string_view kRefusals[] = {"403", "405", "437", "471", "473",
                                                   "474", "475", "476", "477"};
  return std::find(std::begin(kRefusals), std::end(kRefusals), numeric) != std::end(kRefusals) &&
         SameWithoutCase(param, channel);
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
