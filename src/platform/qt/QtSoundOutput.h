#pragma once

#include "platform/Services.h"

#include <memory>
#include <string>

namespace brakmoor::qt {

// Sound output: WAV files are read and decoded once (on Preload or the first play) and kept; a
// play writes the decoded samples to a short-latency stream of the sound server, or, where there
// is no sound server, hands them to a Qt Multimedia audio sink. Without an audio device, or for a
// missing or unplayable file, nothing is heard and nothing waits.
class QtSoundOutput : public SoundOutput {
public:
  QtSoundOutput();
  ~QtSoundOutput() override;
  void PlayAsync(const std::string &path) override;
  void Preload(const std::string &path) override;
  void SetVolume(int percent) override;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace brakmoor::qt
