#pragma once

#include "platform/Platform.h"
#include "platform/native/NativeFiles.h"
#include "platform/qt/QtMediaPlayer.h"
#include "platform/qt/QtSoundOutput.h"
#include "platform/qt/QtTcpSocket.h"
#include "platform/sdl/SdlGamepad.h"

#include <functional>
#include <set>
#include <vector>

class QMessageBox;
class QWidget;

namespace brakmoor::qt {

class QtTimerFactory : public TimerFactory {
public:
  std::unique_ptr<Timer> CreateTimer() override;
};

class QtMessageBox : public MessageBox {
public:
  void Show(const std::string &text, const std::string &title) override;
  bool CloseOpen() override;

private:
  std::vector<QMessageBox *> open_; // oldest first: a box may open over another
};

class QtSettingsStore : public SettingsStore {
public:
  std::string Get(const std::string &app, const std::string &section, const std::string &key,
                  const std::string &fallback) override;
  void Set(const std::string &app, const std::string &section, const std::string &key,
           const std::string &value) override;
};

class QtShell : public Shell {
public:
  void Open(const std::string &address) override;
};

// The primary screen in logical pixels.
class QtScreen : public Screen {
public:
  int WidthPixels() const override;
  int HeightPixels() const override;
  int TwipsPerPixel() const override { return TwipsPerPixelFor(WidthPixels(), HeightPixels()); }
};

// Key state tracked from the game window's press and release events.
class QtKeyboard : public Keyboard {
public:
  bool IsDown(Key key) const override { return down_.count(key) != 0; }
  // Records a Qt key; returns false for keys the game does not poll.
  bool Press(int qtKey, bool down);
  void Clear() { down_.clear(); }

private:
  std::set<Key> down_;
};

// Moves the system pointer where the platform lets a program do it (X); on Wayland the place goes
// to the placer set, if any: the window that keeps a pointer of its own (a locked pointer).
class QtPointer : public Pointer {
public:
  void Place(int xPixels, int yPixels) override;
  void SetPlacer(std::function<void(int, int)> placer) { placer_ = std::move(placer); }

private:
  std::function<void(int, int)> placer_;
};

class QtClock : public Clock {
public:
  std::int32_t SecondsSinceMidnight() const override;
};

class QtProcess : public Process {
public:
  void ExitNow(int code) override;
};

// Every Qt adapter of the program, ready to hand to a program object.
struct QtPlatform {
  explicit QtPlatform(const std::string &programFolder) : files(programFolder) {}
  QtTimerFactory timers;
  QtSocketFactory sockets;
  QtMessageBox messageBox;
  QtSettingsStore settings;
  QtShell shell;
  NativeFiles files;
  QtScreen screen;
  QtKeyboard keyboard;
  sdl::SdlGamepad gamepad;
  QtPointer pointer;
  QtClock clock;
  QtProcess process;
  QtSoundOutput soundOutput;
  QtMediaPlayers mediaPlayers{files};

  Platform Seams() {
    return Platform{timers,   sockets, messageBox, settings, shell,   files,       screen,
                    keyboard, gamepad, pointer,    clock,    process, soundOutput, mediaPlayers};
  }
};

} // namespace brakmoor::qt
