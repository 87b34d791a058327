#include "platform/sim/Fakes.h"

#include <algorithm>

namespace brakmoor::sim {

namespace {
class MemoryFile : public BinaryFile {
public:
  // The size is taken at opening, as a real file's is; the bytes may shrink afterwards.
  MemoryFile(const std::vector<std::uint8_t> &bytes, int &openNow)
      : bytes_(bytes), size_(static_cast<std::int64_t>(bytes.size())), openNow_(openNow) {
    ++openNow_;
  }
  ~MemoryFile() override { --openNow_; }
  bool Seek(std::int64_t position) override {
    if (position < 1 || position > Size() + 1) {
      return false;
    }
    offset_ = position - 1;
    return true;
  }
  std::vector<std::uint8_t> Read(std::size_t n) override {
    const std::size_t begin = std::min(bytes_.size(), static_cast<std::size_t>(offset_));
    const std::size_t end = std::min(bytes_.size(), begin + n);
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(begin),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(end));
    offset_ = static_cast<std::int64_t>(end);
    return out;
  }
  std::int64_t Size() const override { return size_; }

private:
  const std::vector<std::uint8_t> &bytes_;
  std::int64_t size_;
  int &openNow_;
  std::int64_t offset_ = 0;
};
} // namespace

std::unique_ptr<BinaryFile> MemoryFiles::OpenRead(const std::string &path) {
  auto it = files.find(path);
  if (it == files.end() || unreadable.count(path) != 0) {
    return nullptr;
  }
  ++opens;
  auto file = std::make_unique<MemoryFile>(it->second, openNow);
  if (auto cut = shrinkAfterOpen.find(path); cut != shrinkAfterOpen.end()) {
    it->second.resize(std::min(it->second.size(), cut->second));
  }
  return file;
}

} // namespace brakmoor::sim
