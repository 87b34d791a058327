#include "platform/qt/QtSoundOutput.h"

#include "platform/pulse/PcmStream.h"
#include "platform/qt/QtPcmStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QMediaDevices>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace brakmoor::qt {

namespace {

// Files past this size are not sounds of the game; they play nothing rather than fill memory.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// Audio the sink may hold ahead. Neither the start (the first part is written at once) nor the
// cut-off (the stream is dropped) waits for it; it only rides out a busy user interface thread,
// which refills it.
constexpr int kSinkBufferMs = 250;

QString SystemPath(const std::string &path) {
  QString out = QString::fromStdString(path);
  out.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return out;
}

std::uint32_t Le32(const QByteArray &b, qsizetype at) {
  const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const QByteArray &b, qsizetype at) {
  const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A decoded sound: its format and its frames.
struct Clip {
  QAudioFormat format;
  QByteArray frames;
};

// Reads a RIFF WAVE file of integer PCM (8, 16 or 32 bits) or 32-bit float. Sizes in the file
// are never trusted: a chunk that claims more than the file holds is cut to what is there, and
// the samples to whole frames. nullopt for anything else, or a file without samples.
std::optional<Clip> DecodeWave(const QByteArray &file) {
  if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") {
    return std::nullopt;
  }
  std::optional<QAudioFormat> format;
  int frameBytes = 0;
  qsizetype at = 12;
  while (at + 8 <= file.size()) {
    const QByteArray id = file.mid(at, 4);
    const qint64 size = std::min<qint64>(Le32(file, at + 4), file.size() - (at + 8));
    const qsizetype body = at + 8;
    if (id == "fmt " && size >= 16) {
      std::uint16_t tag = Le16(file, body);
      const int channels = Le16(file, body + 2);
      const auto rate = static_cast<std::int64_t>(Le32(file, body + 4));
      const int blockAlign = Le16(file, body + 12);
      const int bits = Le16(file, body + 14);
      if (tag == 0xFFFE && size >= 26) { // extensible: the sub-format names the real tag
        tag = Le16(file, body + 24);
      }
      QAudioFormat f;
      if (tag == 1 && bits == 8) {
        f.setSampleFormat(QAudioFormat::UInt8);
      } else if (tag == 1 && bits == 16) {
        f.setSampleFormat(QAudioFormat::Int16);
      } else if (tag == 1 && bits == 32) {
        f.setSampleFormat(QAudioFormat::Int32);
      } else if (tag == 3 && bits == 32) {
        f.setSampleFormat(QAudioFormat::Float);
      } else {
        return std::nullopt;
      }
      if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
          blockAlign != channels * bits / 8) {
        return std::nullopt;
      }
      f.setChannelCount(channels);
      f.setSampleRate(static_cast<int>(rate));
      format = f;
      frameBytes = blockAlign;
    } else if (id == "data") {
      if (!format) {
        return std::nullopt; // samples before their format
      }
      const qint64 whole = size - size % frameBytes;
      if (whole <= 0) {
        return std::nullopt;
      }
      return Clip{*format, file.mid(body, static_cast<qsizetype>(whole))};
    }
    at = body + static_cast<qsizetype>(size) + (size % 2); // chunks are padded to even sizes
  }
  return std::nullopt;
}

} // namespace

struct QtSoundOutput::Impl {
  using FormatKey = std::tuple<int, int, int>; // sample format, rate, channels

  // Decoded sounds by path; a null entry is a file that cannot be played.
  std::map<std::string, std::unique_ptr<const Clip>> clips;
  // With a sound server, one stream per format of the sounds, opened once and kept: a play writes
  // the samples and starts it, with no connection to wait for. Declared after the clips they play:
  // destroyed first. A null entry is a format the server did not take (or no server).
  std::map<FormatKey, std::unique_ptr<pulse::PcmStream>> streams;
  pulse::PcmStream *playing = nullptr;
  float volume = 1.0f; // of every stream and sink
  // Without a sound server: a sink for each play.
  std::unique_ptr<QBuffer> source;
  std::unique_ptr<QAudioSink> sink; // declared after the source it reads: destroyed first

