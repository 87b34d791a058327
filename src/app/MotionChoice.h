#pragma once

#include <string>
#include <vector>

namespace brakmoor {

class SettingsStore;

// The per-user choice of the stepped picture (kSettingsClassicMotionKey, beside the saved nick):
// "1" draws only the tick's own places, 20 pictures a second; anything else (or no value) draws
// smooth motion.
inline constexpr char kClassicMotionOption[] = "--classic-motion";

// Whether this run draws classic motion: the command-line option or the settings key asks for it.
bool UseClassicMotion(SettingsStore &settings, const std::vector<std::string> &arguments);

} // namespace brakmoor
