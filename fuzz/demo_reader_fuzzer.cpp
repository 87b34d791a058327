// Reads arbitrary bytes as a demo file, record by record, and plays them back on a fresh program:
// the header is made to fit the fuzzer's data file and a screen of the size it names, so that the
// playback, not only the refusal, meets what the bytes say. Whatever the file holds, the reader
// and the playback end without a crash, a hang or undefined behaviour.
#include "app/DemoVerify.h"
#include "support/TestProgram.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace brakmoor;

// Two levels: enemies fire, and the second kill brings level 2 and its banner.
const std::vector<std::uint8_t> &Data() {
  static const auto data = test::DataFile(
      {{test::Start(format::kVarEnemiesFire, 1), test::OnKill(2, format::kOpNextLevel)}, {}});
  return data;
}

void Put32(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}

std::int32_t Get32(const std::vector<std::uint8_t> &bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    v |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
  }
  return static_cast<std::int32_t>(v);
}

// Where the header keeps the data file's checksum and size, and the screen's.
constexpr std::size_t kChecksumAt = 10;
constexpr std::size_t kDataSizeAt = 18;
constexpr std::size_t kTwipsAt = 22;
constexpr std::size_t kPixelsAt = 30;
constexpr std::size_t kFitted = 38;
// A longer file would take long to play under the sanitizers; its records are read all the same.
constexpr std::size_t kMostPlayed = 16 * 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  {
    DemoReader reader(bytes);
    while (reader.Next()) {
    }
  }
  if (size > kMostPlayed) {
    return 0;
  }
  if (bytes.size() >= kFitted) {
    Put32(bytes, kChecksumAt, DataChecksum(Data()), 8);
    Put32(bytes, kDataSizeAt, Data().size(), 4);
    for (int side = 0; side < 2; ++side) {
      const std::size_t at = kPixelsAt + 4 * static_cast<std::size_t>(side);
      const std::int32_t pixels = 1 + (Get32(bytes, at) & 0xfff); // up to 4096
      Put32(bytes, at, static_cast<std::uint32_t>(pixels), 4);
    }
    const std::int32_t w = Get32(bytes, kPixelsAt);
    const std::int32_t h = Get32(bytes, kPixelsAt + 4);
    const int tpp = Screen::TwipsPerPixelFor(w, h);
    Put32(bytes, kTwipsAt, static_cast<std::uint32_t>(w * tpp), 4);
    Put32(bytes, kTwipsAt + 4, static_cast<std::uint32_t>(h * tpp), 4);
  }
  const DemoCheck check = VerifyDemo(bytes, Data());
  (void)check.Text();
  return 0;
}
