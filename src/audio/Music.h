#pragma once

namespace brakmoor {

class Program;

// Control of the two music players: the title player and the game player.
class Music {
public:
  explicit Music(Program &program) : program_(program) {}
  // The title window was made: its player loads the title track and starts by itself.
  void TitleCreated();
  // The game window was made: its player loads the game playlist and starts by itself.
  void GameWindowCreated();
  void TitleHide();
  void TitleShow();
  void GameStop();
  void GamePlay();

private:
  [[maybe_unused]] Program &program_;
};

} // namespace brakmoor
