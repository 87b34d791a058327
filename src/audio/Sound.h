#pragma once

namespace brakmoor {

class Program;

// The sound table and the busy gate of the game sounds.
class Sound {
public:
  explicit Sound(Program &program) : program_(program) {}
  void LoadSoundTable();

private:
  [[maybe_unused]] Program &program_;
};

} // namespace brakmoor
