/*
 * Turns stored texts and command-line arguments into one settings value. Both paths use the same
 * parsers, so a text refused in the store is refused as an option too. Reading starts from the
 * defaults and overwrites them with what parses; options are then applied to that result in the
 * order given, so a later one wins over an earlier one. Keys are gathered for all actions first
 * and bound together at the end, since a clash can only be judged on the complete set.
 */
#include "app/GameSettings.h"

#include "app/MotionChoice.h"
#include "common/SettingsKeys.h"
#include "platform/Services.h"

#include <array>
#include <charconv>

namespace brakmoor {

namespace {

constexpr char kWindowedOption[] = "--windowed";
constexpr char kFullScreenOption[] = "--full-screen";
constexpr char kSmoothMotionOption[] = "--smooth-motion";

// One row ties a volume's stored key and its option to the field they set. The member pointer lets
// reading and option handling loop over the same table, so a volume added here is both read and
// accepted as an option; its help line is separate.
struct VolumeSetting {
  const char *key;
  const char *option;
  const char *name;
  int GameSettings::*field;
};
constexpr std::array<VolumeSetting, 3> kVolumes{{
    {kSettingsMusicVolumeKey, "--volume-music", "music", &GameSettings::musicVolume},
    {kSettingsEffectsVolumeKey, "--volume-effects", "sound effects", &GameSettings::effectsVolume},
    {kSettingsVoiceVolumeKey, "--volume-voice", "voice", &GameSettings::voiceVolume},
}};

// BindAll and KeysOf walk this list, and a KeyAction's numeric value is its index in a KeyList. An
// action left out would keep an empty key name there.
constexpr std::array<KeyAction, kKeyActionCount> kAllActions{
    KeyAction::Left, KeyAction::Right, KeyAction::Up, KeyAction::Down,
    KeyAction::Fire, KeyAction::Pause, KeyAction::End};

// The whole text must be one decimal number that fits an int. from_chars stops at the first
// character it cannot use, so "80%" ends before the end of the text and is refused, as are "", "
// 80", "+80" and an overflowing number. A minus sign is accepted here, which leaves the range to
// the callers.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char *end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end) {
    return std::nullopt;
  }
  return value;
}

std::string Get(SettingsStore &store, const char *key) {
  return store.Get(kSettingsApp, kSettingsSection, key, "");
}

// "<name> = <value>" split at the first "="; the value empty and present false without one.
struct Option {
  std::string name;
  std::string value;
  bool hasValue = false;
};
// Only the first "=" splits: "--key-left=A" gives "--key-left" and "A", while "--windowed=" gives
// an empty value with hasValue true. That flag is what tells "--windowed=" from a bare
// "--windowed".
Option SplitOption(const std::string &argument) {
  const auto eq = argument.find('=');
  if (eq == std::string::npos) {
    return {argument, "", false};
  }
  return {argument.substr(0, eq), argument.substr(eq + 1), true};
}

using KeyList = std::array<std::string, kKeyActionCount>;

KeyList KeysOf(const KeyBindings &bindings) {
  KeyList keys;
  for (const KeyAction action : kAllActions) {
    keys[static_cast<std::size_t>(action)] = bindings.KeyOf(action);
  }
  return keys;
}

// Bindings of these keys, bound through a set of no keys so that two actions that swap their
// keys are no clash; nullopt when two actions would share a key.
std::optional<KeyBindings> BindAll(const KeyList &keys) {
  // Each Bind is checked against the keys bound so far in this fresh set. Swapping Left and Right
  // therefore works, where changing live bindings one by one would meet the key still held by the
  // other action.
  KeyBindings bound;
  for (const KeyAction action : kAllActions) {
    if (bound.Bind(action, keys[static_cast<std::size_t>(action)]) !=
        KeyBindings::BindResult::Bound) {
      return std::nullopt;
    }
  }
  return bound;
}

} // namespace

std::optional<int> ParseVolume(const std::string &text) {
  const std::optional<int> v = ParseInt(text);
  if (!v || *v < 0 || *v > GameSettings::kFullVolume) {
    return std::nullopt;
  }
  return v;
}

// Splits at the first lower-case "x" and wants a whole number on each side: "1024x768" gives 1024
// and 768, but "1024x768x2" fails because "768x2" is no number. Both limits are inclusive, so
// 320x240 and 8192x8192 pass and 319x240 does not.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string &text) {
  const auto x = text.find('x');
  if (x == std::string::npos) {
    return std::nullopt;
  }
  const std::optional<int> w = ParseInt(std::string_view(text).substr(0, x));
  const std::optional<int> h = ParseInt(std::string_view(text).substr(x + 1));
  if (!w || !h || *w < GameSettings::kMinWindowWidth || *h < GameSettings::kMinWindowHeight ||
      *w > GameSettings::kMaxWindowSide || *h > GameSettings::kMaxWindowSide) {
    return std::nullopt;
  }
  return std::pair<int, int>{*w, *h};
}

std::string WindowSizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

