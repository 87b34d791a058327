#include "platform/qt/QtMemoryPlayer.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QUrl>

#include <algorithm>

namespace brakmoor::qt {

namespace {
// A track longer than this is not held in memory: decoding stops there and the track ends
// there (20 minutes of CD-quality stereo).
constexpr qsizetype kMostBytes = 20LL * 60 * 44100 * 4;
} // namespace

QtMemoryPlayer::QtMemoryPlayer(const std::string &file, const Settings &settings)
    : decoder_(std::make_unique<QAudioDecoder>()),
      volume_(settings.muted ? 0.0f
                             : static_cast<float>(std::clamp(settings.volume, 0, 100)) / 100.0f),
      enabled_(settings.enabled) {
  silentEnd_.setSingleShot(true);
  QObject::connect(&silentEnd_, &QTimer::timeout, &buffer_, [this] {
    buffer_.seek(buffer_.size());
    if (state_ == kPlaying) {
      SetState(kStopped);
    }
  });
  if (!QFileInfo(QString::fromStdString(file)).isFile()) {
    decoded_ = failed_ = true; // nothing to play: silent, and nothing to report
    decoder_.reset();
    return;
  }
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
  buffer_.setData(pcm_);
  buffer_.open(QIODevice::ReadOnly);
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (!device.isNull()) {
    sink_ = std::make_unique<QAudioSink>(device, format_);
    sink_->setVolume(volume_);
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, sink_.get(),
                     [this](QAudio::State) { SinkStateChanged(); });
  }
  if (state_ == kPlaying) {
    Start(); // asked to play while decoding: from the beginning
  }
}

// From the beginning of the track. A sink that ran dry at the end keeps pulling: it only needs
// the data back, so a loop goes round without the sink being made again or its tail cut off.
void QtMemoryPlayer::Start() {
  buffer_.seek(0);
  if (sink_ == nullptr) {
    silentEnd_.start(static_cast<int>(DurationMs()));
  } else if (sink_->state() != QAudio::IdleState && sink_->state() != QAudio::ActiveState) {
    sink_->start(&buffer_);
  }
}

void QtMemoryPlayer::Play() {
  if (failed_) {
    return;
  }
  if (decoded_) {
    if (state_ == kPaused && sink_ != nullptr && sink_->state() == QAudio::SuspendedState) {
      sink_->resume();
    } else if (state_ == kPaused && sink_ == nullptr && silentLeftMs_ > 0) {
      silentEnd_.start(silentLeftMs_);
    } else if (state_ != kPlaying) {
      Start();
    }
  }
  SetState(kPlaying);
}

void QtMemoryPlayer::Pause() {
  if (state_ != kPlaying) {
    return;
  }
  if (sink_ != nullptr && sink_->state() == QAudio::ActiveState) {
    sink_->suspend();
  } else if (sink_ == nullptr && silentEnd_.isActive()) {
    silentLeftMs_ = std::max(1, silentEnd_.remainingTime());
    silentEnd_.stop();
  }
  SetState(kPaused);
}

void QtMemoryPlayer::Stop() {
  if (failed_) {
    return;
  }
  if (sink_ != nullptr) {
    sink_->stop();
  }
  silentEnd_.stop();
  silentLeftMs_ = 0;
  buffer_.seek(0);
  SetState(kStopped);
}

// The sink runs dry at the end of the track: the track has ended.
void QtMemoryPlayer::SinkStateChanged() {
  if (state_ == kPlaying && sink_->state() == QAudio::IdleState && buffer_.atEnd()) {
    SetState(kStopped);
  }
}

std::int64_t QtMemoryPlayer::DurationMs() const {
  return format_.isValid() ? format_.durationForBytes(pcm_.size()) / 1000 : 0;
}

std::int64_t QtMemoryPlayer::PositionMs() const {
  if (!format_.isValid()) {
    return 0;
  }
  if (sink_ == nullptr) { // playing in silence: the place is the time gone by
    if (silentEnd_.isActive()) {
      return std::max<std::int64_t>(0, DurationMs() - silentEnd_.remainingTime());
    }
    return state_ == kPaused ? std::max<std::int64_t>(0, DurationMs() - silentLeftMs_) : 0;
  }
  return format_.durationForBytes(buffer_.pos()) / 1000;
}

void QtMemoryPlayer::SetState(int state) {
  if (state == state_) {
    return;
  }
  state_ = state;
  unreported_.push_back(state);
  if (!reportPending_) {
    reportPending_ = true;
    QMetaObject::invokeMethod(
        &buffer_, [this] { Report(); }, Qt::QueuedConnection);
  }
}

// Reports go out from the event loop, never from inside a call of the rules.
void QtMemoryPlayer::Report() {
  reportPending_ = false;
  const std::vector<int> reports = std::move(unreported_);
  unreported_.clear();
  for (const int state : reports) {
    if (onPlayStateChange) {
      onPlayStateChange(state);
    }
  }
}

} // namespace brakmoor::qt
