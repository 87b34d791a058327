/*
 * Picks the demo options out of the command line, then runs them in one of two ways. Verifying
 * reads the demo and the data file from disk and plays them without the program object, while
 * playing hands the demo's bytes to the running program's desk. Either way a failed read ends the
 * work with a message before any playback starts.
 */
#include "app/DemoCommands.h"

#include "app/DemoVerify.h"
#include "app/Program.h"
#include "platform/native/NativeDemoStore.h"

#include <ostream>

namespace brakmoor {

DemoOptions ParseDemoOptions(const std::vector<std::string> &arguments) {
  DemoOptions options;
  // Argument 0 is the program's own name. The word after an option is taken as it stands, so
  // "--play --verify" names a play file called "--verify".
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string &a = arguments[i];
    std::string *target = a == "--record"   ? &options.record
                          : a == "--play"   ? &options.play
                          : a == "--verify" ? &options.verify
                                            : nullptr;
    if (target == nullptr) {
      continue;
    }
    if (i + 1 >= arguments.size()) {
      options.error = a + " needs the name of a demo file.";
      return options;
    }
    *target = arguments[++i];
  }
  return options;
}

int RunVerify(const std::string &path, const std::string &programFolder, std::ostream &out,
              std::ostream &err) {
  NativeDemoStore files("", nullptr);
  const auto demo = files.Read(path);
  if (!demo) {
    err << "Cannot read the demo file " << path << ".\n";
    return 1;
  }
  const auto data = files.Read(programFolder + "/arcade.dat");
  if (!data) {
    err << "Cannot read " << programFolder << "/arcade.dat.\n";
    return 1;
  }
  const DemoCheck check = VerifyDemo(*demo, *data);
  if (!check.refusal.empty()) {
    err << path << ": " << check.refusal << "\n";
    return 1;
  }
  // A demo that played but differs also returns 0; only the printed text tells the two apart.
  out << check.Text();
  return 0;
}

std::string StartPlay(Program &program, DemoStore &store, const std::string &path) {
  auto demo = store.Read(path);
  if (!demo) {
    return "Cannot read the demo file " + path + ".";
  }
  return program.demos.StartPlayback(std::move(*demo), true);
}

} // namespace brakmoor
