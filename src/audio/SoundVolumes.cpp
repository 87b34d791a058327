/*
 * Picks each sound's volume from its path and forwards the play, setting the output's volume only
 * when it differs from applied_.
 */
#include "audio/SoundVolumes.h"

namespace brakmoor {

bool SoundVolumes::IsVoice(const std::string &path) {
  return path.find("\\sound\\conversation\\") != std::string::npos ||
         path.find("\\sound\\calls\\") != std::string::npos;
}

void SoundVolumes::PlayAsync(const std::string &path) {
  const bool voice = IsVoice(path);
  const int volume = VolumeFor(voice);
  // Leaving before playingVoice_ changes keeps it describing the last sound really sent.
  if (volume <= 0) {
    return;
  }
  if (volume != applied_) {
    output_.SetVolume(volume);
    applied_ = volume;
  }
  playingVoice_ = voice;
  output_.PlayAsync(path);
}

void SoundVolumes::SetVolumes(int effectsPercent, int voicePercent) {
  effects_ = effectsPercent;
  voice_ = voicePercent;
  // After a voice, moving only effects from 100 to 40 sends nothing until an effect plays.
  const int now = VolumeFor(playingVoice_);
  if (now != applied_) {
    output_.SetVolume(now);
    applied_ = now;
  }
}

} // namespace brakmoor
