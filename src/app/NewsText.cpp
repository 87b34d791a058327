#include "app/NewsText.h"

#include "common/TextCodec.h"

namespace brakmoor {

namespace {
// The bytes Windows-1252 leaves undefined: the codec keeps them as control characters, which a
// label would show as nothing; the news shows them as the replacement character.
bool Undefined1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}
} // namespace

bool IsUtf8(std::string_view bytes) { return codec::IsUtf8(bytes); }

std::string NewsCaptionToUtf8(std::string_view caption) {
  std::string out;
  while (!caption.empty()) {
    const std::size_t lf = caption.find('\n');
    const std::size_t length = lf == std::string_view::npos ? caption.size() : lf + 1;
    const std::string_view line = caption.substr(0, length);
    if (codec::IsUtf8(line)) {
      out.append(line);
    } else {
      for (const char ch : line) {
        const auto byte = static_cast<unsigned char>(ch);
        if (Undefined1252(byte)) {
          codec::AppendUtf8(out, 0xFFFD);
        } else {
          out += codec::Utf8FromCp1252(std::string_view(&ch, 1));
        }
      }
    }
    caption.remove_prefix(length);
  }
  return out;
}

} // namespace brakmoor
