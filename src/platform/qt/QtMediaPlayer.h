#pragma once

#include "platform/Services.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAudioOutput;
class QMediaPlayer;

namespace brakmoor::qt {

// A media player on Qt Multimedia. Its media is one file or an M3U playlist whose entries play
// in order, once, as one piece: the player reports playing when it starts, and stopped only
// after the last entry. Missing entries are left out when the player is made; an entry that
// fails to play is dropped. With nothing to play the player does nothing and reports nothing.
class QtMediaPlayer : public MediaPlayer {
public:
  // media: the file's full path with '/' separators.
  QtMediaPlayer(const std::string &media, const Settings &settings);
  ~QtMediaPlayer() override;
  QtMediaPlayer(const QtMediaPlayer &) = delete;
  QtMediaPlayer &operator=(const QtMediaPlayer &) = delete;

  void Play() override;
  void Pause() override;
  void Stop() override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  void SetLevel(int percent) override;

  // For tests and diagnostics: the playable entries, the one loaded now, its position.
  std::vector<std::string> Entries() const;
  bool IsEnabled() const { return enabled_; }
  std::size_t CurrentEntry() const { return current_; }
  std::int64_t PositionMs() const;

private:
  void Load(std::size_t entry);
  void SetState(int state);
  void ScheduleSettle();
  void Settle();

  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
  std::vector<std::string> entries_;
  std::vector<std::string> failed_; // URLs of entries that failed, dropped at the next settle
  std::size_t current_ = 0;
  int state_ = kStopped;
  // While a track switch is under way the backend can report the previous track's end at
  // position 0 of the new one; that one report is answered by playing on. Any other end is an
  // end: a track is never started over by the player itself.
  bool switching_ = false;
  std::vector<int> unreported_; // state changes not yet passed to onPlayStateChange
  bool settlePending_ = false;
  bool enabled_ = true; // the control's own setting; it does not gate playing
  float volume_ = 0.5f; // the settings' volume
  bool muted_ = false;  // the settings' own muting
};

// Media players on Qt Multimedia; media paths are taken from the program's folder. A single file
// (the title's track, played over and over) is decoded once and played from memory; a playlist
// streams its entries.
class QtMediaPlayers : public MediaPlayerFactory {
public:
  explicit QtMediaPlayers(Files &files) : files_(files) {}
  std::unique_ptr<MediaPlayer> CreatePlayer(const MediaPlayer::Settings &settings) override;

private:
  Files &files_;
};

} // namespace brakmoor::qt
