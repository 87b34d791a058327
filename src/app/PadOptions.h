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

// The stored choices as the settings panel shows them, with a line for each stored value that
// could not be used (and so gave way to its default).
struct StoredPadOptions {
  PadOptions options;
  std::vector<std::string> problems;
};
StoredPadOptions ReadStoredPadOptions(SettingsStore &settings);
void StorePadOptions(SettingsStore &settings, const PadOptions &options);

// Player k (0 or 1) takes the device; a device the other player had goes to it in exchange, so
// that no device plays both ships.
DeviceChoice Choose(DeviceChoice choice, int k, Device device);

// What the panel says of a pad: "Pad 1: <name>, player 2" (at two players on one computer), or
// "Pad 1: none".
std::string PadLine(int slot, const std::string &name, const DeviceChoice &choice,
                    bool pad2Present);
// What it says of a joystick SDL has no mapping for.
std::string UnrecognisedLine(const std::string &name, const std::string &mappingFile);

} // namespace brakmoor
