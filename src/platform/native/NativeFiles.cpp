/*
 * Gives read-only access to files on disk, turning the game's backslash paths into system paths
 * before each lookup. OpenRead hands back a file that owns its stream and the size measured at
 * opening. Failures come back as null or false.
 */
#include "platform/native/NativeFiles.h"

#include <filesystem>
#include <fstream>

namespace brakmoor {

namespace {
class NativeFile : public BinaryFile {
public:
  NativeFile(std::ifstream stream, std::int64_t size) : stream_(std::move(stream)), size_(size) {}
  bool Seek(std::int64_t position) override {
    // Positions count from 1. In a 10-byte file 11 is still accepted: it is the end, where Read
    // returns nothing.
    if (position < 1 || position > size_ + 1) {
      return false;
    }
    // A read that ran past the end leaves the stream failed, and seekg would then fail too.
    stream_.clear();
    stream_.seekg(position - 1);
    return static_cast<bool>(stream_);
  }
  std::vector<std::uint8_t> Read(std::size_t n) override {
    std::vector<std::uint8_t> out(n);
    stream_.read(reinterpret_cast<char *>(out.data()), static_cast<std::streamsize>(n));
    // Near the end fewer bytes arrive than were asked for, so the unused tail is cut off.
    out.resize(static_cast<std::size_t>(stream_.gcount()));
    return out;
  }
  std::int64_t Size() const override { return size_; }

private:
  std::ifstream stream_;
  std::int64_t size_;
};
} // namespace

std::string NativeFiles::SystemPath(const std::string &path) {
  std::string out = path;
  for (char &c : out) {
    if (c == '\\') {
      c = '/';
    }
  }
  return out;
}

std::unique_ptr<BinaryFile> NativeFiles::OpenRead(const std::string &path) {
  const std::string sys = SystemPath(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(sys, ec)) {
    return nullptr;
  }
  const auto size = std::filesystem::file_size(sys, ec);
  if (ec) {
    return nullptr;
  }
  std::ifstream stream(sys, std::ios::binary);
  if (!stream) {
    return nullptr;
  }
  return std::make_unique<NativeFile>(std::move(stream), static_cast<std::int64_t>(size));
}

bool NativeFiles::Exists(const std::string &path) const {
  std::error_code ec;
  // True for a folder as well, which OpenRead refuses.
  return std::filesystem::exists(SystemPath(path), ec);
}

} // namespace brakmoor
