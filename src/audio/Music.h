#pragma once

namespace brakmoor {

class Program;

// Control of the two music players: the title player and the game player.
class Music {
public:
  explicit Music(Program &program) : program_(program) {}
  void TitleHide();
  void TitleShow();
  void GameStop();
  void GamePlay();

private:
  [[maybe_unused]] Program &program_;
};

} // namespace brakmoor
