#pragma once

#include "platform/Services.h"

namespace brakmoor::qt {

// Media players on Qt Multimedia.
class QtMediaPlayers : public MediaPlayerFactory {
public:
  explicit QtMediaPlayers(Files &files) : files_(files) {}
  std::unique_ptr<MediaPlayer> CreatePlayer(const MediaPlayer::Settings &settings) override;

private:
  [[maybe_unused]] Files &files_;
};

} // namespace brakmoor::qt
