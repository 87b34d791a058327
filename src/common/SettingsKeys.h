#pragma once

// Where the per-user settings live and the name of every key: one list for the whole program, so
// the lobby, the title, the settings window and the game read and write the same names. All keys
// are in the one section "General" of the application "Brakmoor".
namespace brakmoor {

inline constexpr char kSettingsApp[] = "Brakmoor";
inline constexpr char kSettingsSection[] = "General";

inline constexpr char kSettingsNickKey[] = "PlayerName";             // the lobby nick
inline constexpr char kSettingsClassicMotionKey[] = "ClassicMotion"; // "1": the stepped picture

// Volumes in percent, 0 to 100; 100 when not set.
inline constexpr char kSettingsMusicVolumeKey[] = "MusicVolume";
inline constexpr char kSettingsEffectsVolumeKey[] = "EffectsVolume";
inline constexpr char kSettingsVoiceVolumeKey[] = "VoiceVolume";

// "1": play in a window of WindowSize ("<width>x<height>" in pixels); otherwise full screen.
inline constexpr char kSettingsWindowedKey[] = "Windowed";
inline constexpr char kSettingsWindowSizeKey[] = "WindowSize";

// The keyboard player's keys, one key each.
inline constexpr char kSettingsKeyLeftKey[] = "KeyLeft";
inline constexpr char kSettingsKeyRightKey[] = "KeyRight";
inline constexpr char kSettingsKeyUpKey[] = "KeyUp";
inline constexpr char kSettingsKeyDownKey[] = "KeyDown";
inline constexpr char kSettingsKeyFireKey[] = "KeyFire";
inline constexpr char kSettingsKeyPauseKey[] = "KeyPause";
inline constexpr char kSettingsKeyEndKey[] = "KeyEnd";

// Which device plays which ship at two players on one computer: "keyboard", "mouse", "pad1" or
// "pad2"; player 1 the keyboard and player 2 the mouse when not set.
inline constexpr char kSettingsPlayer1DeviceKey[] = "Player1Device";
inline constexpr char kSettingsPlayer2DeviceKey[] = "Player2Device";
inline constexpr char kSettingsRumbleKey[] = "Rumble"; // "0": no rumble

inline constexpr char kSettingsKeepDemosKey[] = "KeepDemos"; // "0": keep no recent games

} // namespace brakmoor
