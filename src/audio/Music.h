#pragma once

#include <memory>

namespace brakmoor {

class MediaPlayer;
class Program;

// Control of the two music players: the title player and the game player. Music is its own
// output: it never passes through the sound gate.
class Music {
public:
  static constexpr char kTitleMedia[] = "music\\m.mp3";
  static constexpr char kGameMedia[] = "music\\game.m3u";

  explicit Music(Program &program);
  ~Music();

  // The title window was made: its player loads the title track and starts by itself.
  void TitleCreated();
  // The game window was made: its player loads the game playlist and starts by itself.
  void GameWindowCreated();
  void TitleHide();
  void TitleShow();
  void GameStop();
  void GamePlay();

private:
  std::unique_ptr<MediaPlayer> CreatePlayer(const char *media);

  Program &program_;
  std::unique_ptr<MediaPlayer> titlePlayer_;
  std::unique_ptr<MediaPlayer> gamePlayer_;
};

} // namespace brakmoor
