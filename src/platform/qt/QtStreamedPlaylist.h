#pragma once

#include "platform/Services.h"
#include "platform/qt/StateReports.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brakmoor::pulse {
class PcmStream;
}
namespace brakmoor::mpeg {
class Mp3File;
}

namespace brakmoor::qt {

// A playlist of MP3 files played to the sound server through a track's stream (see PcmStream): a
// two-second buffer that the sound library's thread tops up twice a second, each entry decoded a
// piece at a time as the server asks. The media backend's own stream, refilled every 10 ms, keeps
// the server waking all through a game. The entries play in order, once, as one piece: the player
// reports playing when asked to play, and stopped only after the last entry (or when stopped);
// Stop goes back to the first entry, Pause holds the place. An entry that cannot be decoded, or
// whose format the server does not take, is left out when its turn comes.
class QtStreamedPlaylist : public MediaPlayer {
public:
  // The player for these entries (full paths with '/' separators), when each of them is an MP3
  // file and the server takes the first one's stream; nullptr otherwise.
  static std::unique_ptr<QtStreamedPlaylist> Open(const std::vector<std::string> &entries,
                                                  const Settings &settings);
  ~QtStreamedPlaylist() override;
  QtStreamedPlaylist(const QtStreamedPlaylist &) = delete;
  QtStreamedPlaylist &operator=(const QtStreamedPlaylist &) = delete;

  void Play() override;
  void Pause() override;
  void Stop() override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  // The player's music volume, applied by the server to the stream; 0 holds the stream still.
  void SetLevel(int percent) override;

  // For tests and diagnostics: the entries, the one playing now, its place.
  const std::vector<std::string> &Entries() const { return entries_; }
  std::size_t CurrentEntry() const { return current_; }
  std::int64_t PositionMs() const;

private:
  QtStreamedPlaylist(std::vector<std::string> entries, const Settings &settings);
  bool Load(std::size_t entry);
  bool StartFrom(std::size_t entry);
  void EntryEnded(std::uint64_t serial, std::uint64_t generation);
  void SetState(int state);

  std::vector<std::string> entries_;
  std::size_t current_ = 0;
  std::size_t loaded_ = static_cast<std::size_t>(-1); // the entry in mp3_ and stream_
  float volume_ = 0.5f;                               // the stored settings' volume, in the samples
  float level_ = 1.0f;                                // SetLevel's share, applied by the stream
  int state_ = kStopped;
  bool enabled_ = true;
  QObject events_; // the stream's ends and the reports are delivered through the event loop
  StateReports reports_{*this, events_};
  std::unique_ptr<mpeg::Mp3File> mp3_;
  std::int64_t bytesPerSecond_ = 0;
  std::uint64_t streams_ = 0; // counts the streams made: an end of an older one is stale
  std::unique_ptr<pulse::PcmStream> stream_; // after mp3_, which it reads: destroyed first
};

} // namespace brakmoor::qt
