#pragma once

#include <memory>

#include "platform/Timer.h"

namespace brakmoor {

class MediaPlayer;
class MediaPlayerFactory;
class Sound;

// Control of the two music players: the title player and the game player. Music is its own
// output: it never passes through the sound gate.
class Music {
public:
  static constexpr char kTitleMedia[] = "music\\m.mp3";
  static constexpr char kGameMedia[] = "music\\game.m3u";
  // The title is shown first; its player (and with it the media stack) comes up this much later,
  // once the window is on the screen, and the sound effects are read ahead then too.
  static constexpr int kTitleStartDelayMs = 100;

  // The sound effects are read ahead once the title player is up.
  Music(MediaPlayerFactory &players, TimerFactory &timers, Sound &sound);
  ~Music();

  // The title window was made: a moment later its player loads the title track and starts by
  // itself (paused at once if the title was hidden in between).
  void TitleCreated();
  // The game window was made: its player loads the game playlist and starts by itself.
  void GameWindowCreated();
  void TitleHide();
  void TitleShow();
  void GameStop();
  void GamePlay();
  // The player's music volume, 0 to 100 %, for both players at once and those made later.
  void SetVolume(int percent);

private:
  std::unique_ptr<MediaPlayer> CreatePlayer(const char *media);

  void MakeTitlePlayer();

  MediaPlayerFactory &players_;
  TimerFactory &timers_;
  Sound &sound_;
  std::unique_ptr<Timer> titleStart_;
  bool titleHidden_ = false;
  std::unique_ptr<MediaPlayer> titlePlayer_;
  std::unique_ptr<MediaPlayer> gamePlayer_;
  int volume_ = 100;
};

} // namespace brakmoor
