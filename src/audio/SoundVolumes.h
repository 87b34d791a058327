#pragma once

#include "platform/Services.h"

#include <string>

namespace brakmoor {

// The sound output at the player's volumes: the radio's voices (the chatter's conversation and
// the level-up call) at the voice volume, every other sound at the effects volume. A sound whose
// volume is 0 is not played at all and cuts nothing off, so a silent output's stream stays idle.
// At full volume nothing is asked of the output beyond the play itself.
class SoundVolumes : public SoundOutput {
public:
  explicit SoundVolumes(SoundOutput &output) : output_(output) {}

  void PlayAsync(const std::string &path) override;
  void Preload(const std::string &path) override { output_.Preload(path); }

  // Applied at once to the sound still playing.
  void SetVolumes(int effectsPercent, int voicePercent);
  int EffectsVolume() const { return effects_; }
  int VoiceVolume() const { return voice_; }

  // Whether a sound file is one of the radio's voices.
  static bool IsVoice(const std::string &path);

private:
  int VolumeFor(bool voice) const { return voice ? voice_ : effects_; }

  SoundOutput &output_;
  int effects_ = 100;
  int voice_ = 100;
  int applied_ = 100;         // the volume the output has now
  bool playingVoice_ = false; // what the last play was
};

} // namespace brakmoor
