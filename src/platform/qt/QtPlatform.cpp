/*
 * Supplies the program's platform services through Qt: timers, message boxes, settings, screen
 * measures, key names, the pointer, the time of day and process exit. Modal boxes run an event
 * loop of their own, so timers and other calls can arrive while one is still open; the timer's
 * guard and the list of open boxes exist for that. The screen's windowed state decides which size
 * callers see and which origin the pointer is placed from. Text is converted as Latin-1, except
 * setting values, which are UTF-8 both ways.
 */
#include "platform/qt/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTime>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace brakmoor::qt {

namespace {

// A QTimer that never runs its callback inside itself: a tick that opens a modal box keeps the
// event loop running, and the timer must not fire again underneath it.
class QtTimer : public Timer {
public:
  QtTimer() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // A tick that arrives while the callback is still running is dropped, not made up for later.
      if (running_ || !onTimer) {
        return;
      }
      running_ = true;
      auto callback = onTimer; // the callback may replace onTimer
      callback();
      running_ = false;
    });
  }
  // On an enabled timer the wait begins anew, even when the interval is unchanged; on a disabled
  // one the value is only kept for later.
  void SetInterval(int ms) override {
    interval_ = ms;
    if (enabled_) {
      Restart();
    }
  }
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    if (enabled_) {
      Restart();
    } else {
      timer_.stop();
    }
  }
  bool Enabled() const override { return enabled_; }

private:
  // With an interval of 0 or less the timer stands still, though Enabled() stays true, and a later
  // positive SetInterval sets it going. QTimer itself would take 0 as firing on every pass of the
  // event loop.
  void Restart() {
    if (interval_ > 0) {
      timer_.start(interval_);
    } else {
      timer_.stop();
    }
  }
  QTimer timer_;
  int interval_ = 0;
  bool enabled_ = false;
  bool running_ = false;
};

QString Latin1(const std::string &s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

std::unique_ptr<Timer> QtTimerFactory::CreateTimer() { return std::make_unique<QtTimer>(); }

void QtMessageBox::Show(const std::string &text, const std::string &title) {
  QMessageBox box(QMessageBox::NoIcon, Latin1(title), Latin1(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  // Ctrl+C copies the message, so that a report can be pasted somewhere.
  QShortcut copy(QKeySequence::Copy, &box);
  QObject::connect(&copy, &QShortcut::activated,
                   [&box] { QGuiApplication::clipboard()->setText(box.text()); });
  // The box lives on this stack frame, so its pointer may stay listed only while exec() blocks.
  // Nested boxes return newest first, so pop_back() removes this call's own entry.
  open_.push_back(&box);
  box.exec();
  open_.pop_back();
}

// Presses OK on the newest box only. Its entry leaves the list when exec() returns in Show, not
// here.
bool QtMessageBox::CloseOpen() {
  if (open_.empty()) {
    return false;
  }
  QAbstractButton *ok = open_.back()->button(QMessageBox::Ok);
  if (ok == nullptr) {
    return false;
  }
  ok->click();
  return true;
}

std::string PadMappingFile() {
  const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brakmoor"),
                           QStringLiteral("Brakmoor"));
  const QString folder = QFileInfo(settings.fileName()).absolutePath();
  return (folder + QStringLiteral("/gamecontrollerdb.txt")).toStdString();
}

std::string QtSettingsStore::Get(const std::string &app, const std::string &section,
                                 const std::string &key, const std::string &fallback) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, Latin1(app), Latin1(app));
  const QVariant value = settings.value(Latin1(section + "/" + key));
  // Only a missing key gives the fallback; a value stored as empty text comes back empty.
  if (!value.isValid()) {
    return fallback;
  }
  return value.toString().toStdString(); // UTF-8: a nick keeps every character typed
}

void QtSettingsStore::Set(const std::string &app, const std::string &section,
                          const std::string &key, const std::string &value) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, Latin1(app), Latin1(app));
  settings.setValue(Latin1(section + "/" + key), QString::fromStdString(value));
  settings.sync(); // the program may end at once
}

void QtShell::Open(const std::string &address) { QDesktopServices::openUrl(QUrl(Latin1(address))); }

namespace {
QSize PrimaryScreenSize() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
}
} // namespace

int QtScreen::WidthPixels() const { return windowed_ ? width_ : PrimaryScreenSize().width(); }

int QtScreen::HeightPixels() const { return windowed_ ? height_ : PrimaryScreenSize().height(); }

int QtScreen::TwipsPerPixel() const {
  const QSize screen = PrimaryScreenSize();
  return TwipsPerPixelFor(screen.width(), screen.height());
}

void QtScreen::SetWindowed(bool windowed, int width, int height) {
  windowed_ = windowed;
  if (windowed) {
    // A window no larger than the screen: the play area stays within 16-bit twips.
    const QSize screen = PrimaryScreenSize();
    // The lower bound is applied last, so the size is at least 1: on a screen 1920 wide, 3000
    // becomes 1920 and 0 becomes 1.
    width_ = std::max(1, std::min(width, screen.width()));
    height_ = std::max(1, std::min(height, screen.height()));
  }
}

void QtScreen::AreaChanged(QPoint topLeft, QSize size) const {
  // A size with no width or no height is ignored, so the last usable area stays.
  if (!windowed_ || size.isEmpty()) {
    return;
  }
  const QSize screen = PrimaryScreenSize();
  topLeft_ = topLeft;
  width_ = std::min(size.width(), screen.width());
  height_ = std::min(size.height(), screen.height());
}

std::string QtKeyboard::KeyName(int qtKey) {
  switch (qtKey) {
  case Qt::Key_Shift:
    return "Shift";
  case Qt::Key_Control:
    return "Ctrl";
  case Qt::Key_Alt:
    return "Alt";
  case Qt::Key_Tab:
  // Qt reports Shift+Tab as Backtab, so both are refused.
  case Qt::Key_Backtab:
    return "";
  default:
    break;
  }
  // Portable text is the same in every language, so saved bindings don't depend on the locale.
  const std::string name = QKeySequence(qtKey).toString(QKeySequence::PortableText).toStdString();
  return IsKeyName(name) ? name : "";
}

void QtPointer::Place(int xPixels, int yPixels) {
  // A Wayland client cannot move the pointer: there the game window keeps the pointer it moves by
  // the locked pointer's motion, and the place goes to it.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    if (placer_) {
      placer_(xPixels, yPixels);
    }
    return;
  }
  const QPoint origin = screen_.AreaTopLeft();
  // With the area's corner at (100, 50), place (10, 20) is screen point (110, 70).
  QCursor::setPos(origin.x() + xPixels, origin.y() + yPixels);
}

std::int32_t QtClock::SecondsSinceMidnight() const {
  // Whole seconds from 0 to 86399, falling back to 0 at midnight.
  return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void QtProcess::ExitNow(int code) {
  // _Exit runs no destructors or exit handlers, so buffered output is written out first.
  std::fflush(nullptr);
  std::_Exit(code);
}

} // namespace brakmoor::qt
