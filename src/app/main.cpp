#include "app/BuildConfig.h"
#include "app/MotionChoice.h"
#include "app/Program.h"
#include "app/WndAbout.h"
#include "app/WndStartup.h"
#include "app/WndUpdate.h"
#include "game/WndMain.h"
#include "game/WndNextLevel.h"
#include "lobby/WndChatBox.h"
#include "lobby/WndChatLogin.h"
#include "app/WndNetwork.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QIcon>
#include <QTimer>

#include <future>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char *argv[]) {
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

  // Made first: the windows loaded later may name it as their owner.
  brakmoor::WndStartup wndStartup(program.title, qt.screen);

  std::unique_ptr<brakmoor::WndMain> wndMain;
  program.game.loadWindow = [&]() -> brakmoor::WindowControl & {
    wndMain = std::make_unique<brakmoor::WndMain>(program.game, program.sprites, program.motion,
                                                  qt.screen, qt.keyboard);
    return *wndMain;
  };

  std::unique_ptr<brakmoor::WndNextLevel> wndNextLevel;
  program.game.loadLevelUpBanner = [&]() -> brakmoor::BannerControl & {
    wndNextLevel = std::make_unique<brakmoor::WndNextLevel>(program.game, qt.screen);
    return *wndNextLevel;
  };

  std::unique_ptr<brakmoor::WndNetwork> wndNetwork;
  program.network.loadNetworkDialog = [&]() -> brakmoor::WindowControl & {
    wndNetwork = std::make_unique<brakmoor::WndNetwork>(program.network, qt.screen);
    return *wndNetwork;
  };
  std::unique_ptr<brakmoor::WndNetConnect> wndNetConnect;
  program.network.loadConnectDialog = [&]() -> brakmoor::WindowControl & {
    wndNetConnect = std::make_unique<brakmoor::WndNetConnect>(program.network, qt.screen);
    return *wndNetConnect;
  };
  std::unique_ptr<brakmoor::WndNetError> wndNetError;
  program.network.loadErrorBanner = [&]() -> brakmoor::BannerControl & {
    wndNetError = std::make_unique<brakmoor::WndNetError>(qt.screen, &wndStartup);
    return *wndNetError;
  };
  std::unique_ptr<brakmoor::WndChatLogin> wndChatLogin;
  program.chatLogin.loadWindow = [&]() -> brakmoor::ChatLoginView & {
    wndChatLogin = std::make_unique<brakmoor::WndChatLogin>(program.chatLogin, qt.screen);
    return *wndChatLogin;
  };
  std::unique_ptr<brakmoor::WndChatBox> wndChatBox;
  program.chatBox.loadWindow = [&]() -> brakmoor::ChatBoxView & {
    wndChatBox = std::make_unique<brakmoor::WndChatBox>(program.chatBox, qt.screen);
    return *wndChatBox;
  };

  std::unique_ptr<brakmoor::WndUpdate> wndUpdate;
  program.updateOffer.loadWindow = [&]() -> brakmoor::WindowControl & {
    wndUpdate = std::make_unique<brakmoor::WndUpdate>(program.updateOffer, qt.screen);
    return *wndUpdate;
  };

  std::unique_ptr<brakmoor::WndAbout> wndAbout;
  program.about.loadWindow = [&]() -> brakmoor::WindowControl & {
    wndAbout = std::make_unique<brakmoor::WndAbout>(program.about, qt.screen);
    return *wndAbout;
  };

  program.updateCheck.SetNewsLabel(&wndStartup);
  if (!program.title.Load(wndStartup)) {
    return 1;
  }
  // Every window's icon, made once the title is on the screen.
  QTimer::singleShot(0,
                     [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/icon.svg"))); });
  return QApplication::exec();
}
