// Feeds arbitrary bytes as a received link line through the number reader and the word
// splitter, and checks that a written number reads back as itself.
#include "common/Step.h"
#include "net/LinkText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace brakmoor;
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  Table<std::string, 11> words;
  link::SplitWords(text, words);
  for (const std::string &word : words) {
    RunStep([&] { link::Val(word); });
    RunStep([&] { link::ValInt16(word); });
    RunStep([&] { link::ValInt32(word); });
  }
  if (size >= sizeof(float)) {
    float v;
    std::memcpy(&v, data, sizeof v);
    if (std::isfinite(v)) {
      const std::string written = link::PlainSingle(v);
      double back = 0;
      RunStep([&] { back = link::Val(written); });
      // The text keeps 7 significant digits: it reads back within that precision.
      if (std::fabs(back - v) > std::fabs(static_cast<double>(v)) * 1e-6 + 1e-30) {
        std::abort();
      }
    }
  }
  return 0;
}
