/*
 * Converts the players' device choices and the rumble flag between the settings store, the command
 * line and the panel's text. ReadPadOptions gives the choices for a run, with the command line
 * laid over the store, while ReadStoredPadOptions reads the store alone and collects a message for
 * each value it had to replace. Both pass the pair of devices through ValidChoice, because two
 * values that are fine singly can still name one device for both players. Choose keeps the same
 * rule by exchanging devices when the panel changes one.
 */
#include "app/PadOptions.h"

#include "common/SettingsKeys.h"
#include "platform/Services.h"

#include <string_view>

namespace brakmoor {

namespace {
// The last value given to an option of the form "--name=value", if any.
const std::string *OptionValue(const std::vector<std::string> &arguments, std::string_view option) {
  // Points into the arguments, so it is good only as long as they are. A later option overwrites
  // an earlier one: "--player1=pad1 --player1=mouse" gives mouse.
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
  // Only the last option counts even when its value is no device: after "--player1=pad1
  // --player1=xyz" the fallback is used, not pad1.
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
  // A clash within the store is settled here, before the stored devices serve as fallbacks. The
  // second ValidChoice below is still needed, since one option can clash with the other player's
  // stored device, as --player2=pad1 does when player 1 has pad1 stored.
  stored = ValidChoice(stored);
  PadOptions options;
  options.devices = ValidChoice({GivenDevice(arguments, kPlayer1Option, stored.player1),
                                 GivenDevice(arguments, kPlayer2Option, stored.player2)});
  // A missing value counts as "1", and only an exact "0" turns rumble off. The command line can
  // turn it off for the run but has no option to turn it on.
  bool noRumble = settings.Get(kSettingsApp, kSettingsSection, kSettingsRumbleKey, "1") == "0";
  for (const std::string &argument : arguments) {
    noRumble = noRumble || argument == kNoRumbleOption;
  }
  options.rumble = !noRumble;
  return options;
}

StoredPadOptions ReadStoredPadOptions(SettingsStore &settings) {
  StoredPadOptions out;
  const DeviceChoice defaults;
  // An empty value means nothing is stored and takes the fallback silently; only text that names
  // no device is reported.
  const auto device = [&](const char *key, Device fallback) {
    const std::string value = settings.Get(kSettingsApp, kSettingsSection, key, "");
    const std::optional<Device> d = ParseDevice(value);
    if (!value.empty() && !d) {
      out.problems.push_back(std::string(key) + " \"" + value +
                             "\" is no device: " + DeviceName(fallback) + " is used");
    }
    return d.value_or(fallback);
  };
  // A braced list is evaluated left to right, so player 1's problem is listed before player 2's.
  DeviceChoice stored{device(kSettingsPlayer1DeviceKey, defaults.player1),
                      device(kSettingsPlayer2DeviceKey, defaults.player2)};
  // A pair that ValidChoice changes is one it rejected. The comparison comes after the fallbacks
  // are filled in, so a default standing in for a bad value can take part in the clash.
  if (ValidChoice(stored) != stored) {
    out.problems.push_back(std::string("both players had ") + DeviceName(stored.player1) +
                           ": the keyboard and the mouse are used");
  }
  out.options.devices = ValidChoice(stored);
  // The default is empty here rather than "1", so that a missing value passes without a message.
  // Anything but "0" leaves rumble on.
  const std::string rumble = settings.Get(kSettingsApp, kSettingsSection, kSettingsRumbleKey, "");
  if (!rumble.empty() && rumble != "0" && rumble != "1") {
    out.problems.push_back(std::string(kSettingsRumbleKey) + " \"" + rumble +
                           "\" is neither 0 nor 1: rumble is on");
  }
  out.options.rumble = rumble != "0";
  return out;
}

// Both devices are written each time, because one call to Choose can change both.
void StorePadOptions(SettingsStore &settings, const PadOptions &options) {
  settings.Set(kSettingsApp, kSettingsSection, kSettingsPlayer1DeviceKey,
               DeviceName(options.devices.player1));
  settings.Set(kSettingsApp, kSettingsSection, kSettingsPlayer2DeviceKey,
               DeviceName(options.devices.player2));
  settings.Set(kSettingsApp, kSettingsSection, kSettingsRumbleKey, options.rumble ? "1" : "0");
}

// Works on its own copy of the pair and returns it. With player 1 on the keyboard and player 2 on
// the mouse, giving the mouse to player 1 moves player 2 to the keyboard. Choosing the device a
// player already has changes nothing.
DeviceChoice Choose(DeviceChoice choice, int k, Device device) {
  Device &mine = k == 0 ? choice.player1 : choice.player2;
  Device &theirs = k == 0 ? choice.player2 : choice.player1;
  if (theirs == device) {
    theirs = mine;
  }
  mine = device;
  return choice;
}

std::string PadLine(int slot, const std::string &name, const DeviceChoice &choice,
                    bool pad2Present) {
  std::string line = "Pad " + std::to_string(slot + 1) + ": ";
  if (name.empty()) {
    return line + "none";
  }
  // Slots and ships count from 0 and the text from 1: slot 0 flying ship 1 reads "Pad 1: <name>,
  // player 2". A negative ship means that the pad steers none.
  const int ship = ShipOf(slot == 0 ? Device::Pad1 : Device::Pad2, choice, true, pad2Present);
  return line + name + (ship < 0 ? ", no ship" : ", player " + std::to_string(ship + 1));
}

std::string UnrecognisedLine(const std::string &name, const std::string &mappingFile) {
  return (name.empty() ? std::string("A joystick") : name) +
         ": not recognised: add its mapping to " + mappingFile;
}

} // namespace brakmoor
