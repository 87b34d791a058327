#pragma once

#include "platform/Services.h"

#include <memory>
#include <string>

namespace brakmoor::qt {

// Sound output on Qt Multimedia: WAV files are read and decoded once (on Preload or the first
// play) and kept; a play hands the decoded samples to one audio sink. Without an audio device,
// or for a missing or unplayable file, nothing is heard and nothing waits.
class QtSoundOutput : public SoundOutput {
public:
  QtSoundOutput();
  ~QtSoundOutput() override;
  void PlayAsync(const std::string &path) override;
  void Preload(const std::string &path) override;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace brakmoor::qt