GameSettings ReadSettings(SettingsStore &store, std::vector<std::string> &notes) {
  GameSettings s;
  const auto fellBack = [&notes](const char *key, const std::string &value, const std::string &to) {
    notes.push_back("The stored " + std::string(key) + " \"" + value + "\" cannot be used: " + to +
                    " instead.");
  };
  for (const VolumeSetting &v : kVolumes) {
    const std::string text = Get(store, v.key);
    if (text.empty()) {
      continue;
    }
    if (const std::optional<int> volume = ParseVolume(text)) {
      // The field pointer comes from the table row and is applied to s. A refused text leaves the
      // field at its default, which is the 100 % named in the note.
      s.*v.field = *volume;
    } else {
      fellBack(v.key, text, "100 %");
    }
  }

  const std::string windowed = Get(store, kSettingsWindowedKey);
  if (windowed == "1") {
    s.windowed = true;
  } else if (!windowed.empty() && windowed != "0") {
    fellBack(kSettingsWindowedKey, windowed, "full screen");
  }
  const std::string size = Get(store, kSettingsWindowSizeKey);
  // An unset size also fails to parse, so the branch below tests for an empty text to keep that
  // case free of a note. Width and height are taken together or not at all.
  if (const auto wh = ParseWindowSize(size)) {
    s.windowWidth = wh->first;
    s.windowHeight = wh->second;
  } else if (!size.empty()) {
    fellBack(kSettingsWindowSizeKey, size,
             WindowSizeText(GameSettings::kDefaultWindowWidth, GameSettings::kDefaultWindowHeight));
  }

  // Each key on its own; then, should two actions share one, the default keys.
  KeyList wanted = KeysOf(KeyBindings::Defaults());
  for (const KeyAction action : kAllActions) {
    const std::string key = Get(store, KeySettingName(action));
    if (key.empty()) {
      continue;
    }
    // A bad name costs only its own action: wanted still holds that action's default, which the
    // note can therefore quote.
    if (IsKeyName(key)) {
      wanted[static_cast<std::size_t>(action)] = key;
    } else {
      fellBack(KeySettingName(action), key, "the key " + wanted[static_cast<std::size_t>(action)]);
    }
  }
  // The clash check covers stored and default keys alike. If one action is stored with a key that
  // another, unset action has by default, the binding fails and all stored keys are dropped,
  // including those that were fine alone.
  if (const std::optional<KeyBindings> keys = BindAll(wanted)) {
    s.keys = *keys;
  } else {
    notes.push_back("Two stored keys serve the same action: the default keys are used instead.");
  }

  const std::string motion = Get(store, kSettingsClassicMotionKey);
  if (motion == "1") {
    s.classicMotion = true;
  } else if (!motion.empty() && motion != "0") {
    fellBack(kSettingsClassicMotionKey, motion, "smooth motion");
  }
  return s;
}

void ApplyOptions(GameSettings &s, const std::vector<std::string> &arguments,
                  std::vector<std::string> &errors) {
  // Starts from the keys in force, so an option for one action is judged against the current keys
  // of the others. Nothing reaches s.keys until all arguments have been read.
  KeyList keys = KeysOf(s.keys);
  bool keysGiven = false;
  for (const std::string &argument : arguments) {
    const Option o = SplitOption(argument);
    const auto bad = [&errors, &argument](const std::string &why) {
      errors.push_back(argument + ": " + why);
    };
    if (o.name == kWindowedOption) {
      if (o.hasValue) {
        const auto wh = ParseWindowSize(o.value);
        if (!wh) {
          bad("the size is <width>x<height>, from 320x240 to 8192x8192");
          // Leaves before windowed is set, so a bad size changes neither the size nor the mode.
          continue;
        }
        s.windowWidth = wh->first;
        s.windowHeight = wh->second;
      }
      s.windowed = true;
    } else if (o.name == kFullScreenOption && !o.hasValue) {
      s.windowed = false;
    } else if (o.name == kClassicMotionOption && !o.hasValue) {
      s.classicMotion = true;
    } else if (o.name == kSmoothMotionOption && !o.hasValue) {
      s.classicMotion = false;
    }
    for (const VolumeSetting &v : kVolumes) {
      if (o.name != v.option) {
        continue;
      }
      // An option without a value arrives with an empty text, which does not parse, so a bare
      // "--volume-music" is reported as an error.
      if (const std::optional<int> volume = ParseVolume(o.value)) {
        s.*v.field = *volume;
      } else {
        bad("the volume is a whole number from 0 to 100");
      }
    }
    for (const KeyAction action : kAllActions) {
      if (o.name != KeyOptionName(action)) {
        continue;
      }
      if (IsKeyName(o.value)) {
        keys[static_cast<std::size_t>(action)] = o.value;
        keysGiven = true;
      } else {
        bad("no key of that name");
      }
    }
  }
  if (keysGiven) {
    // Binding once after the loop makes the order of key options irrelevant to a swap. On a clash
    // none of the key options takes effect, while volumes and window options already applied stay.
    if (const std::optional<KeyBindings> bound = BindAll(keys)) {
      s.keys = *bound;
    } else {
      errors.push_back("two actions would share one key: the keys stay as they were");
    }
  }
}

std::vector<std::string> OptionsHelp() {
  return {
      "--windowed[=WxH]     play in a window (of W x H pixels)",
      "--full-screen        play full screen",
      "--volume-music=N     music volume, 0 to 100 %",
      "--volume-effects=N   sound effects volume, 0 to 100 %",
      "--volume-voice=N     radio voices volume, 0 to 100 %",
      "--classic-motion     the stepped 20 Hz picture",
      "--smooth-motion      smooth motion",
      "--key-left=KEY       the key that steers left (also --key-right, --key-up, --key-down,",
      "                     --key-fire, --key-pause, --key-end); KEY as Left, Space, Esc, A, F1",
      "--player1=DEVICE     who plays ship 1 at one computer: keyboard, mouse, pad1 or pad2",
      "--player2=DEVICE     likewise ship 2",
      "--no-rumble          no rumble on the pads",
      "--record FILE        record the next game played to FILE",
      "--play FILE          play the demo FILE in the game window",
      "--verify FILE        play the demo FILE without a window, print its summary and end",
  };
}

} // namespace brakmoor
