/*
 * Drives the title's menu, the game window and the level-up banner as Qt widgets and checks what a
 * player would see. Every test builds its own UiProgram, which wires the windows and loads the
 * title; a test that needs the game then triggers a menu action, after which wndMain holds the
 * shown window. Results are read back from widget state, grabbed pixels, paint counts or the
 * keyboard object. Repaints and deferred work pass through Qt's event loop, so tests that count
 * them first drain what start-up left behind, then pump again.
 */
#include "app/Windows.h"
#include "app/WndStartup.h"
#include "game/Sprites.h"
#include "game/WndMain.h"
#include "game/WndNextLevel.h"
#include "platform/qt/QtPlatform.h"
#include "support/TestProgram.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace brakmoor {
namespace {

// The real title and game windows on fake seams.
struct UiProgram : test::TestProgram {
  // Members are built in the order they are declared, so the keyboard must stand before windows,
  // which is given it, and it is destroyed after them.
  qt::QtKeyboard keyboard;
  Windows windows{program, program.platform.screen, keyboard};
  // A reference to the owner's pointer, not a copy of its value: a test that starts a game through
  // the menu sees the new window here.
  std::unique_ptr<WndMain> &wndMain = windows.wndMain;
  WndStartup *wndStartup = &windows.wndStartup;

  UiProgram() {
    windows.WireGame();
    // Copied after WireGame, so the wrapper counts calls to the loader installed by then. It must
    // be a copy: calling program.game.loadWindow from inside the lambda would call the lambda
    // itself without end.
    const auto load = program.game.loadWindow;
    program.game.loadWindow = [this, load]() -> WindowControl & {
      ++gameWindowLoads;
      return load();
    };
    // EXPECT because gtest's fatal ASSERT returns from the function in a way a constructor does
    // not allow.
    EXPECT_TRUE(program.title.Load(*wndStartup));
  }
  // Gives null for an unknown object name. Tests that trigger the result at once rely on the name
  // existing, which the menu test checks.
  QAction *Action(const char *name) { return wndStartup->findChild<QAction *>(name); }
};

// path goes to findChild as the object name of a QMenu; captions are compared in order, with the &
// of each access key.
struct MenuEntry {
  const char *path; // parent menu / entries, "-" for a separator
  std::vector<std::string> captions;
};

std::vector<std::string> Captions(const QMenu *menu) {
  std::vector<std::string> out;
  for (const QAction *a : menu->actions()) {
    out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  }
  return out;
}

TEST(TitleWindow, MenuTreeHasEveryCaptionAccessKeyAndSeparator) {
  UiProgram ui;
  QMenuBar *bar = ui.wndStartup->menuBar();
  std::vector<std::string> top;
  for (const QAction *a : bar->actions()) {
    top.push_back(a->text().toStdString());
  }
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(top, (std::vector<std::string>{"&Game", "&About"}));

  const MenuEntry expected[] = {
      {"mnuGame", {"&New", "Se&ttings...", "-", "&Quit"}},
      {"mnuoptNew", {"&Single-player game", "&Multi-player game"}},
      {"mi_Multiplayer", {"Play with 2 players on &1 computer", "Play &network game"}},
      {"mnuoptAbout", {"About the &game...", "-", "&Tarnwick on the web..."}},
  };
  for (const MenuEntry &m : expected) {
    const QMenu *menu = ui.wndStartup->findChild<QMenu *>(m.path);
    // Fatal, because the next steps read through the pointer.
    ASSERT_NE(menu, nullptr) << m.path;
    EXPECT_EQ(Captions(menu), m.captions) << m.path;
    for (const QAction *a : menu->actions()) {
      EXPECT_TRUE(a->shortcut().isEmpty()) << "no item has a shortcut key";
    }
  }
  for (const char *name :
       {"mi_Standalone_1PL", "mi_Standalone_2PL", "mi_Network", "mi_Settings", "mi_Quit",
        "mi_About_Game", "mi_About_Tarnwick", "mi_line1", "mi_line2"}) {
    EXPECT_NE(ui.Action(name), nullptr) << name;
  }
  EXPECT_EQ(ui.wndStartup->windowTitle().toStdString(), ".:: Brakmoor ::.");
  EXPECT_EQ(ui.wndStartup->btnNew()->text().toStdString(),
            "!! NEW !! CLICK HERE TO JOIN THE TARNWICK MEETING POINT");
  EXPECT_FALSE(ui.wndStartup->lblNews()->isVisible());
  EXPECT_TRUE(ui.wndStartup->lblNews()->text().isEmpty());
}

TEST(TitleWindow, TheMenuBarIsReadable) {
  UiProgram ui;
  QMenuBar *bar = ui.wndStartup->menuBar();
  ASSERT_TRUE(bar->isVisible());
  const QImage image = bar->grab().toImage();
  // The captions stand out from the bar: more than one colour along the bar.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    // Only the left 120 pixels are scanned, and min keeps the loop inside a narrower image. The
    // test below needs at least three different colours; a flat bar would give one.
    for (int x = 0; x < std::min(image.width(), 120); ++x) {
      colours.insert(image.pixel(x, y));
    }
  }
  EXPECT_GT(colours.size(), 2u);
  EXPECT_NE(bar->palette().color(QPalette::Window), bar->palette().color(QPalette::WindowText));
}

