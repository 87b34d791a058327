#include "app/BuildConfig.h"
#include "app/DemoCommands.h"
#include "app/Program.h"
#include "app/Windows.h"
#include "platform/native/NativeDemoStore.h"
#include "platform/qt/PadNavigator.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <vector>

namespace {
constexpr int kPadsAfterTitleMs = 500;
} // namespace

int main(int argc, char *argv[]) {
  // Demos: --verify plays one without a window and ends; --record and --play wait for the title.
  const brakmoor::DemoOptions demoOptions =
      brakmoor::ParseDemoOptions(std::vector<std::string>(argv, argv + argc));
  if (!demoOptions.error.empty()) {
    std::cerr << demoOptions.error << "\n";
    return 2;
  }
  if (!demoOptions.verify.empty()) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return brakmoor::RunVerify(demoOptions.verify, self.parent_path().string(), std::cout,
                               std::cerr);
  }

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

  std::vector<std::string> arguments;
  for (const QString &argument : QApplication::arguments()) {
    arguments.push_back(argument.toStdString());
  }
  program.arguments = arguments;
  brakmoor::qt::PadNavigator padNavigator;
  program.padNavigation = [&padNavigator](brakmoor::Gamepad::Button button) {
    padNavigator.Press(button);
  };
  QElapsedTimer sinceStart;
  sinceStart.start();
  program.motion.SetClock(
      [&sinceStart] { return static_cast<double>(sinceStart.nsecsElapsed()) / 1e6; });

  brakmoor::Windows windows(program, qt.screen, qt.keyboard);
  windows.WireAll();
  // The player's settings, the command line's on top: the keys, the volumes, the picture and full
  // screen or a window, before the title shows. A change in the settings window shows the title
  // (and the window over it) again in the new mode.
  program.settings.applyKeys = [&qt](const brakmoor::KeyBindings &keys) {
    qt.keyboard.SetBindings(keys);
  };
  program.settings.applyWindowMode = [&qt, &windows](bool windowed, int width, int height) {
    qt.screen.SetWindowed(windowed, width, height);
    if (windows.wndStartup.isVisible()) {
      windows.wndStartup.Show();
      if (windows.wndSettings != nullptr && windows.wndSettings->isVisible()) {
        windows.wndSettings->Show();
      }
    }
  };
  if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
    std::printf("Usage: brakmoor [option...]\n");
    for (const std::string &line : brakmoor::OptionsHelp()) {
      std::printf("  %s\n", line.c_str());
    }
    return 0;
  }
  program.settings.Load(arguments);
  for (const std::string &note : program.settings.Notes()) {
    std::fprintf(stderr, "brakmoor: %s\n", note.c_str());
  }
  // Every window's icon, made once the title is on the screen: drawing it loads the picture
  // plugins, which the first frame does not need.
  windows.wndStartup.AfterFirstPaint(
      [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.svg"))); });
  // The player's recent games: $XDG_DATA_HOME/brakmoor/demos (~/.local/share when not set).
  brakmoor::NativeDemoStore demoStore(
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
          "/brakmoor/demos",
      [] {
        return QDateTime::currentDateTime()
            .toString(QStringLiteral("yyyyMMdd-HHmmss"))
            .toStdString();
      });
  program.demos.store = &demoStore;
  if (!demoOptions.record.empty()) {
    program.demos.RecordNextTo(demoOptions.record);
  }
  if (!program.title.Load(windows.wndStartup)) {
    return 1;
  }
  if (!demoOptions.play.empty()) {
    // How the playback went, for whoever started it from a terminal.
    program.demos.playbackEnded = [&program] {
      std::cerr << "the playback: " << program.demos.Verdict().Text() << std::endl;
    };
    const std::string refusal = brakmoor::StartPlay(program, demoStore, demoOptions.play);
    if (!refusal.empty()) {
      std::cerr << demoOptions.play << ": " << refusal << "\n";
      seams.messageBox.Show(refusal, brakmoor::kAppTitle);
    }
  }
  // The pads come up once the title has been painted, and are read from then on: on the title
  // and in its dialogs they move the focus, in a game they steer. A pad already plugged in is
  // announced by the first reading.
  QTimer::singleShot(kPadsAfterTitleMs, [&qt, &program] {
    qt.gamepad.Start(brakmoor::qt::PadMappingFile());
    program.pads.StartReading();
  });
  return QApplication::exec();
}
