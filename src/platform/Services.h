#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brakmoor {

// A modal message box with an OK button; the event loop keeps running while it is open.
class MessageBox {
public:
  virtual ~MessageBox() = default;
  virtual void Show(const std::string &text, const std::string &title) = 0;
  // Answers the box open now, the latest one, as its OK does; false when none is open.
  virtual bool CloseOpen() = 0;
};

// Plays one WAV file at a time, asynchronously: the request returns at once and a new sound
// cuts off the one still playing. A missing or unplayable file plays nothing.
class SoundOutput {
public:
  virtual ~SoundOutput() = default;
  // path: a full path in the game's backslash form.
  virtual void PlayAsync(const std::string &path) = 0;
  // Loads a file ahead of its first play, so that playing it starts at once.
  virtual void Preload(const std::string &) {}
  // The loudness of the sound playing and of those to come, 0 to 100 %; 0 stops the stream.
  virtual void SetVolume(int /*percent*/) {}
};

// Per-user text settings by application, section and key; values are UTF-8 text. Writes are
// stored at once.
class SettingsStore {
public:
  virtual ~SettingsStore() = default;
  virtual std::string Get(const std::string &app, const std::string &section,
                          const std::string &key, const std::string &fallback) = 0;
  virtual void Set(const std::string &app, const std::string &section, const std::string &key,
                   const std::string &value) = 0;
};

// Opens an address in the user's web browser; the result is not reported.
class Shell {
public:
  virtual ~Shell() = default;
  virtual void Open(const std::string &address) = 0;
};

// A file opened for binary reading. Positions are 1-based as in the data file.
class BinaryFile {
public:
  virtual ~BinaryFile() = default;
  // Moves to a 1-based position; false when the position lies outside 1 .. size + 1.
  virtual bool Seek(std::int64_t position) = 0;
  // Reads up to n bytes from the current position.
  virtual std::vector<std::uint8_t> Read(std::size_t n) = 0;
  virtual std::int64_t Size() const = 0;
};

// The program's folder and its files. Paths are written with backslashes, as the game names
// them ("\arcade.dat"); the adapter maps them to the system's separator.
class Files {
public:
  virtual ~Files() = default;
  virtual std::string ProgramFolder() const = 0;
  // nullptr when the file is missing or cannot be opened.
  virtual std::unique_ptr<BinaryFile> OpenRead(const std::string &path) = 0;
  virtual bool Exists(const std::string &path) const = 0;
};

// The screen: its size in twips and in pixels. Twips per pixel is 15 at 96 dpi, smaller on
// screens so large that 15 would take the play area past 32767 twips.
class Screen {
public:
  virtual ~Screen() = default;
  virtual int WidthPixels() const = 0;
  virtual int HeightPixels() const = 0;
  virtual int TwipsPerPixel() const = 0;
  float Width() const { return static_cast<float>(WidthPixels() * TwipsPerPixel()); }
  float Height() const { return static_cast<float>(HeightPixels() * TwipsPerPixel()); }

  // Twips per pixel for a screen of this size: 15, or the largest whole number that keeps both
  // sides within 32767 twips.
  static int TwipsPerPixelFor(int widthPixels, int heightPixels) {
    const int largest = widthPixels > heightPixels ? widthPixels : heightPixels;
    if (largest <= 0) {
      return 15;
    }
    int tpp = 32767 / largest;
    if (tpp > 15) {
      tpp = 15;
    }
    return tpp < 1 ? 1 : tpp;
  }
};

// Whether a key is down at this moment.
class Keyboard {
public:
  enum class Key { Space, Left, Right, Up, Down };
  virtual ~Keyboard() = default;
  virtual bool IsDown(Key key) const = 0;
};

// Places the mouse pointer, in screen pixels.
class Pointer {
public:
  virtual ~Pointer() = default;
  virtual void Place(int xPixels, int yPixels) = 0;
};

// The time of day, for seeding the random numbers.
class Clock {
public:
  virtual ~Clock() = default;
  virtual std::int32_t SecondsSinceMidnight() const = 0;
};

// Ending the program at once: no further events, windows and connections simply go away.
class Process {
public:
  virtual ~Process() = default;
  virtual void ExitNow(int code) = 0;
};

// What the rules do with one of their windows.
class WindowControl {
public:
  virtual ~WindowControl() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() const = 0;
};

// An invisible media player with stored settings: it loads its media when it is made and, with
// autoStart, starts playing by itself. Operations return at once; a missing or unplayable file
// plays nothing and shows nothing.
class MediaPlayer {
public:
  enum PlayState { kStopped = 1, kPaused = 2, kPlaying = 3 };
  struct Settings {
    std::string media; // relative to the program's folder, backslash form ("music\m.mp3")
    bool autoStart = true;
    int playCount = 1;
    int volume = 50; // 0 to 100
    bool muted = false;
    double rate = 1.0;
    int balance = 0;
    bool enabled = true;
    bool errorDialogs = false;
  };
  virtual ~MediaPlayer() = default;
  virtual void Play() = 0;  // start, or continue from where it was paused
  virtual void Pause() = 0; // hold the position
  virtual void Stop() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Scales the player's sound to a share of its settings' volume, 0 to 100 %, at once; at 0 its
  // stream stops at the sound server (the player's state goes on as if heard).
  virtual void SetLevel(int /*percent*/) {}

  // The player's new state, as a number: 1 stopped.
  std::function<void(int state)> onPlayStateChange;
};

class MediaPlayerFactory {
public:
  virtual ~MediaPlayerFactory() = default;
  virtual std::unique_ptr<MediaPlayer> CreatePlayer(const MediaPlayer::Settings &settings) = 0;
};

// A small borderless window that shows one line of text, placed in twips.
class BannerControl : public WindowControl {
public:
  virtual void SetText(const std::string &text) = 0;
  virtual std::string Text() const = 0;
  virtual void Place(float leftTwips, float topTwips) = 0;
};

} // namespace brakmoor
