#include "platform/qt/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTime>
#include <QTimer>
#include <QUrl>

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
      if (running_ || !onTimer) {
        return;
      }
      running_ = true;
      auto callback = onTimer; // the callback may replace onTimer
      callback();
      running_ = false;
    });
  }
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
  open_.push_back(&box);
  box.exec();
  open_.pop_back();
}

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

std::string QtSettingsStore::Get(const std::string &app, const std::string &section,
                                 const std::string &key, const std::string &fallback) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, Latin1(app), Latin1(app));
  const QVariant value = settings.value(Latin1(section + "/" + key));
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

int QtScreen::WidthPixels() const {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().width() : 1024;
}

int QtScreen::HeightPixels() const {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().height() : 768;
}

bool QtKeyboard::Press(int qtKey, bool down) {
  Key key;
  switch (qtKey) {
  case Qt::Key_Space:
    key = Key::Space;
    break;
  case Qt::Key_Left:
    key = Key::Left;
    break;
  case Qt::Key_Right:
    key = Key::Right;
    break;
  case Qt::Key_Up:
    key = Key::Up;
    break;
  case Qt::Key_Down:
    key = Key::Down;
    break;
  default:
    return false;
  }
  if (down) {
    down_.insert(key);
  } else {
    down_.erase(key);
  }
  return true;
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
  QCursor::setPos(xPixels, yPixels);
}

std::int32_t QtClock::SecondsSinceMidnight() const {
  return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void QtProcess::ExitNow(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

} // namespace brakmoor::qt
