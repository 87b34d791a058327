#include "audio/Music.h"

#include "audio/Sound.h"
#include "platform/Services.h"

namespace brakmoor {

Music::Music(MediaPlayerFactory &players, TimerFactory &timers, Sound &sound)
    : players_(players), timers_(timers), sound_(sound) {}

Music::~Music() = default;

std::unique_ptr<MediaPlayer> Music::CreatePlayer(const char *media) {
  MediaPlayer::Settings settings;
  settings.media = media;
  settings.autoStart = true;
  settings.playCount = 1;
  settings.volume = 50;
  settings.muted = false;
  settings.rate = 1.0;
  settings.balance = 0;
  settings.enabled = true;
  settings.errorDialogs = false;
  std::unique_ptr<MediaPlayer> player = players_.CreatePlayer(settings);
  if (volume_ != 100) {
    player->SetLevel(volume_);
  }
  return player;
}

void Music::SetVolume(int percent) {
  volume_ = percent;
  for (MediaPlayer *player : {titlePlayer_.get(), gamePlayer_.get()}) {
    if (player != nullptr) {
      player->SetLevel(percent);
    }
  }
}

void Music::TitleCreated() {
  titleStart_ = timers_.CreateTimer();
  titleStart_->SetInterval(kTitleStartDelayMs);
  titleStart_->onTimer = [this] {
    titleStart_->SetEnabled(false);
    MakeTitlePlayer();
    sound_.PreloadSounds();
  };
  titleStart_->SetEnabled(true);
}

void Music::MakeTitlePlayer() {
  titlePlayer_ = CreatePlayer(kTitleMedia);
  // The title track loops: at its end the player stops and is told to play again.
  titlePlayer_->onPlayStateChange = [this](int state) {
    if (state == MediaPlayer::kStopped && titlePlayer_ != nullptr) {
      titlePlayer_->Play();
    }
  };
  if (titleHidden_) {
    TitleHide(); // a game began before the player was made: it waits for the title's return
  }
}

void Music::GameWindowCreated() { gamePlayer_ = CreatePlayer(kGameMedia); }

void Music::TitleHide() {
  titleHidden_ = true;
  if (titlePlayer_ != nullptr) {
    // Never enabled again: the enabled setting does not keep Play from working.
    titlePlayer_->SetEnabled(false);
    titlePlayer_->Pause();
  }
}

void Music::TitleShow() {
  titleHidden_ = false;
  if (titlePlayer_ != nullptr) {
    titlePlayer_->Play(); // resumes where TitleHide paused it
  }
}

void Music::GameStop() {
  if (gamePlayer_ != nullptr) {
    gamePlayer_->Stop();
  }
}

void Music::GamePlay() {
  if (gamePlayer_ != nullptr) {
    gamePlayer_->Play();
  }
}

} // namespace brakmoor
