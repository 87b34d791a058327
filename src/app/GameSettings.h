#pragma once

#include "platform/KeyBindings.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brakmoor {

class SettingsStore;

// The player's settings as one run uses them: read from the per-user store, then the command
// line's options on top (for that run only).
struct GameSettings {
  static constexpr int kFullVolume = 100;
  static constexpr int kDefaultWindowWidth = 1024;
  static constexpr int kDefaultWindowHeight = 768;
  static constexpr int kMinWindowWidth = 320;
  static constexpr int kMinWindowHeight = 240;
  static constexpr int kMaxWindowSide = 8192;

  int musicVolume = kFullVolume; // percent, 0 to 100
  int effectsVolume = kFullVolume;
  int voiceVolume = kFullVolume;
  bool windowed = false;                 // full screen unless set
  int windowWidth = kDefaultWindowWidth; // pixels, the window's inside
  int windowHeight = kDefaultWindowHeight;
  KeyBindings keys = KeyBindings::Defaults();
  bool classicMotion = false;

  bool operator==(const GameSettings &other) const = default;
};

// A volume as stored or given: a whole number 0 to 100.
std::optional<int> ParseVolume(const std::string &text);
// A window size as stored or given: "<width>x<height>" in pixels, within the limits above.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string &text);
std::string WindowSizeText(int width, int height);

// Every setting from the store. A value that is out of range or unreadable gives the setting's
// default, and a line for the settings window says so; an unset one gives the default quietly.
// Keys that would serve two actions give the default keys, also said.
GameSettings ReadSettings(SettingsStore &store, std::vector<std::string> &notes);

// Applies the command line's options: --windowed[=WxH], --full-screen, --volume-music=N,
// --volume-effects=N, --volume-voice=N, --classic-motion, --smooth-motion and --key-left=KEY
// (and -right, -up, -down, -fire, -pause, -end). An option with a bad value, or keys that would
// serve two actions, leave the setting as it was and add a line to errors. Arguments that are no
// option of these (the program's name) are passed over.
void ApplyOptions(GameSettings &settings, const std::vector<std::string> &arguments,
                  std::vector<std::string> &errors);

// The command line's help on these options, one line each.
std::vector<std::string> OptionsHelp();

} // namespace brakmoor
