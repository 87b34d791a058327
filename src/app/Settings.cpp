/*
 * Holds the settings of the run and passes each change on to the music, the sounds, the frame
 * pacer, the keyboard and the windows. Load fills them once from the store and the command line;
 * after that each setter changes the held value, writes it to the store and applies it. Values
 * from the command line are applied without being stored by Load. The callbacks for keys and
 * window mode may be unset, in which case that step is skipped, so they have to be wired before
 * Load for the loaded values to reach them.
 */
#include "app/Settings.h"

#include "audio/Music.h"
#include "audio/SoundVolumes.h"
#include "common/SettingsKeys.h"
#include "platform/FramePacer.h"
#include "platform/Services.h"

namespace brakmoor {

namespace {
// What the volume sliders play: one of the game's effects and one radio voice.
constexpr char kEffectsSample[] = "\\sound\\argh1.wav";
constexpr char kVoiceSample[] = "\\sound\\conversation\\1-1.wav";
} // namespace

Settings::Settings(SettingsStore &store, Files &files, SoundVolumes &sounds, Music &music,
                   FramePacer &motion)
    : store_(store), files_(files), sounds_(sounds), music_(music), motion_(motion) {}

void Settings::Load(const std::vector<std::string> &arguments) {
  // The notes are cleared first because both calls below are handed the same list. The options
  // come second so that they win over the store.
  notes_.clear();
  current_ = ReadSettings(store_, notes_);
  ApplyOptions(current_, arguments, notes_);
  ApplyVolumes();
  ApplyKeys();
  motion_.SetSmooth(!current_.classicMotion);
  ApplyWindowMode();
}

void Settings::Show() {
  if (window_ == nullptr) {
    if (!loadWindow) {
      return;
    }
    // Only the address is kept, so the loaded window must outlive its use here; later showings
    // reuse it.
    window_ = &loadWindow();
  }
  window_->Show();
}

void Settings::CloseClicked() {
  if (enableTitle) {
    enableTitle();
  }
  if (window_ != nullptr) {
    window_->Hide();
  }
}

void Settings::Store(const char *key, const std::string &value) {
  store_.Set(kSettingsApp, kSettingsSection, key, value);
}

// The three volumes are sent together, so a change to one also sends the other two again at their
// held values.
void Settings::ApplyVolumes() {
  music_.SetVolume(current_.musicVolume);
  sounds_.SetVolumes(current_.effectsVolume, current_.voiceVolume);
}

void Settings::ApplyKeys() {
  if (applyKeys) {
    applyKeys(current_.keys);
  }
}

void Settings::ApplyWindowMode() {
  if (applyWindowMode) {
    applyWindowMode(current_.windowed, current_.windowWidth, current_.windowHeight);
  }
}

void Settings::SetMusicVolume(int percent) {
  // The number is checked as text, by the parser for volumes. A refused value returns before the
  // held setting, the store or the output is touched.
  if (!ParseVolume(std::to_string(percent))) {
    return;
  }
  current_.musicVolume = percent;
  Store(kSettingsMusicVolumeKey, std::to_string(percent));
  ApplyVolumes();
}

void Settings::SetEffectsVolume(int percent) {
  if (!ParseVolume(std::to_string(percent))) {
    return;
  }
  current_.effectsVolume = percent;
  Store(kSettingsEffectsVolumeKey, std::to_string(percent));
  ApplyVolumes();
}

void Settings::SetVoiceVolume(int percent) {
  if (!ParseVolume(std::to_string(percent))) {
    return;
  }
  current_.voiceVolume = percent;
  Store(kSettingsVoiceVolumeKey, std::to_string(percent));
  ApplyVolumes();
}

void Settings::PreviewEffects() { sounds_.PlayAsync(files_.ProgramFolder() + kEffectsSample); }
void Settings::PreviewVoice() { sounds_.PlayAsync(files_.ProgramFolder() + kVoiceSample); }

void Settings::SetWindowed(bool windowed) {
  current_.windowed = windowed;
  Store(kSettingsWindowedKey, windowed ? "1" : "0");
  ApplyWindowMode();
}

bool Settings::SetWindowSize(int width, int height) {
  // The same text is checked and then stored, so a size that ParseWindowSize refuses never gets
  // into the store from here. On refusal the old size stays in force.
  const std::string text = WindowSizeText(width, height);
  if (!ParseWindowSize(text)) {
    return false;
  }
  current_.windowWidth = width;
  current_.windowHeight = height;
  Store(kSettingsWindowSizeKey, text);
  ApplyWindowMode();
  return true;
}

KeyBindings::BindResult Settings::BindKey(KeyAction action, const std::string &key,
                                          KeyAction *taken) {
  const KeyBindings::BindResult result = current_.keys.Bind(action, key, taken);
  // Any result but Bound leaves the store and the keyboard alone; the caller learns the reason
  // from the result and from taken.
  if (result == KeyBindings::BindResult::Bound) {
    Store(KeySettingName(action), key);
    ApplyKeys();
  }
  return result;
}

void Settings::ResetKeys() {
  current_.keys = KeyBindings::Defaults();
  // Each default is written out over the player's stored key. The loop relies on the actions being
  // numbered from 0 without gaps, and the keyboard gets the whole set once, after it.
  for (int a = 0; a < kKeyActionCount; ++a) {
    const auto action = static_cast<KeyAction>(a);
    Store(KeySettingName(action), current_.keys.KeyOf(action));
  }
  ApplyKeys();
}

void Settings::SetClassicMotion(bool classic) {
  current_.classicMotion = classic;
  Store(kSettingsClassicMotionKey, classic ? "1" : "0");
  // The setting and the pacer have opposite senses: classic motion on means smooth motion off.
  motion_.SetSmooth(!classic);
}

} // namespace brakmoor
