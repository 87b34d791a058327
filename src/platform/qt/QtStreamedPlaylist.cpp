#include "platform/qt/QtStreamedPlaylist.h"

#include "platform/mpeg/Mp3File.h"
#include "platform/pulse/PcmStream.h"
#include "platform/qt/QtMemoryPlayer.h"
#include "platform/qt/QtPcmStream.h"

#include <QAudioFormat>

#include <algorithm>

namespace brakmoor::qt {

namespace {
// A track longer than this ends there (20 minutes of CD-quality stereo), as a decoded one does.
constexpr std::size_t kMostBytes = 20ULL * 60 * 44100 * 4;

QAudioFormat FormatOf(const mpeg::Mp3File &mp3) {
  QAudioFormat format;
  format.setSampleFormat(QAudioFormat::Int16);
  format.setSampleRate(mp3.Rate());
  format.setChannelCount(mp3.Channels());
  return format;
}
} // namespace

std::unique_ptr<QtStreamedPlaylist>
QtStreamedPlaylist::Open(const std::vector<std::string> &entries, const Settings &settings) {
  if (entries.empty() || !std::all_of(entries.begin(), entries.end(), [](const std::string &e) {
        return mpeg::Mp3File::Open(e) != nullptr;
      })) {
    return nullptr;
  }
  std::unique_ptr<QtStreamedPlaylist> player(new QtStreamedPlaylist(entries, settings));
  if (!player->Load(0)) {
    return nullptr;
  }
  if (settings.autoStart) {
    player->Play();
  }
  return player;
}

QtStreamedPlaylist::QtStreamedPlaylist(std::vector<std::string> entries, const Settings &settings)
    : entries_(std::move(entries)),
      volume_(settings.muted ? 0.0f
                             : static_cast<float>(std::clamp(settings.volume, 0, 100)) / 100.0f),
      enabled_(settings.enabled) {}

QtStreamedPlaylist::~QtStreamedPlaylist() {
  stream_.reset(); // its thread ends before the file it decodes goes
}

// Opens an entry's file and a stream of its format; the entry before it is let go.
bool QtStreamedPlaylist::Load(std::size_t entry) {
  if (entry == loaded_) {
    return true;
  }
  stream_.reset();
  mp3_.reset();
  loaded_ = static_cast<std::size_t>(-1);
  std::unique_ptr<mpeg::Mp3File> mp3 = mpeg::Mp3File::Open(entries_.at(entry));
  if (mp3 == nullptr) {
    return false;
  }
  const QAudioFormat format = FormatOf(*mp3);
  stream_ = OpenPcmStream(format, "Music", pulse::PcmStream::Use::Track);
  if (stream_ == nullptr) {
    return false;
  }
  // Always told, also at full: the server may hold a volume it saved for this stream's name.
  stream_->SetVolume(level_);
  bytesPerSecond_ = format.bytesForDuration(1'000'000);
  mp3_ = std::move(mp3);
  loaded_ = entry;
  // The end is reported from the stream's thread; it counts here, in the event loop, only if
  // nothing was asked of the player since.
  const std::uint64_t serial = ++streams_;
  stream_->onEnd = [this, serial](std::uint64_t generation) {
    QMetaObject::invokeMethod(
        &events_, [this, serial, generation] { EntryEnded(serial, generation); },
        Qt::QueuedConnection);
  };
  return true;
}

// Plays from the start of the given entry, or of the first one after it that can be played;
// false when none is left.
bool QtStreamedPlaylist::StartFrom(std::size_t entry) {
  for (current_ = entry; current_ < entries_.size(); ++current_) {
    if (!Load(current_)) {
      continue;
    }
    mpeg::Mp3File *mp3 = mp3_.get();
    std::size_t bytes = std::min(mp3->Bytes(), kMostBytes);
    bytes -= bytes % mp3->FrameBytes();
    const QAudioFormat format = FormatOf(*mp3);
    // Decoded on the stream's thread and scaled by the volume as it comes.
    stream_->Start(
        [this, mp3, format](std::size_t at, char *out, std::size_t n) {
          const std::size_t got = mp3->Read(at, out, n);
          ScaleSamples(out, static_cast<qsizetype>(got), format, volume_);
          return got;
        },
        bytes);
    return true;
  }
  current_ = 0;
  return false;
}

void QtStreamedPlaylist::EntryEnded(std::uint64_t serial, std::uint64_t generation) {
  if (state_ != kPlaying || stream_ == nullptr || serial != streams_ ||
      stream_->Generation() != generation) {
    return;
  }
  if (!StartFrom(current_ + 1)) {
    SetState(kStopped); // after the last entry: back at the first
  }
}

void QtStreamedPlaylist::SetLevel(int percent) {
  level_ = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  if (stream_ != nullptr) {
    stream_->SetVolume(level_);
  }
}

void QtStreamedPlaylist::Play() {
  if (state_ == kPlaying) {
    return;
  }
  if (state_ == kPaused && stream_ != nullptr) {
    stream_->Resume();
    SetState(kPlaying);
    return;
  }
  if (StartFrom(current_)) {
    SetState(kPlaying); // with nothing of the list left to play, nothing happens
  }
}

void QtStreamedPlaylist::Pause() {
  if (state_ != kPlaying) {
    return;
  }
  if (stream_ != nullptr) {
    stream_->Pause();
  }
  SetState(kPaused);
}

void QtStreamedPlaylist::Stop() {
  if (stream_ != nullptr) {
    stream_->Stop();
  }
  current_ = 0;
  SetState(kStopped);
}

std::int64_t QtStreamedPlaylist::PositionMs() const {
  if (stream_ == nullptr || bytesPerSecond_ <= 0 || loaded_ != current_) {
    return 0;
  }
  return static_cast<std::int64_t>(stream_->HeardBytes()) * 1000 / bytesPerSecond_;
}

void QtStreamedPlaylist::SetState(int state) {
  if (state == state_) {
    return;
  }
  state_ = state;
  reports_.Add(state);
}

} // namespace brakmoor::qt
