#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace brakmoor::mpeg {

// An MP3 file decoded a piece at a time, to 16-bit samples at the file's own rate and channels:
// a long track never has to be held decoded in memory. The encoder's delay and padding are left
// out (gapless), so the samples are those of the track as made. Not thread-safe: one thread at a
// time.
class Mp3File {
public:
  // The file, when it starts as an MP3 file does (a tag or a frame) and its format can be read;
  // nullptr otherwise.
  static std::unique_ptr<Mp3File> Open(const std::string &path);
  ~Mp3File();
  Mp3File(const Mp3File &) = delete;
  Mp3File &operator=(const Mp3File &) = delete;

  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  std::size_t FrameBytes() const { return static_cast<std::size_t>(channels_) * 2; }
  // The decoded length in bytes, from the file's own header or a scan of its frames.
  std::size_t Bytes() const { return bytes_; }

  // Decodes up to n bytes (whole frames) from byte position at of the decoded track into out;
  // returns how many it wrote, 0 at the end or on a fault.
  std::size_t Read(std::size_t at, char *out, std::size_t n);

private:
  Mp3File() = default;

  mpg123_handle_struct *handle_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  std::size_t bytes_ = 0;
  std::size_t at_ = 0; // the place the decoder stands at
};

} // namespace brakmoor::mpeg