  // The file's clip, read on first use. Missing files are not remembered: they may turn up.
  const Clip *Load(const std::string &path) {
    const auto found = clips.find(path);
    if (found != clips.end()) {
      return found->second.get();
    }
    QFile file(SystemPath(path));
    if (!file.exists()) {
      return nullptr;
    }
    std::unique_ptr<const Clip> clip;
    // Read as much as the file holds: asking for the most a sound may be would reserve that much
    // for every file.
    if (file.size() <= kMaxFileBytes && file.open(QIODevice::ReadOnly)) {
      const qint64 size = std::min(file.size(), kMaxFileBytes);
      if (auto decoded = DecodeWave(file.read(size))) {
        clip = std::make_unique<const Clip>(std::move(*decoded));
      }
    }
    return clips.emplace(path, std::move(clip)).first->second.get();
  }

  // The server's stream for the clip's format, opened on first use; nullptr without one.
  pulse::PcmStream *StreamFor(const Clip &clip) {
    const FormatKey key{clip.format.sampleFormat(), clip.format.sampleRate(),
                        clip.format.channelCount()};
    auto found = streams.find(key);
    if (found == streams.end()) {
      found = streams
                  .emplace(key, OpenPcmStream(clip.format, "Sound effect",
                                              pulse::PcmStream::Use::ShortSound))
                  .first;
      // Told also at full: a volume the server saved for such a stream in an earlier run is not
      // the player's.
      if (found->second != nullptr) {
        found->second->SetVolume(volume);
      }
    }
    return found->second.get();
  }

  void Stop() {
    if (playing != nullptr) {
      playing->Stop();
      playing = nullptr;
    }
    sink.reset();
    source.reset();
  }

  // A fresh sink and source for every play: with Qt 6.4 on PulseAudio a sink restarted after
  // stop() gets a smaller buffer each time and soon plays in fragments, or nothing.
  void Play(const Clip &clip) {
    if (pulse::PcmStream *stream = StreamFor(clip)) {
      stream->Start(clip.frames.constData(), static_cast<std::size_t>(clip.frames.size()));
      playing = stream;
      return;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
      return; // no audio device: silence
    }
    source = std::make_unique<QBuffer>();
    source->setData(clip.frames); // shares the clip's bytes, no copy
    source->open(QIODevice::ReadOnly);
    sink = std::make_unique<QAudioSink>(device, clip.format);
    sink->setBufferSize(clip.format.bytesForDuration(kSinkBufferMs * 1000));
    sink->setVolume(volume);
    sink->start(source.get());
  }
};

QtSoundOutput::QtSoundOutput() : impl_(std::make_unique<Impl>()) {}

QtSoundOutput::~QtSoundOutput() { impl_->Stop(); }

void QtSoundOutput::Preload(const std::string &path) {
  if (const Clip *clip = impl_->Load(path)) {
    impl_->StreamFor(*clip); // connected now, not on the first play
  }
}

void QtSoundOutput::SetVolume(int percent) {
  impl_->volume = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  if (impl_->volume <= 0) {
    impl_->Stop(); // silence costs nothing: the stream is let go of its sound
    return;
  }
  for (auto &[format, stream] : impl_->streams) {
    if (stream != nullptr) {
      stream->SetVolume(impl_->volume);
    }
  }
  if (impl_->sink != nullptr) {
    impl_->sink->setVolume(impl_->volume);
  }
}

void QtSoundOutput::PlayAsync(const std::string &path) {
  // Every request cuts off the sound still playing, even one that then plays nothing.
  impl_->Stop();
  if (const Clip *clip = impl_->Load(path)) {
    impl_->Play(*clip);
  }
}

} // namespace brakmoor::qt
