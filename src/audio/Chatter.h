#pragma once

#include "common/Int16.h"
#include "data/DataFormat.h"

#include <cstdint>
#include <vector>

namespace brakmoor {

class Files;
class Random;
class Sound;

// The voice chatter: five-line radio conversations. Step s offers Choices(s) lines (sound ids
// s*10+1 ..); the data file's rules forbid whole openings (a full code p0 + 10*p1 + 100*p2 ...)
// or one line after another (pair code p*10000 + q*1000 + s*100: line p at step s after q).
class Chatter {
public:
  static constexpr int kSteps = format::kChatterSteps;
  // Draws of one line before a rule table that allows no line ends the conversation.
  static constexpr int kMaxDraws = 1000;
  // Rules kept from the data file; the rule table is indexed 1..N with a 16-bit N.
  static constexpr std::int32_t kMaxRules = format::kMaxCount;

  // header: the data file's header as the title read it; its rules are read at every game start.
  Chatter(const HeaderRec &header, Files &files, Random &random, Sound &sound)
      : header_(header), files_(files), random_(random), sound_(sound) {}

  // At every game start: the number of lines of each step, then the rules.
  void InitChatter();
  void LoadChatterRules();
  // Starts a conversation unless one is running.
  void StartChatter();
  // Draws and plays the next line; called by the tick every 11 ticks while Active.
  void NextChatterLine();
  bool ChatterAllowed(std::int32_t code, std::int32_t pair) const;

  bool Active = false;
  Int16 Step = 0;
  Table<Int16, kSteps + 1> Choices; // element kSteps is never used
  Int16 LastPick = 0;
  std::int32_t Code = 0;
  std::vector<std::int32_t> ChatterRules;

private:
  const HeaderRec &header_;
  Files &files_;
  Random &random_;
  Sound &sound_;
};

} // namespace brakmoor
