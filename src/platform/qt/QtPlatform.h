#pragma once

#include "platform/KeyBindings.h"
#include "platform/Platform.h"
#include "platform/native/NativeFiles.h"
#include "platform/qt/QtMediaPlayer.h"
#include "platform/qt/QtSoundOutput.h"
#include "platform/qt/QtTcpSocket.h"
#include "platform/sdl/SdlGamepad.h"

#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>
#include <set>
#include <string>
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

// The play area in logical pixels: the primary screen, or in windowed play the inside of the
// title or game window shown, which follows that window's size. Twips per pixel are the screen's
// either way, so that they never change during a run.
class QtScreen : public Screen {
public:
  int WidthPixels() const override;
  int HeightPixels() const override;
  int TwipsPerPixel() const override;

  // Full screen, or a window of this size (the inside, in pixels) from now on.
  void SetWindowed(bool windowed, int width, int height);
  bool Windowed() const { return windowed_; }
  QSize WindowSize() const { return QSize(width_, height_); }
  // The play window's inside moved or took a new size; its top left in screen pixels. (The area
  // is what the window is: windows given the screen as const tell it so.)
  void AreaChanged(QPoint topLeft, QSize size) const;
  QPoint AreaTopLeft() const { return windowed_ ? topLeft_ : QPoint(0, 0); }

private:
  bool windowed_ = false;
  mutable int width_ = 0;
  mutable int height_ = 0;
  mutable QPoint topLeft_;
};

// Key state tracked from the game window's press and release events, through the keyboard
// player's keys.
class QtKeyboard : public BoundKeyboard {
public:
  using BoundKeyboard::Press;
  // Records a Qt key; returns the action it is bound to.
  std::optional<KeyAction> Press(int qtKey, bool down) {
    return BoundKeyboard::Press(KeyName(qtKey), down);
  }
  // The name of a Qt key as the bindings write it; empty for a key that cannot be bound.
  static std::string KeyName(int qtKey);
};

// Places the pointer in the play area's pixels: on the screen, or inside the play window, where
// the platform lets a program move it (X); on Wayland the place goes to the placer set, if any:
// the window that keeps a pointer of its own (a locked pointer).
class QtPointer : public Pointer {
public:
  explicit QtPointer(const QtScreen &screen) : screen_(screen) {}
  void Place(int xPixels, int yPixels) override;
  void SetPlacer(std::function<void(int, int)> placer) { placer_ = std::move(placer); }

private:
  const QtScreen &screen_;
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

// The player's own file of pad mappings, beside the settings file.
std::string PadMappingFile();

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
  QtPointer pointer{screen};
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
