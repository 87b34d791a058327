#include "app/PadOptions.h"

#include "common/SettingsKeys.h"
#include "platform/Services.h"

#include <string_view>

namespace brakmoor {

namespace {
// The last value given to an option of the form "--name=value", if any.
const std::string *OptionValue(const std::vector<std::string> &arguments, std::string_view option) {
  const std::string *value = nullptr;
  for (const std::string &argument : arguments) {
    if (argument.size() >= option.size() &&
        std::string_view(argument).substr(0, option.size()) == option) {
      value = &argument;
    }
  }
  return value;
}

Device GivenDevice(const std::vector<std::string> &arguments, std::string_view option,
                   Device fallback) {
  const std::string *argument = OptionValue(arguments, option);
  if (argument == nullptr) {
    return fallback;
  }
  return ParseDevice(std::string_view(*argument).substr(option.size())).value_or(fallback);
}
} // namespace

Device StoredDevice(SettingsStore &settings, const char *key, Device fallback) {
  return ParseDevice(settings.Get(kSettingsApp, kSettingsSection, key, "")).value_or(fallback);
}

PadOptions ReadPadOptions(SettingsStore &settings, const std::vector<std::string> &arguments) {
  const DeviceChoice defaults;
  DeviceChoice stored{StoredDevice(settings, kSettingsPlayer1DeviceKey, defaults.player1),
                      StoredDevice(settings, kSettingsPlayer2DeviceKey, defaults.player2)};
  stored = ValidChoice(stored);
  PadOptions options;
  options.devices = ValidChoice({GivenDevice(arguments, kPlayer1Option, stored.player1),
                                 GivenDevice(arguments, kPlayer2Option, stored.player2)});
  bool noRumble = settings.Get(kSettingsApp, kSettingsSection, kSettingsRumbleKey, "1") == "0";
  for (const std::string &argument : arguments) {
    noRumble = noRumble || argument == kNoRumbleOption;
  }
  options.rumble = !noRumble;
  return options;
}

} // namespace brakmoor
