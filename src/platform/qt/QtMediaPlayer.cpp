#include "platform/qt/QtMediaPlayer.h"

namespace brakmoor::qt {

namespace {
// Playback joins with the music; until then a player plays nothing.
class SilentPlayer : public MediaPlayer {
public:
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  void SetEnabled(bool) override {}
};
} // namespace

std::unique_ptr<MediaPlayer> QtMediaPlayers::CreatePlayer(const MediaPlayer::Settings &) {
  return std::make_unique<SilentPlayer>();
}

} // namespace brakmoor::qt
