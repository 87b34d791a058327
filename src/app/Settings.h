#pragma once

#include "app/GameSettings.h"

#include <functional>
#include <string>
#include <vector>

namespace brakmoor {

class FramePacer;
class Files;
class Music;
class SettingsStore;
class SoundVolumes;
class WindowControl;

inline constexpr char kSettingsCaption[] = "Settings";

// The settings window's rules: the player's settings for this run, each change applied at once
// and kept in the per-user store beside the lobby nick. The Qt window WndSettings hands its
// controls' changes to these.
class Settings {
public:
  Settings(SettingsStore &store, Files &files, SoundVolumes &sounds, Music &music,
           FramePacer &motion);

  // The store's settings with the command line's options on top, applied to the outputs, the
  // keyboard, the picture and the windows. Run once, before the title is shown.
  void Load(const std::vector<std::string> &arguments);
  const GameSettings &Current() const { return current_; }
  // What the window says: stored values that could not be used, and bad options.
  const std::vector<std::string> &Notes() const { return notes_; }

  // Shows the window, loading it on its first showing.
  void Show();
  // "Close" (and Esc, and the frame's close): gives the title back, then hides the window.
  void CloseClicked();

  void SetMusicVolume(int percent);
  void SetEffectsVolume(int percent);
  void SetVoiceVolume(int percent);
  // Plays a sound of the kind at its volume, so that the player hears the setting.
  void PreviewEffects();
  void PreviewVoice();
  void SetWindowed(bool windowed);
  // A size outside the limits of GameSettings is refused (false).
  bool SetWindowSize(int width, int height);
  // A key already serving another action is refused; taken then names that action.
  KeyBindings::BindResult BindKey(KeyAction action, const std::string &key,
                                  KeyAction *taken = nullptr);
  void ResetKeys();
  void SetClassicMotion(bool classic);

  // Creates the window on its first showing; set by the user interface (or a test).
  std::function<WindowControl &()> loadWindow;
  // Enables the title again; wired by the program object.
  std::function<void()> enableTitle;
  // The keyboard player's keys, for the game window's keyboard; wired by main.
  std::function<void(const KeyBindings &)> applyKeys;
  // Full screen or a window of the size, for the title and the game window; wired by the
  // windows.
  std::function<void(bool windowed, int width, int height)> applyWindowMode;

private:
  void Store(const char *key, const std::string &value);
  void ApplyVolumes();
  void ApplyKeys();
  void ApplyWindowMode();

  SettingsStore &store_;
  Files &files_;
  SoundVolumes &sounds_;
  Music &music_;
  FramePacer &motion_;
  GameSettings current_;
  std::vector<std::string> notes_;
  WindowControl *window_ = nullptr;
};

} // namespace brakmoor