TEST(TitleWindow, WorkAfterTheFirstPaintRunsOnceFromTheEventLoop) {
  UiProgram ui;
  // Handles the paints still pending from showing the title; one of them arriving later would run
  // the callback before the test's own repaint.
  QCoreApplication::processEvents();
  int runs = 0;
  ui.wndStartup->AfterFirstPaint([&runs] { ++runs; });
  QCoreApplication::processEvents();
  auto *picture = ui.wndStartup->findChild<QWidget *>("imgWizard");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(runs, 0) << "nothing was painted since";
  // repaint() paints before it returns, so a count still at 0 afterwards shows that the work was
  // queued and not called from the paint.
  picture->repaint();
  EXPECT_EQ(runs, 0) << "not inside the paint: the frame reaches the screen first";
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  picture->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
}

TEST(TitleWindow, GameItemsSetAllThreeFlagsAndTheTitleComesBackEnabled) {
  UiProgram ui;
  ASSERT_TRUE(ui.wndStartup->isVisible());
  ui.state().GameMode = {false, true, true};
  ui.Action("mi_Standalone_2PL")->trigger();
  EXPECT_TRUE(ui.state().GameMode.LocalTwoPlayer);
  EXPECT_FALSE(ui.state().GameMode.NetworkGame);
  EXPECT_FALSE(ui.state().GameMode.IsHost);
  EXPECT_FALSE(ui.wndStartup->isVisible());
  ASSERT_NE(ui.wndMain, nullptr);
  EXPECT_TRUE(ui.wndMain->isVisible());
  EXPECT_EQ(ui.wndMain->windowTitle().toStdString(), ".:: Brakmoor ::.");

  // Disabled by hand, so that the check after Esc proves that ending the game enables the title
  // again and does not merely show it.
  ui.wndStartup->setEnabled(false);
  QTest::keyClick(ui.wndMain.get(), Qt::Key_Escape);
  EXPECT_FALSE(ui.wndMain->isVisible());
  EXPECT_TRUE(ui.wndStartup->isVisible());
  EXPECT_TRUE(ui.wndStartup->isEnabled());

  // All three flags start true and must end false, so one the menu item failed to write would
  // show. The second start must also reuse the hidden game window, which keeps the load count at
  // 1.
  ui.state().GameMode = {true, true, true};
  ui.Action("mi_Standalone_1PL")->trigger();
  EXPECT_FALSE(ui.state().GameMode.LocalTwoPlayer);
  EXPECT_FALSE(ui.state().GameMode.NetworkGame);
  EXPECT_FALSE(ui.state().GameMode.IsHost);
  EXPECT_EQ(ui.gameWindowLoads, 1) << "the game window is made once";
}

// Tiling window managers and Wayland compositors show a window over a full-screen one only when
// it is transient for it: every window opens transient for the title or the game, whichever is
// shown then; a window with a parent widget stays Qt's (transient for that parent), a menu too.
TEST(DialogOwners, EveryWindowOpensTransientForTheFullScreenWindowShown) {
  UiProgram ui;
  ASSERT_TRUE(ui.wndStartup->isVisible());
  // windowHandle() is null until a widget has its native window, so call this only after show().
  const auto parentOf = [](QWidget &w) { return w.windowHandle()->transientParent(); };
  QWidget dialog(nullptr, qt::FixedDialogFlags());
  dialog.show();
  EXPECT_EQ(parentOf(dialog), ui.wndStartup->windowHandle());
  QWidget inner(&dialog, Qt::Tool);
  inner.show();
  EXPECT_EQ(parentOf(inner), dialog.windowHandle()) << "a child window stays with its parent";
  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  menu.popup(QPoint(10, 10));
  EXPECT_EQ(parentOf(menu), nullptr) << "a menu without a parent is left alone";
  menu.hide();
  // Hidden before the game starts, so that the later show() is a fresh opening and must pick its
  // owner again.
  dialog.hide();

  ui.Action("mi_Standalone_1PL")->trigger();
  ASSERT_NE(ui.wndMain, nullptr);
  ASSERT_TRUE(ui.wndMain->isVisible());
  dialog.show();
  EXPECT_EQ(parentOf(dialog), ui.wndMain->windowHandle()) << "shown again over the game";
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("PAUSE MODE"),
                  QMessageBox::Ok);
  // show() and not exec(), which would wait in its own event loop for an answer.
  box.show();
  EXPECT_EQ(parentOf(box), ui.wndMain->windowHandle());
  box.hide();
  dialog.hide();

  QTest::keyClick(ui.wndMain.get(), Qt::Key_Escape);
  ASSERT_TRUE(ui.wndStartup->isVisible());
  dialog.show();
  EXPECT_EQ(parentOf(dialog), ui.wndStartup->windowHandle()) << "and over the title again";
}

