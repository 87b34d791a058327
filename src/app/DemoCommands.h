#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace brakmoor {

class DemoStore;
class Program;

// The demo options of the command line: --record FILE, --play FILE, --verify FILE.
struct DemoOptions {
  std::string record;
  std::string play;
  std::string verify;
  std::string error; // an option without its file
};
DemoOptions ParseDemoOptions(const std::vector<std::string> &arguments);

// --verify: plays the demo without a window on the arcade.dat of the program's folder and prints
// its summary and verdict. 0 when it was played, 1 when it was refused or could not be read.
int RunVerify(const std::string &path, const std::string &programFolder, std::ostream &out,
              std::ostream &err);

// --play: starts the demo's playback in the game window; empty when it plays, else why not.
std::string StartPlay(Program &program, DemoStore &store, const std::string &path);

} // namespace brakmoor
