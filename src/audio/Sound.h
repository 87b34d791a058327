#pragma once

#include "common/Int16.h"

#include <functional>
#include <string>

namespace brakmoor {

class Files;
class SoundOutput;

// The game's own sounds by their ids in the table (1 to 45 are the chatter's conversation lines).
namespace sound_id {
inline constexpr int kArgh1 = 52; // the three death cries
inline constexpr int kArgh2 = 53;
inline constexpr int kArgh3 = 54;
inline constexpr int kEverSeenLevel2 = 55;
inline constexpr int kGotThem = 56;
inline constexpr int kShootThem = 57;
inline constexpr int kDie = 58;
inline constexpr int kSaveUs = 59;
inline constexpr int kYouAreAllDeadMeat = 60;
inline constexpr int kDoYouLikeTheLensFlare = 61;
inline constexpr int kIHaveAWifeAndChildren = 62;
} // namespace sound_id

// One slot of the sound table: a full path and the sound's length. An empty path plays nothing.
struct SoundRec {
  std::string Path;
  double DurationMs = 0;
};

// The sound table and the busy gate of the game sounds: while one sound is still playing, no
// other may start, and the radio chatter holds back the unforced sounds.
class Sound {
public:
  static constexpr int kFirstId = 1;
  static constexpr int kLastId = 62;

  Sound(Files &files, SoundOutput &output) : files_(files), output_(output) {}

  // Whether a radio conversation is under way: while one is, unforced sounds wait. Wired by the
  // program object to the chatter; unset, nobody talks.
  std::function<bool()> voiceTalking;

  // Fills the table's entries with the program folder's sound files and preloads them.
  void LoadSoundTable();
  // Reads every sound file ahead of its first play, so that the first play starts at once.
  void PreloadSounds();

  // Plays sound `id` unless the gate is shut: -1 when the request passed the gate (even for an
  // empty slot or a missing file), 0 when refused. An id outside 1..62 is a StepFailure.
  Int16 PlaySoundId(Int16 id, bool force);

  // Indexed 1..62; slot 0 is never used.
  Table<SoundRec, kLastId + 1> SoundTable;
  // Milliseconds the current sound still plays; the game tick counts it down.
  Int16 SoundBusyMs = 0;

private:
  Files &files_;
  SoundOutput &output_;
};

} // namespace brakmoor
