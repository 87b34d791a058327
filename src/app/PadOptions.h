#pragma once

#include "game/PlayerDevices.h"

#include <string>
#include <vector>

namespace brakmoor {

class SettingsStore;

// The pads' choices, kept per user (Player1Device, Player2Device, Rumble) and each with its
// command-line twin for this run: --player1=keyboard|mouse|pad1|pad2, --player2=..., --no-rumble.
inline constexpr char kPlayer1Option[] = "--player1=";
inline constexpr char kPlayer2Option[] = "--player2=";
inline constexpr char kNoRumbleOption[] = "--no-rumble";

struct PadOptions {
  DeviceChoice devices;
  bool rumble = true;
};

// The stored choices, with the command line's over them. A stored or given device that is no
// device name, or a choice that names one device for both players, leaves the default.
PadOptions ReadPadOptions(SettingsStore &settings, const std::vector<std::string> &arguments);

// The device a stored value names, or the fallback when it names none.
Device StoredDevice(SettingsStore &settings, const char *key, Device fallback);

} // namespace brakmoor
