#include "app/MotionChoice.h"

#include "common/SettingsKeys.h"
#include "platform/Services.h"

#include <algorithm>

namespace brakmoor {

bool UseClassicMotion(SettingsStore &settings, const std::vector<std::string> &arguments) {
  if (std::find(arguments.begin(), arguments.end(), kClassicMotionOption) != arguments.end()) {
    return true;
  }
  return settings.Get(kSettingsApp, kSettingsSection, kSettingsClassicMotionKey, "") == "1";
}

} // namespace brakmoor
