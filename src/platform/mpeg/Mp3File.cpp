#include "platform/mpeg/Mp3File.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>

namespace brakmoor::mpeg {

namespace {
// An MP3 file starts with an ID3v2 tag or with a frame's sync bits; anything else (a WAV file
// under an .mp3 name, say) is left to other decoders, and never resynchronised into noise.
bool StartsAsMp3(const std::string &path) {
  unsigned char head[3] = {};
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return false;
  }
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  if (got < 3) {
    return false;
  }
  return std::memcmp(head, "ID3", 3) == 0 || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
}

// The library is set up once, before the first handle.
bool Initialised() {
  static const bool ok = mpg123_init() == MPG123_OK;
  return ok;
}
} // namespace

std::unique_ptr<Mp3File> Mp3File::Open(const std::string &path) {
  if (!StartsAsMp3(path) || !Initialised()) {
    return nullptr;
  }
  std::unique_ptr<Mp3File> file(new Mp3File());
  int error = MPG123_OK;
  file->handle_ = mpg123_new(nullptr, &error);
  if (file->handle_ == nullptr) {
    return nullptr;
  }
  mpg123_handle *h = file->handle_;
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  if (mpg123_open(h, path.c_str()) != MPG123_OK) {
    return nullptr;
  }
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate < 1000 ||
      channels < 1 || channels > 2) {
    return nullptr;
  }
  // 16-bit at the file's own rate and channels, whatever the stream says later.
  mpg123_format_none(h);
  if (mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) {
    return nullptr;
  }
  mpg123_scan(h); // the exact length, and exact seeking
  const off_t frames = mpg123_length(h);
  if (frames <= 0) {
    return nullptr;
  }
  file->rate_ = static_cast<int>(rate);
  file->channels_ = channels;
  file->bytes_ = static_cast<std::size_t>(frames) * file->FrameBytes();
  if (mpg123_seek(h, 0, SEEK_SET) < 0) {
    return nullptr;
  }
  return file;
}

Mp3File::~Mp3File() {
  if (handle_ != nullptr) {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }
}

std::size_t Mp3File::Read(std::size_t at, char *out, std::size_t n) {
  const std::size_t frame = FrameBytes();
  n -= n % frame;
  if (at >= bytes_ || n == 0) {
    return 0;
  }
  if (at != at_) {
    if (mpg123_seek(handle_, static_cast<off_t>(at / frame), SEEK_SET) < 0) {
      return 0;
    }
    at_ = at - at % frame;
  }
  std::size_t done = 0;
  while (done < n) {
    std::size_t got = 0;
    const int result = mpg123_read(handle_, out + done, n - done, &got);
    done += got;
    if (result == MPG123_NEW_FORMAT) {
      continue; // the same format, forced above: nothing to do
    }
    if (result != MPG123_OK || got == 0) {
      break; // the end, or a fault: what was decoded stands
    }
  }
  at_ += done;
  return done - done % frame; // a part frame is read again from its start by the next call
}

} // namespace brakmoor::mpeg
