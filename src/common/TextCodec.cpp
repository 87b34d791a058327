/*
 * Converts text between UTF-8 and Windows-1252 and decides which of the two a text is in.
 * SequenceAt is the one strict UTF-8 parser: IsUtf8 walks a text with it, and DecodeAt wraps it so
 * that a bad byte still yields a value and a step forward. ReceivedText and WireText each settle
 * on one encoding for the whole text, never a mix. No state is kept between calls.
 */
#include "common/TextCodec.h"

#include <array>
#include <cstdint>

namespace brakmoor::codec {

namespace {
// Code points of the bytes 0x80..0x9F in Windows-1252; the undefined ones map to themselves.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int Cp1252Byte(char32_t c) {
  // These code points have the same number as their byte. The rest need the table: U+20AC is found
  // at index 0 and gives 0x80.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    return static_cast<int>(c);
  }
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) {
      return static_cast<int>(0x80 + i);
    }
  }
  return -1;
}

// Length of the valid UTF-8 sequence at text[at], or 0 when there is none.
std::size_t SequenceAt(std::string_view text, std::size_t at, char32_t &codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0; // the smallest code point of this length: below it the form is overlong
  // 0xC0 and 0xC1 are left out because they could only start overlong forms. For E2 82 AC the lead
  // leaves 2, and the two next bytes make it 0x82 and then 0x20AC.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + i);
    if ((next & 0xC0u) != 0x80u) {
      return 0;
    }
    value = (value << 6) | (next & 0x3Fu);
  }
  // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90 80
  // 80 to 0x110000.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  codePoint = value;
  return length;
}
} // namespace

// The position must be below text.size(). The result is at least 1, so a loop that adds it to its
// position always moves on.
std::size_t DecodeAt(std::string_view text, std::size_t at, char32_t &codePoint) {
  const std::size_t length = SequenceAt(text, at, codePoint);
  if (length == 0) {
    codePoint = static_cast<std::uint8_t>(text[at]);
    return 1;
  }
  return length;
}

bool IsUtf8(std::string_view bytes) {
  char32_t c = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = SequenceAt(bytes, at, c);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf8FromCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    const auto u = static_cast<std::uint8_t>(b);
    AppendUtf8(out, u >= 0x80 && u <= 0x9F ? kHigh[u - 0x80] : char32_t{u});
  }
  return out;
}

// One malformed byte makes the whole text Windows-1252: a lone E9 becomes C3 A9.
std::string ReceivedText(std::string_view bytes) {
  return IsUtf8(bytes) ? std::string(bytes) : Utf8FromCp1252(bytes);
}

std::string WireText(std::string_view utf8) {
  if (!IsUtf8(utf8)) {
    return std::string(utf8);
  }
  std::string out;
  out.reserve(utf8.size());
  char32_t c = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    at += DecodeAt(utf8, at, c);
    const int byte = Cp1252Byte(c);
    if (byte < 0) {
      // A single character without a place sends the whole text as UTF-8, dropping the bytes
      // gathered so far.
      return std::string(utf8);
    }
    out += static_cast<char>(byte);
  }
  return out;
}

} // namespace brakmoor::codec
