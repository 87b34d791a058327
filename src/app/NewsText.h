#pragma once

#include <string>
#include <string_view>

namespace brakmoor {

// The news caption as UTF-8, for the news label. The configuration is written in whatever
// editor the host uses: each line (to its LF) that is valid UTF-8 is taken as it is, any other
// line is read as Windows-1252, one byte per character. Bytes that code page leaves undefined
// become U+FFFD.
std::string NewsCaptionToUtf8(std::string_view caption);

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short.
bool IsUtf8(std::string_view bytes);

} // namespace brakmoor
