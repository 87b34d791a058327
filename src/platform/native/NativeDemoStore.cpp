/*
 * Writes demo files through C stdio and reads them back whole. Both ways of creating one return a
 * sink that owns its open file until destroyed, or null when none could be opened. A recent game
 * also takes the first free numbered name, and then the oldest recordings in its folder are
 * deleted.
 */
#include "platform/native/NativeDemoStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace brakmoor {

namespace {
namespace fs = std::filesystem;

// Takes an open, non-null file and closes it on destruction; copying is deleted because two owners
// would close it twice.
class FileSink : public DemoSink {
public:
  explicit FileSink(std::FILE *file) : file_(file) {}
  ~FileSink() override { std::fclose(file_); }
  FileSink(const FileSink &) = delete;
  FileSink &operator=(const FileSink &) = delete;
  void Write(const std::vector<std::uint8_t> &bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::fflush(file_); // in the system's hands: a killed program loses nothing written
  }

private:
  std::FILE *file_;
};

std::unique_ptr<DemoSink> Open(const fs::path &path, bool onlyNew) {
  // The x makes fopen fail on an existing file, so a recent game never overwrites another; plain
  // wb empties it.
  std::FILE *file = std::fopen(path.c_str(), onlyNew ? "wbx" : "wb");
  if (file == nullptr) {
    return nullptr;
  }
  return std::make_unique<FileSink>(file);
}

} // namespace

std::unique_ptr<DemoSink> NativeDemoStore::Create(const std::string &path) {
  return Open(path, false);
}

std::unique_ptr<DemoSink> NativeDemoStore::CreateRecent(int keep) {
  if (recentFolder_.empty()) {
    return nullptr;
  }
  std::error_code error;
  const fs::path folder(recentFolder_);
  fs::create_directories(folder, error);
  // Two games started in one second get names that still sort in their order: a number after
  // the time.
  const std::string stem = "game-" + (stamp_ ? stamp_() : std::string("0"));
  std::unique_ptr<DemoSink> sink;
  for (int n = 1; sink == nullptr && n < 100; ++n) {
    char suffix[8];
    // Zero padding keeps text order numeric: -02 sorts before -10.
    std::snprintf(suffix, sizeof suffix, "-%02d", n);
    sink = Open(folder / (stem + suffix + std::string(kExtension)), true);
    if (sink == nullptr && !fs::exists(folder / (stem + suffix + std::string(kExtension)), error)) {
      return nullptr; // the folder cannot be written
    }
  }
  std::vector<fs::path> kept;
  for (const auto &entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == kExtension &&
        entry.path().filename().string().starts_with("game-")) {
      kept.push_back(entry.path());
    }
  }
  std::sort(kept.begin(), kept.end());
  // With keep 3 and five files, i takes 0 and 1, so the two oldest go. The new file counts too; a
  // negative keep deletes nothing.
  for (std::size_t i = 0; keep >= 0 && i + static_cast<std::size_t>(keep) < kept.size(); ++i) {
    fs::remove(kept[i], error);
  }
  return sink;
}

// An empty file gives an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> NativeDemoStore::Read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

} // namespace brakmoor
