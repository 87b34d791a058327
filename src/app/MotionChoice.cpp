#include "app/MotionChoice.h"

#include "app/GameSettings.h"

namespace brakmoor {

// As the program reads it: the stored setting, then the command line on top.
bool UseClassicMotion(SettingsStore &settings, const std::vector<std::string> &arguments) {
  std::vector<std::string> notes;
  GameSettings chosen = ReadSettings(settings, notes);
  ApplyOptions(chosen, arguments, notes);
  return chosen.classicMotion;
}

} // namespace brakmoor
