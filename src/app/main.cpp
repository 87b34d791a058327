#include "app/BuildConfig.h"
#include "app/MotionChoice.h"
#include "app/Program.h"
#include "app/Windows.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QIcon>
#include <QTimer>

#include <future>
#include <string>
#include <vector>

namespace {
constexpr int kPadsAfterTitleMs = 500;
} // namespace

int main(int argc, char *argv[]) {
  // Natively on Wayland in a Wayland session, on X elsewhere (and on X where the Wayland platform
  // is not installed); a platform the player names with QT_QPA_PLATFORM is left as it is.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
       qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland"))) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("wayland;xcb"));
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brakmoor"));
  QApplication::setQuitOnLastWindowClosed(false); // the title's close ends the program itself
  // The font database is read on another core while this one decodes the title's picture and
  // builds its window: the title shows sooner.
  auto fonts = std::async(std::launch::async, [] { QFontDatabase::families(); });

  brakmoor::qt::QtPlatform qt(QApplication::applicationDirPath().toStdString());
  brakmoor::Platform seams = qt.Seams();
  brakmoor::Program program(
      seams, brakmoor::ProgramConfig{BRAKMOOR_UPDATE_HOST, BRAKMOOR_UPDATE_PORT,
                                     BRAKMOOR_LOBBY_HOST, BRAKMOOR_WEB_PAGE, BRAKMOOR_LOBBY_PORT});

  // Smooth motion unless the command line or the player's settings ask for the stepped picture.
  std::vector<std::string> arguments;
  for (const QString &argument : QApplication::arguments()) {
    arguments.push_back(argument.toStdString());
  }
  program.motion.SetSmooth(!brakmoor::UseClassicMotion(seams.settings, arguments));
  QElapsedTimer sinceStart;
  sinceStart.start();
  program.motion.SetClock(
      [&sinceStart] { return static_cast<double>(sinceStart.nsecsElapsed()) / 1e6; });

  brakmoor::Windows windows(program, qt.screen, qt.keyboard);
  windows.WireAll();
  // Every window's icon, made once the title is on the screen: drawing it loads the picture
  // plugins, which the first frame does not need.
  windows.wndStartup.AfterFirstPaint(
      [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.svg"))); });
  if (!program.title.Load(windows.wndStartup)) {
    return 1;
  }
  // The pads come up once the title has been painted: they are read only in a game, and a pad
  // already plugged in is announced by the first reading.
  QTimer::singleShot(kPadsAfterTitleMs, [&qt] { qt.gamepad.Start(); });
  return QApplication::exec();
}
