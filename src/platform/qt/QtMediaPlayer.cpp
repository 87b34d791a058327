#include "platform/qt/QtMediaPlayer.h"

#include "platform/Playlist.h"
#include "platform/qt/QtMemoryPlayer.h"
#include "platform/qt/QtStreamedPlaylist.h"

#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QString>
#include <QUrl>

#include <algorithm>

namespace brakmoor::qt {

namespace {

// A playlist larger than this is no playlist of the game; it plays nothing.
constexpr qint64 kMaxPlaylistBytes = 1024 * 1024;

std::string SlashPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool IsFile(const std::string &path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

QUrl UrlOf(const std::string &path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

// The playable files of a media: the file itself, or the playlist's entries that exist.
std::vector<std::string> MediaEntries(const std::string &media) {
  if (!IsPlaylistPath(media)) {
    if (IsFile(media)) {
      return {media};
    }
    return {};
  }
  QFile file(QString::fromStdString(media));
  if (file.size() > kMaxPlaylistBytes || !file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QByteArray bytes = file.read(kMaxPlaylistBytes);
  const std::string folder = QFileInfo(file).absolutePath().toStdString();
  std::vector<std::string> entries;
  for (const std::string &entry :
       ParseM3u(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    std::string path = ResolvePlaylistEntry(folder, entry);
    if (IsFile(path)) {
      entries.push_back(std::move(path));
    }
  }
  return entries;
}

} // namespace

QtMediaPlayer::QtMediaPlayer(const std::string &media, const Settings &settings)
    : output_(std::make_unique<QAudioOutput>()), player_(std::make_unique<QMediaPlayer>()),
      entries_(MediaEntries(media)), enabled_(settings.enabled) {
  volume_ = static_cast<float>(std::clamp(settings.volume, 0, 100)) / 100.0f;
  muted_ = settings.muted;
  output_->setVolume(volume_);
  output_->setMuted(muted_);
  // Qt's output has no balance; the game only ever asks for the centre. Errors are never shown:
  // a file that does not play is simply silent.
  player_->setAudioOutput(output_.get());
  player_->setLoops(std::max(settings.playCount, 1));
  player_->setPlaybackRate(settings.rate);

  // Qt's signals only mark that something changed; Settle looks at the player once the backend
  // has finished its step (at the end of a track Qt reports stopped before the end of media).
  QMediaPlayer *player = player_.get();
  QObject::connect(player, &QMediaPlayer::playbackStateChanged, player,
                   [this](QMediaPlayer::PlaybackState) { ScheduleSettle(); });
  QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                   [this](QMediaPlayer::MediaStatus) { ScheduleSettle(); });
  // Once the new track has played past its start, the switch is over.
  QObject::connect(player, &QMediaPlayer::positionChanged, player, [this](qint64 position) {
    if (position > 0) {
      switching_ = false;
    }
  });
  QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                   [this](QMediaPlayer::Error error, const QString &) {
                     const QUrl source = player_->source();
                     if (error != QMediaPlayer::NoError && !source.isEmpty()) {
                       failed_.push_back(source.toString().toStdString());
                       ScheduleSettle();
                     }
                   });

  if (!entries_.empty()) {
    Load(0);
    if (settings.autoStart) {
      Play();
    }
  }
}

QtMediaPlayer::~QtMediaPlayer() {
  // No settle or report may reach a player that is going away.
  QObject::disconnect(player_.get(), nullptr, nullptr, nullptr);
  player_.reset();
}

void QtMediaPlayer::Load(std::size_t entry) {
  current_ = entry;
  switching_ = true;
  player_->setSource(UrlOf(entries_.at(entry)));
}

void QtMediaPlayer::Play() {
  if (entries_.empty()) {
    return;
  }
  if (player_->mediaStatus() == QMediaPlayer::EndOfMedia) {
    switching_ = true; // after the end of the track Qt starts it again from its beginning
  }
  player_->play();
  SetState(kPlaying);
}

void QtMediaPlayer::Pause() {
  if (state_ != kPlaying) {
    return;
  }
  player_->pause();
  SetState(kPaused);
}

void QtMediaPlayer::Stop() {
  if (entries_.empty()) {
    return;
  }
  player_->stop();
  if (current_ != 0) {
    Load(0); // a playlist starts again from its first entry
  }
  SetState(kStopped);
}

std::vector<std::string> QtMediaPlayer::Entries() const { return entries_; }

std::int64_t QtMediaPlayer::PositionMs() const { return player_->position(); }

void QtMediaPlayer::SetState(int state) {
  if (state != state_) {
    state_ = state;
    unreported_.push_back(state);
    ScheduleSettle();
  }
}

// Reports go out from the event loop, never from inside a call of the rules, like the events of
// a control.
void QtMediaPlayer::ScheduleSettle() {
  if (settlePending_) {
    return;
  }
  settlePending_ = true;
  QMetaObject::invokeMethod(
      player_.get(), [this] { Settle(); }, Qt::QueuedConnection);
}

void QtMediaPlayer::Settle() {
  settlePending_ = false;
  if (!failed_.empty()) {
    const auto failed = [this](const std::string &entry) {
      const std::string url = UrlOf(entry).toString().toStdString();
      return std::find(failed_.begin(), failed_.end(), url) != failed_.end();
    };
    const bool currentFailed = current_ < entries_.size() && failed(entries_[current_]);
    current_ -= static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(current_), failed));
    std::erase_if(entries_, failed);
    failed_.clear();
    if (currentFailed) {
      if (state_ == kPlaying && current_ < entries_.size()) {
        Load(current_); // the failed entry's successor takes its place
        player_->play();
      } else {
        current_ = 0;
        if (entries_.empty()) {
          player_->setSource(QUrl());
        } else {
          Load(0);
        }
        SetState(kStopped);
      }
    }
  } else if (state_ == kPlaying && player_->mediaStatus() == QMediaPlayer::EndOfMedia &&
             player_->playbackState() == QMediaPlayer::StoppedState) {
    // Switching tracks while the backend still starts the previous one can deliver that one's
    // end at position 0 of the new track: answered once. A track cut short, or one whose length
    // the backend overestimated, has simply ended.
    const bool falseEnd = switching_ && player_->position() == 0;
    switching_ = false;
    if (falseEnd) {
      player_->play();
    } else if (current_ + 1 < entries_.size()) {
      Load(current_ + 1);
      player_->play();
    } else {
      if (current_ != 0) {
        Load(0);
      }
      SetState(kStopped);
    }
  }
  const std::vector<int> reports = std::move(unreported_);
  unreported_.clear();
  for (const int state : reports) {
    if (onPlayStateChange) {
      onPlayStateChange(state);
    }
  }
}

// The playlist streams through Qt's own output: at 0 it is muted there.
void QtMediaPlayer::SetLevel(int percent) {
  const float level = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  output_->setVolume(volume_ * level);
  output_->setMuted(muted_ || level <= 0);
}

std::unique_ptr<MediaPlayer> QtMediaPlayers::CreatePlayer(const MediaPlayer::Settings &settings) {
  const std::string media = SlashPath(files_.ProgramFolder() + "\\" + settings.media);
  if (!IsPlaylistPath(media)) {
    return std::make_unique<QtMemoryPlayer>(media, settings);
  }
  // A list of MP3 files plays to the sound server through a stream with a long buffer, where
  // there is one.
  if (auto streamed = QtStreamedPlaylist::Open(MediaEntries(media), settings)) {
    return streamed;
  }
  return std::make_unique<QtMediaPlayer>(media, settings);
}

} // namespace brakmoor::qt
