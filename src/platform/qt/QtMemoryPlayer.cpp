#include "platform/qt/QtMemoryPlayer.h"

#include "platform/mpeg/Mp3File.h"
#include "platform/pulse/PcmStream.h"
#include "platform/qt/QtPcmStream.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace brakmoor::qt {

namespace {
// A track longer than this is not held in memory: decoding stops there and the track ends
// there (20 minutes of CD-quality stereo).
constexpr qsizetype kMostBytes = 20LL * 60 * 44100 * 4;
// The sink holds this much of the track, topped up every kFeedMs.
constexpr qint64 kSinkBufferUs = 1'000'000;
constexpr int kFeedMs = 250;

// Scales every sample of one format, about its zero (128 for unsigned bytes), in a wider type.
template <typename Sample, typename Wide>
void ScaleEach(char *pcm, qsizetype bytes, float volume, Wide zero) {
  const qsizetype count = bytes / static_cast<qsizetype>(sizeof(Sample));
  auto *data = reinterpret_cast<unsigned char *>(pcm);
  for (qsizetype i = 0; i < count; ++i) {
    Sample sample;
    std::memcpy(&sample, data + i * sizeof(Sample), sizeof(Sample));
    sample =
        static_cast<Sample>(static_cast<Wide>(static_cast<Wide>(sample) - zero) * volume + zero);
    std::memcpy(data + i * sizeof(Sample), &sample, sizeof(Sample));
  }
}

} // namespace

void ScaleSamples(QByteArray &pcm, const QAudioFormat &format, float volume) {
  if (std::clamp(volume, 0.0f, 1.0f) != 1.0f) {
    ScaleSamples(pcm.data(), pcm.size(), format, volume);
  }
}

void ScaleSamples(char *pcm, qsizetype bytes, const QAudioFormat &format, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (volume == 1.0f) {
    return;
  }
  switch (format.sampleFormat()) {
  case QAudioFormat::UInt8:
    ScaleEach<std::uint8_t, float>(pcm, bytes, volume, 128.0f);
    break;
  case QAudioFormat::Int16:
    ScaleEach<std::int16_t, float>(pcm, bytes, volume, 0.0f);
    break;
  case QAudioFormat::Int32:
    ScaleEach<std::int32_t, double>(pcm, bytes, volume, 0.0);
    break;
  case QAudioFormat::Float:
    ScaleEach<float, float>(pcm, bytes, volume, 0.0f);
    break;
  default:
    break;
  }
}

QtMemoryPlayer::QtMemoryPlayer(const std::string &file, const Settings &settings)
    : volume_(settings.muted ? 0.0f
                             : static_cast<float>(std::clamp(settings.volume, 0, 100)) / 100.0f),
      enabled_(settings.enabled) {
  feed_.setInterval(kFeedMs);
  QObject::connect(&feed_, &QTimer::timeout, &buffer_, [this] { Feed(); });
  end_.setSingleShot(true);
  QObject::connect(&end_, &QTimer::timeout, &buffer_, [this] {
    if (state_ == kPlaying) {
      written_ = pcm_.size();
      SetState(kStopped);
    }
  });
  if (!QFileInfo(QString::fromStdString(file)).isFile()) {
    decoded_ = failed_ = true; // nothing to play: silent, and nothing to report
    return;
  }
  if (OpenMp3(file)) {
    if (settings.autoStart) {
      Play();
    }
    return;
  }
  decoder_ = std::make_unique<QAudioDecoder>();
  QAudioDecoder *decoder = decoder_.get();
  QObject::connect(decoder, &QAudioDecoder::bufferReady, decoder, [this] {
    const QAudioBuffer buffer = decoder_->read();
    if (!buffer.isValid()) {
      return;
    }
    if (!format_.isValid()) {
      format_ = buffer.format();
    }
    if (buffer.format() != format_ || pcm_.size() + buffer.byteCount() > kMostBytes) {
      decoder_->stop();
      DecoderFinished();
      return;
    }
    pcm_.append(buffer.constData<char>(), buffer.byteCount());
  });
  QObject::connect(decoder, &QAudioDecoder::finished, decoder, [this] { DecoderFinished(); });
  QObject::connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), decoder,
                   [this](QAudioDecoder::Error) {
                     if (!decoded_) {
                       failed_ = pcm_.isEmpty();
                       DecoderFinished();
                     }
                   });
  decoder_->setSource(QUrl::fromLocalFile(QString::fromStdString(file)));
  decoder_->start();
  if (settings.autoStart) {
    Play();
  }
}