TEST(GameWindow, PaintsTheShipWhereTheSpriteWorldHasIt) {
  UiProgram ui;
  ui.Action("mi_Standalone_1PL")->trigger();
  const QImage frame = ui.wndMain->grab().toImage();
  // Unit(0) at Left 360, Top 0 twips: 24..84 px across, 0..66 px down, drawn over the
  // background. Its middle must not be the background's colour there.
  const QImage empty = [&] {
    // Takes the same picture without the ship and then shows it again, so the two frames can be
    // compared pixel by pixel.
    ui.sprites().SetVisible(UnitSprite(0), false);
    QImage img = ui.wndMain->grab().toImage();
    ui.sprites().SetVisible(UnitSprite(0), true);
    return img;
  }();
  int differing = 0;
  for (int y = 0; y < 66; ++y) {
    for (int x = 24; x < 84; ++x) {
      // The comparison adds 1 or 0. The box has 60 * 66 = 3960 pixels and more than 990 must
      // differ, which leaves room for transparent parts of the sprite.
      differing += frame.pixel(x, y) != empty.pixel(x, y);
    }
  }
  EXPECT_GT(differing, 60 * 66 / 4) << "the ship covers a good part of its box";
  int outside = 0;
  // A square well away from the ship must be identical in both frames, so the difference found
  // above comes from the ship and not from a changed background.
  for (int y = 100; y < 200; ++y) {
    for (int x = 200; x < 300; ++x) {
      outside += frame.pixel(x, y) != empty.pixel(x, y);
    }
  }
  EXPECT_EQ(outside, 0);
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    paints += event->type() == QEvent::Paint;
    // False lets the event go on to the widget, which still paints as usual.
    return false;
  }
};

TEST(GameWindow, ASpriteThatMovesIsRepainted) {
  UiProgram ui;
  ui.Action("mi_Standalone_1PL")->trigger();
  PaintCounter counter;
  ui.wndMain->installEventFilter(&counter);
  // Clears pending paints before the baseline is read, so they do not count as an answer to a
  // move.
  QCoreApplication::processEvents();
  const int before = counter.paints;
  for (int step = 1; step <= 3; ++step) {
    // The edit is the only trigger: no update is asked for here, so the window must learn of the
    // change from the sprite world.
    ui.sprites().Edit(UnitSprite(0)).Left += 450;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The total must keep up with the steps: after step 3 it has to be at least before + 3.
    EXPECT_GT(counter.paints, before + step - 1) << "step " << step;
  }
}

TEST(LevelUpBanner, TheWholeTextFitsInsideTheBanner) {
  UiProgram ui;
  WndNextLevel banner(ui.program.game, ui.program.platform.screen);
  // 32767 is the largest 16-bit level and gives the longest number.
  for (const int level : {2, 10, 32767}) {
    banner.SetText(Game::LevelUpText(level));
    const QLabel *label = banner.findChild<QLabel *>("lblWelldone");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(banner.Text(), Game::LevelUpText(level));
    // Centred in the label, the text stays within the banner's visible width on both sides.
    const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
    // geometry() is in the parent's coordinates, so the centre can be compared with the banner's
    // width. A text 300 wide around centre 160 would run from 10 to 310 and need a banner at least
    // 310 wide.
    const int centre = label->geometry().center().x();
    EXPECT_GE(centre - width / 2, 0) << level;
    EXPECT_LE(centre + width / 2, banner.width()) << level;
  }
}

TEST(GameWindow, KeyStateFollowsPressReleaseAndFocusLoss) {
  UiProgram ui;
  ui.Action("mi_Standalone_1PL")->trigger();
  QTest::keyPress(ui.wndMain.get(), Qt::Key_Space);
  QTest::keyPress(ui.wndMain.get(), Qt::Key_Left);
  EXPECT_TRUE(ui.keyboard.IsDown(Keyboard::Key::Space));
  EXPECT_TRUE(ui.keyboard.IsDown(Keyboard::Key::Left));
  QTest::keyRelease(ui.wndMain.get(), Qt::Key_Space);
  EXPECT_FALSE(ui.keyboard.IsDown(Keyboard::Key::Space));
  // Left is still held here. Once the focus is gone its release would reach another window, so
  // losing focus must clear it. sendEvent delivers at once and does not take ownership, so the
  // event can live on the stack.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(ui.wndMain.get(), &out);
  EXPECT_FALSE(ui.keyboard.IsDown(Keyboard::Key::Left));
}

} // namespace
} // namespace brakmoor
