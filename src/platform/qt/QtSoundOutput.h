#pragma once

#include "platform/Services.h"

namespace brakmoor::qt {

// Sound output on Qt Multimedia.
class QtSoundOutput : public SoundOutput {
public:
  void PlayAsync(const std::string &path) override;
};

} // namespace brakmoor::qt
