#pragma once

namespace brakmoor {

class Program;

// The voice chatter: five-line radio conversations under the data file's rules.
class Chatter {
public:
  explicit Chatter(Program &program) : program_(program) {}
  void InitChatter();

private:
  [[maybe_unused]] Program &program_;
};

} // namespace brakmoor