QtMemoryPlayer::~QtMemoryPlayer() {
  stream_.reset(); // its thread ends before the samples it plays go
  if (decoder_ != nullptr) {
    QObject::disconnect(decoder_.get(), nullptr, nullptr, nullptr);
  }
  if (sink_ != nullptr) {
    QObject::disconnect(sink_.get(), nullptr, nullptr, nullptr);
    sink_->stop();
  }
}

void QtMemoryPlayer::DecoderFinished() {
  if (decoded_) {
    return;
  }
  decoded_ = true;
  failed_ = failed_ || pcm_.isEmpty() || !format_.isValid();
  // The decoder is done with its file; it is let go from the event loop, not from its own signal.
  if (decoder_ != nullptr) {
    QObject::disconnect(decoder_.get(), nullptr, nullptr, nullptr);
    decoder_.release()->deleteLater();
  }
  if (failed_) {
    if (state_ != kStopped) {
      SetState(kStopped);
    }
    return;
  }
  // The volume never changes while the player lives: the track is scaled once, here, and the sink
  // plays it at full volume.
  ScaleSamples(pcm_, format_, volume_);
  buffer_.setData(pcm_);
  buffer_.open(QIODevice::ReadOnly);
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (!device.isNull()) {
    stream_ = OpenPcmStream(format_, "Music", pulse::PcmStream::Use::Track);
  }
  if (stream_ != nullptr) {
    WatchStreamEnd();
  } else if (!device.isNull()) {
    sink_ = std::make_unique<QAudioSink>(device, format_);
    sink_->setBufferSize(static_cast<qsizetype>(format_.bytesForDuration(kSinkBufferUs)));
  }
  ApplyLevel();
  if (state_ == kPlaying) {
    Start(); // asked to play while decoding: from the beginning
  }
}

// An MP3 file with a sound server to play it to is decoded a piece at a time on the stream's own
// thread, as the server asks for it: the track is never held decoded (80 s of the title's loop
// would be 14 MB), and Qt's decoder, with all it loads, is never made.
bool QtMemoryPlayer::OpenMp3(const std::string &file) {
  std::unique_ptr<mpeg::Mp3File> mp3 = mpeg::Mp3File::Open(file);
  if (mp3 == nullptr) {
    return false;
  }
  QAudioFormat format;
  format.setSampleFormat(QAudioFormat::Int16);
  format.setSampleRate(mp3->Rate());
  format.setChannelCount(mp3->Channels());
  stream_ = OpenPcmStream(format, "Music", pulse::PcmStream::Use::Track);
  if (stream_ == nullptr) {
    return false;
  }
  format_ = format;
  mp3Bytes_ = std::min<qsizetype>(static_cast<qsizetype>(mp3->Bytes()), kMostBytes);
  mp3Bytes_ -= mp3Bytes_ % format_.bytesPerFrame();
  mp3_ = std::move(mp3);
  decoded_ = true;
  WatchStreamEnd();
  ApplyLevel();
  return true;
}

void QtMemoryPlayer::SetLevel(int percent) {
  level_ = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  ApplyLevel();
}

// The stream is always told, also at full: the sound server may hold a volume it saved for a
// stream of this name from an earlier run, and the player's setting is the one that counts.
void QtMemoryPlayer::ApplyLevel() {
  if (stream_ != nullptr) {
    stream_->SetVolume(level_);
  }
  if (sink_ != nullptr && level_ != 1.0f) {
    sink_->setVolume(level_);
  }
}

// The end is reported from the stream's thread; it counts here, in the event loop, only if
// nothing was asked of the player since.
void QtMemoryPlayer::WatchStreamEnd() {
  stream_->onEnd = [this](std::uint64_t generation) {
    QMetaObject::invokeMethod(
        &buffer_,
        [this, generation] {
          if (stream_ != nullptr && stream_->Generation() == generation && state_ == kPlaying) {
            SetState(kStopped);
          }
        },
        Qt::QueuedConnection);
  };
}

qsizetype QtMemoryPlayer::TrackBytes() const { return mp3_ != nullptr ? mp3Bytes_ : pcm_.size(); }

