#pragma once

#include <string>
#include <string_view>

namespace brakmoor::codec {

// Text from and for peers that may write in UTF-8 or in the Windows 8-bit code page 1252.
// Inside the program such text is UTF-8.

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF). Plain ASCII is.
bool IsUtf8(std::string_view bytes);

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the control characters of the same number.
std::string Utf8FromCp1252(std::string_view bytes);

// Received bytes as UTF-8: kept when they are valid UTF-8, read as Windows-1252 otherwise.
std::string ReceivedText(std::string_view bytes);

// UTF-8 text for the wire: Windows-1252 when every character has a place in that code page, the
// UTF-8 bytes unchanged otherwise (and when the text is not valid UTF-8).
std::string WireText(std::string_view utf8);

// Decodes the code point starting at text[at] of valid UTF-8 and returns its length in bytes
// (1 for a byte that does not start a valid sequence, whose value is then the byte itself).
std::size_t DecodeAt(std::string_view text, std::size_t at, char32_t &codePoint);

// Appends one code point as UTF-8.
void AppendUtf8(std::string &out, char32_t codePoint);

} // namespace brakmoor::codec
