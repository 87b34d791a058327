/*
 * Maps sound ids to files and lengths and plays them through a single gate. LoadSoundTable fills
 * SoundTable with full paths and has to run before PlaySoundId can find a file; a play then sets
 * SoundBusyMs to the sound's length, and further requests are refused while that count is above
 * zero. PreloadSounds only hands the files to the output and leaves the table alone.
 */
#include "audio/Sound.h"

#include "common/Rounding.h"
#include "platform/Services.h"

#include <array>

namespace brakmoor {

namespace {

struct SoundFile {
  int id;
  const char *path; // relative to the program folder
  double durationMs;
};

// Every sound of the game, with its length: the gate stays shut that long after a play.
constexpr std::array<SoundFile, 36> kSoundFiles{{
    {1, "\\sound\\conversation\\1-1.wav", 3562},
    {2, "\\sound\\conversation\\1-2.wav", 2365},
    {3, "\\sound\\conversation\\1-3.wav", 1756},
    {4, "\\sound\\conversation\\1-4.wav", 2664},
    {11, "\\sound\\conversation\\2-1.wav", 2864},
    {12, "\\sound\\conversation\\2-2.wav", 1527},
    {13, "\\sound\\conversation\\2-3.wav", 1411},
    {14, "\\sound\\conversation\\2-4.wav", 1317},
    {15, "\\sound\\conversation\\2-5.wav", 1118},
    {21, "\\sound\\conversation\\3-1.wav", 1726},
    {22, "\\sound\\conversation\\3-2.wav", 1996},
    {23, "\\sound\\conversation\\3-3.wav", 1607},
    {24, "\\sound\\conversation\\3-4.wav", 1666},
    {25, "\\sound\\conversation\\3-5.wav", 1936},
    {31, "\\sound\\conversation\\4-1.wav", 1547},
    {32, "\\sound\\conversation\\4-2.wav", 2145},
    {33, "\\sound\\conversation\\4-3.wav", 2145},
    {34, "\\sound\\conversation\\4-4.wav", 1487},
    {35, "\\sound\\conversation\\4-5.wav", 1148},
    {36, "\\sound\\conversation\\4-6.wav", 1367},
    {41, "\\sound\\conversation\\5-1.wav", 1477},
    {42, "\\sound\\conversation\\5-2.wav", 2165},
    {43, "\\sound\\conversation\\5-3.wav", 3512},
    {44, "\\sound\\conversation\\5-4.wav", 2145},
    {45, "\\sound\\conversation\\5-5.wav", 1467},
    {52, "\\sound\\argh1.wav", 1748},
    {53, "\\sound\\argh2.wav", 989},
    {54, "\\sound\\argh3.wav", 1407},
    {55, "\\sound\\everseenlevel2.wav", 7194},
    {56, "\\sound\\gotthem.wav", 1457},
    {57, "\\sound\\shootthem.wav", 1637},
    {58, "\\sound\\die.wav", 2215},
    {59, "\\sound\\saveus.wav", 2265},
    {60, "\\sound\\youarealldeadmeat.wav", 1930},
    {61, "\\sound\\doyoulikethelensflare.wav", 2944},
    {62, "\\sound\\ihaveawifeandchildren.wav", 2714},
}};

// Checked at compile time because LoadSoundTable uses these ids as indexes into SoundTable without
// a test of its own.
static_assert([] {
  for (const SoundFile &f : kSoundFiles) {
    if (f.id < Sound::kFirstId || f.id > Sound::kLastId) {
      return false;
    }
  }
  return true;
}());

} // namespace

void Sound::LoadSoundTable() {
  const std::string folder = files_.ProgramFolder();
  for (const SoundFile &f : kSoundFiles) {
    SoundRec &rec = SoundTable[f.id];
    rec.Path = folder + f.path;
    rec.DurationMs = f.durationMs;
    output_.Preload(rec.Path);
  }
}

// Builds its paths from the file list, not from SoundTable, so it works before LoadSoundTable has
// run.
void Sound::PreloadSounds() {
  const std::string folder = files_.ProgramFolder();
  for (const SoundFile &f : kSoundFiles) {
    output_.Preload(folder + f.path);
  }
}

// Returns -1 when the request was accepted and 0 when it was refused; Chatter moves to its next
// line only on -1. force skips the voiceTalking test but not the busy gate.
Int16 Sound::PlaySoundId(Int16 id, bool force) {
  if (!force && voiceTalking && voiceTalking()) {
    return 0;
  }
  if (SoundBusyMs > 0) {
    return 0;
  }
  // Slot 0 exists only to keep the table 1-based; it is no sound id.
  if (id < kFirstId || id > kLastId) {
    throw StepFailure("sound id " + std::to_string(id.Get()) + " outside 1.." +
                      std::to_string(kLastId));
  }
  const SoundRec &rec = SoundTable[id];
  if (!rec.Path.empty()) {
    output_.PlayAsync(rec.Path);
  }
  // Set even when the path is empty, so a silent slot still counts as played. Id 1 lasts 3562 ms
  // and id 55, the longest, 7194 ms, both within 16 bits.
  SoundBusyMs = RoundToInt16(rec.DurationMs);
  return -1;
}

} // namespace brakmoor