// From the beginning of the track. A sink that ran dry at the end is simply fed again, so a loop
// goes round without the sink being made again.
void QtMemoryPlayer::Start() {
  if (buffer_.isOpen()) {
    buffer_.seek(0);
  }
  written_ = 0;
  leftMs_ = 0;
  end_.stop();
  if (stream_ != nullptr && mp3_ != nullptr) {
    // Decoded on the stream's thread and scaled by the volume as it comes, as a decoded track is.
    stream_->Start(
        [this](std::size_t at, char *out, std::size_t n) {
          const std::size_t got = mp3_->Read(at, out, n);
          ScaleSamples(out, static_cast<qsizetype>(got), format_, volume_);
          return got;
        },
        static_cast<std::size_t>(mp3Bytes_));
    return;
  }
  if (stream_ != nullptr) {
    stream_->Start(pcm_.constData(), static_cast<std::size_t>(pcm_.size()));
    return;
  }
  if (sink_ == nullptr) {
    end_.start(static_cast<int>(DurationMs())); // in silence, the track simply takes its time
    return;
  }
  if (device_ == nullptr || sink_->state() == QAudio::StoppedState) {
    device_ = sink_->start();
  }
  Feed();
  feed_.start();
}

// Tops the sink up. Once the whole track is handed over, the end comes when what still waits in
// the sink has played.
void QtMemoryPlayer::Feed() {
  if (device_ == nullptr || state_ != kPlaying) {
    return;
  }
  const int frame = std::max(1, format_.bytesPerFrame());
  qsizetype n = std::min<qsizetype>(sink_->bytesFree(), pcm_.size() - written_);
  n -= n % frame;
  if (n > 0) {
    written_ += std::max<qint64>(0, device_->write(pcm_.constData() + written_, n));
  }
  if (written_ >= pcm_.size() && !end_.isActive()) {
    feed_.stop();
    const qsizetype waiting = std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree());
    end_.start(static_cast<int>(format_.durationForBytes(waiting) / 1000) + 1);
  }
}

void QtMemoryPlayer::Play() {
  if (failed_) {
    return;
  }
  const int was = state_;
  SetState(kPlaying);
  if (!decoded_ || was == kPlaying) {
    return; // a track still decoding starts when it is ready
  }
  if (was == kPaused && stream_ != nullptr) {
    stream_->Resume();
    return;
  }
  if (was == kPaused && (sink_ == nullptr || sink_->state() == QAudio::SuspendedState)) {
    if (sink_ != nullptr) {
      sink_->resume();
    }
    if (leftMs_ > 0) {
      end_.start(leftMs_);
      leftMs_ = 0;
    } else if (sink_ != nullptr) {
      feed_.start();
      Feed();
    } else {
      Start();
    }
    return;
  }
  Start();
}

void QtMemoryPlayer::Pause() {
  if (state_ != kPlaying) {
    return;
  }
  if (stream_ != nullptr) {
    stream_->Pause();
  }
  if (sink_ != nullptr && sink_->state() != QAudio::StoppedState) {
    sink_->suspend();
  }
  feed_.stop();
  if (end_.isActive()) {
    leftMs_ = std::max(1, end_.remainingTime());
    end_.stop();
  }
  SetState(kPaused);
}

void QtMemoryPlayer::Stop() {
  if (failed_) {
    return;
  }
  if (stream_ != nullptr) {
    stream_->Stop();
  }
  if (sink_ != nullptr) {
    sink_->stop();
    device_ = nullptr;
  }
  feed_.stop();
  end_.stop();
  written_ = 0;
  leftMs_ = 0;
  if (buffer_.isOpen()) {
    buffer_.seek(0);
  }
  SetState(kStopped);
}

std::int64_t QtMemoryPlayer::DurationMs() const {
  return format_.isValid() ? format_.durationForBytes(TrackBytes()) / 1000 : 0;
}

std::int64_t QtMemoryPlayer::PositionMs() const {
  if (!format_.isValid()) {
    return 0;
  }
  if (stream_ != nullptr) {
    return format_.durationForBytes(static_cast<qint32>(std::min<std::size_t>(
               stream_->HeardBytes(), static_cast<std::size_t>(TrackBytes())))) /
           1000;
  }
  if (sink_ == nullptr) { // playing in silence: the place is the time gone by
    if (end_.isActive()) {
      return std::max<std::int64_t>(0, DurationMs() - end_.remainingTime());
    }
    return state_ == kPaused ? std::max<std::int64_t>(0, DurationMs() - leftMs_) : 0;
  }
  // What was handed over, less what still waits in the sink.
  const qsizetype waiting = std::max<qsizetype>(0, sink_->bufferSize() - sink_->bytesFree());
  return format_.durationForBytes(std::max<qsizetype>(0, written_ - waiting)) / 1000;
}

void QtMemoryPlayer::SetState(int state) {
  if (state == state_) {
    return;
  }
  state_ = state;
  reports_.Add(state);
}

} // namespace brakmoor::qt
