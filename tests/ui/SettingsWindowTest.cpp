/*
 * Drives the real title, settings and game windows on simulated seams, through menu actions,
 * clicks and key strokes, and compares what the widgets show with what reached the store and the
 * running program. Most tests build a UiProgram, which fills the store, wires the windows and
 * loads the settings before the title. Controls are looked up inside the settings window, so a
 * test opens it first. A restart is played by giving one program's stored values to a second one.
 * Key naming and the placing of dialogs are tested directly on the Qt helpers, without a program.
 */
#include "app/Settings.h"
#include "app/Windows.h"
#include "app/WndSettings.h"
#include "app/WndStartup.h"
#include "common/SettingsKeys.h"
#include "game/WndMain.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowKit.h"
#include "support/TestProgram.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace brakmoor {
namespace {

using Stored = std::map<std::tuple<std::string, std::string, std::string>, std::string>;

// The real title and settings windows on fake seams, the store holding the given values.
struct UiProgram : test::TestProgram {
  // Members are made in the order they are declared, so the keyboard has to stand above the
  // windows that are handed it; destroyed in reverse order, it also outlives them.
  qt::QtKeyboard keyboard;
  Windows windows{program, program.platform.screen, keyboard};

  explicit UiProgram(const Stored &stored = {}) {
    // The values must be in the store before settings.Load below, which is where the program takes
    // them over.
    sim.settings.values = stored;
    windows.WireGame();
    windows.WireSettings();
    // Passes the bindings on to the keyboard that the game window reads, so that a rebound key
    // acts in the tests as well as being stored.
    program.settings.applyKeys = [this](const KeyBindings &keys) { keyboard.SetBindings(keys); };
    program.settings.Load({});
    // A constructor cannot use the ASSERT_ macros, since they return on failure; hence EXPECT_
    // here, and likewise in the helpers below that return a value.
    EXPECT_TRUE(program.title.Load(windows.wndStartup));
  }
  QAction *Action(const char *name) { return windows.wndStartup.findChild<QAction *>(name); }
  // Opens the window from the title's menu.
  WndSettings &Open() {
    Action("mi_Settings")->trigger();
    EXPECT_NE(windows.wndSettings, nullptr);
    return *windows.wndSettings;
  }
  // findChild matches both the object name and the type, so a control that exists under the name
  // but is of another class also comes back null and is reported by its name.
  template <typename T> T *Control(const char *name) {
    T *control = windows.wndSettings->findChild<T *>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  std::string Stored(const char *key) {
    return sim.settings.Get(kSettingsApp, kSettingsSection, key, "<unset>");
  }
};

TEST(SettingsWindow, TheMenuItemSitsAfterNewAndTheWindowHoldsTheTitleUntilClosed) {
  UiProgram ui;
  const QMenu *game = ui.windows.wndStartup.findChild<QMenu *>("mnuGame");
  ASSERT_NE(game, nullptr);
  ASSERT_GE(game->actions().size(), 2);
  EXPECT_EQ(game->actions()[0]->text().toStdString(), "&New");
  EXPECT_EQ(game->actions()[1], ui.Action("mi_Settings"));
  EXPECT_EQ(ui.Action("mi_Settings")->text().toStdString(), "Se&ttings...");
  // The mnemonic is the letter behind the ampersand: "Se&ttings..." gives Alt+T.
  EXPECT_EQ(QKeySequence::mnemonic(ui.Action("mi_Settings")->text()),
            QKeySequence(Qt::ALT | Qt::Key_T));

  WndSettings &wnd = ui.Open();
  EXPECT_TRUE(wnd.isVisible());
  EXPECT_EQ(wnd.windowTitle().toStdString(), "Settings");
  EXPECT_FALSE(ui.windows.wndStartup.isEnabled());
  QTest::mouseClick(ui.Control<QPushButton>("btnClose"), Qt::LeftButton);
  // wnd is used again after it closes, here and below, which relies on closing to hide the window
  // and not to delete it.
  EXPECT_FALSE(wnd.isVisible());
  EXPECT_TRUE(ui.windows.wndStartup.isEnabled());

  // Esc leaves the same way, and the window comes back as it was.
  ui.Open();
  QTest::keyClick(&wnd, Qt::Key_Escape);
  EXPECT_FALSE(wnd.isVisible());
  EXPECT_TRUE(ui.windows.wndStartup.isEnabled());
  ui.Open();
  wnd.close();
  EXPECT_FALSE(wnd.isVisible()) << "closed from its frame";
  EXPECT_TRUE(ui.windows.wndStartup.isEnabled());
}

TEST(SettingsWindow, EveryControlIsStoredAndSurvivesARestartOfTheProgram) {
  Stored kept;
  {
    UiProgram ui;
    ui.Open();
    ui.Control<QSlider>("sldMusic")->setValue(30);
    // Zero is the edge worth storing: after the restart it must come back as 0, not be taken for a
    // missing value and turned into the default of 100.
    ui.Control<QSlider>("sldEffects")->setValue(0);
    QTest::keyClick(ui.Control<QSlider>("sldVoice"), Qt::Key_PageDown); // 100 - 10
    QTest::mouseClick(ui.Control<QRadioButton>("optWindowed"), Qt::LeftButton);
    QSpinBox *width = ui.Control<QSpinBox>("txtWindowWidth");
    width->setValue(800);
    // setValue does not emit editingFinished, which Qt sends on Enter or when the box loses the
    // focus, so the test emits it by hand. Width and height end up together in one stored value,
    // "800x600".
    Q_EMIT width->editingFinished();
    QSpinBox *height = ui.Control<QSpinBox>("txtWindowHeight");
    height->setValue(600);
    Q_EMIT height->editingFinished();
    QTest::mouseClick(ui.Control<QCheckBox>("chkClassicMotion"), Qt::LeftButton);
    QPushButton *fire = ui.Control<QPushButton>("btnKeyFire");
    QTest::mouseClick(fire, Qt::LeftButton);
    EXPECT_EQ(fire->text().toStdString(), "Press a key...");
    // A modifier pressed alone counts as a key of its own, so the capture ends with "Ctrl" instead
    // of waiting for a second key.
    QTest::keyClick(fire, Qt::Key_Control);
    EXPECT_EQ(fire->text().toStdString(), "Ctrl");

    EXPECT_EQ(ui.Stored(kSettingsMusicVolumeKey), "30");
    EXPECT_EQ(ui.Stored(kSettingsEffectsVolumeKey), "0");
    EXPECT_EQ(ui.Stored(kSettingsVoiceVolumeKey), "90");
    EXPECT_EQ(ui.Control<QLabel>("sldVoiceValue")->text().toStdString(), "90 %");
    EXPECT_EQ(ui.Stored(kSettingsWindowedKey), "1");
    EXPECT_EQ(ui.Stored(kSettingsWindowSizeKey), "800x600");
    EXPECT_EQ(ui.Stored(kSettingsClassicMotionKey), "1");
    EXPECT_EQ(ui.Stored(kSettingsKeyFireKey), "Ctrl");
    EXPECT_FALSE(ui.program.motion.Smooth()) << "applied at once";
    EXPECT_TRUE(ui.keyboard.Press("Ctrl", true) == KeyAction::Fire) << "the game's keys follow";
    // The copy is taken while this program still lives; it is all that the second program gets
    // from it.
    kept = ui.sim.settings.values;
  }
  UiProgram again(kept);
  again.Open();
  EXPECT_EQ(again.Control<QSlider>("sldMusic")->value(), 30);
  EXPECT_EQ(again.Control<QSlider>("sldEffects")->value(), 0);
  EXPECT_EQ(again.Control<QSlider>("sldVoice")->value(), 90);
  EXPECT_TRUE(again.Control<QRadioButton>("optWindowed")->isChecked());
  EXPECT_EQ(again.Control<QSpinBox>("txtWindowWidth")->value(), 800);
  EXPECT_EQ(again.Control<QSpinBox>("txtWindowHeight")->value(), 600);
  EXPECT_TRUE(again.Control<QCheckBox>("chkClassicMotion")->isChecked());
  EXPECT_EQ(again.Control<QPushButton>("btnKeyFire")->text().toStdString(), "Ctrl");
  // No notes means that the values the window wrote can be read back without complaint.
  EXPECT_FALSE(again.Control<QLabel>("lblNotes")->isVisible());
  EXPECT_FALSE(again.program.motion.Smooth());
}

TEST(SettingsWindow, AKeyAnotherActionHasIsRefusedAndTheDefaultsComeBack) {
  UiProgram ui;
  ui.Open();
  QPushButton *fire = ui.Control<QPushButton>("btnKeyFire");
  QLabel *note = ui.Control<QLabel>("lblKeyNote");
  QTest::mouseClick(fire, Qt::LeftButton);
  QTest::keyClick(fire, Qt::Key_Left);
  // A refusal ends the capture: the button shows its old key again instead of the prompt, nothing
  // is stored, and another try needs a new click.
  EXPECT_EQ(fire->text().toStdString(), "Space");
  EXPECT_EQ(note->text().toStdString(), "Left already serves \"Steer left\": choose another key.");
  EXPECT_EQ(ui.Stored(kSettingsKeyFireKey), "<unset>");

  // Tab is taken by the capture too, and refused.
  QTest::mouseClick(fire, Qt::LeftButton);
  QTest::keyClick(fire, Qt::Key_Tab);
  EXPECT_EQ(note->text().toStdString(), "That key cannot be used: choose another.");
  EXPECT_EQ(fire->text().toStdString(), "Space");

  QPushButton *end = ui.Control<QPushButton>("btnKeyEnd");
  QTest::mouseClick(end, Qt::LeftButton);
  QTest::keyClick(end, Qt::Key_Q);
  // An accepted key also clears the note that the refused Tab left behind.
  EXPECT_TRUE(note->text().isEmpty());
  EXPECT_EQ(ui.Stored(kSettingsKeyEndKey), "Q");
  EXPECT_TRUE(ui.windows.wndSettings->isVisible()) << "a key being chosen is not the window's Esc";

  QTest::mouseClick(ui.Control<QPushButton>("btnKeyDefaults"), Qt::LeftButton);
  EXPECT_EQ(end->text().toStdString(), "Esc");
  // The defaults are written out as values; the key is not removed from the store, which would
  // read "<unset>" here.
  EXPECT_EQ(ui.Stored(kSettingsKeyEndKey), "Esc");
  EXPECT_EQ(ui.keyboard.Bindings(), KeyBindings::Defaults());
}

TEST(SettingsWindow, StoredValuesThatCannotBeUsedAreNamedInTheWindow) {
  // "loud" is no number, while "12x9" has the form of a size and is refused all the same. Each
  // falls back by itself, to a volume of 100 and a width of 1024.
  UiProgram ui({{{kSettingsApp, kSettingsSection, kSettingsMusicVolumeKey}, "loud"},
                {{kSettingsApp, kSettingsSection, kSettingsWindowSizeKey}, "12x9"}});
  ui.Open();
  QLabel *notes = ui.Control<QLabel>("lblNotes");
  EXPECT_TRUE(notes->isVisible());
  const std::string text = notes->text().toStdString();
  EXPECT_NE(text.find("MusicVolume \"loud\""), std::string::npos) << text;
  EXPECT_NE(text.find("WindowSize \"12x9\""), std::string::npos) << text;
  EXPECT_EQ(ui.Control<QSlider>("sldMusic")->value(), 100);
  EXPECT_EQ(ui.Control<QSpinBox>("txtWindowWidth")->value(), 1024);
}

TEST(SettingsWindow, GoesByTheKeyboardAloneAndTakesAnExtraPanel) {
  UiProgram ui;
  WndSettings &wnd = ui.Open();
  auto *panel = new QLabel(QStringLiteral("pads"));
  panel->setObjectName("panelPads");
  wnd.AddPanel(panel);
  // The label was made without a parent, so window() gives the settings window only once AddPanel
  // has placed it inside; from then on its parent deletes it.
  EXPECT_EQ(panel->window(), &wnd);

  // Tab reaches every control; arrows move a slider; Space presses the focused button.
  QSlider *music = ui.Control<QSlider>("sldMusic");
  QApplication::setActiveWindow(&wnd);
  music->setFocus();
  QTest::keyClick(music, Qt::Key_Left);
  // One arrow press is a single step of 5, from the default 100 to 95.
  EXPECT_EQ(music->value(), 95);
  std::set<std::string> reached;
  // The Tab goes to whichever control has the focus, so each round starts where the last one
  // ended. The set absorbs repeats once the focus has gone round; the 30 rounds must be at least
  // enough to reach the last control, so a window with many more controls needs a higher bound.
  for (int i = 0; i < 30; ++i) {
    if (QWidget *focus = wnd.focusWidget()) {
      reached.insert(focus->objectName().toStdString());
      QTest::keyClick(focus, Qt::Key_Tab);
    }
  }
  for (const char *name : {"sldMusic", "sldEffects", "sldVoice", "txtWindowWidth", "btnKeyLeft",
                           "btnKeyEnd", "btnKeyDefaults", "chkClassicMotion", "btnClose"}) {
    EXPECT_TRUE(reached.count(name)) << name;
  }
  // Enter on a key's button starts choosing its key, as a click does.
  QPushButton *fire = ui.Control<QPushButton>("btnKeyFire");
  fire->setFocus();
  QTest::keyClick(fire, Qt::Key_Return);
  EXPECT_EQ(fire->text().toStdString(), "Press a key...");
  // The same key now means something else: during a capture Return is taken as the new binding,
  // and neither restarts the choice nor closes the window.
  QTest::keyClick(fire, Qt::Key_Return);
  EXPECT_EQ(ui.Stored(kSettingsKeyFireKey), "Return");
  EXPECT_TRUE(wnd.isVisible());
  QPushButton *close = ui.Control<QPushButton>("btnClose");
  close->setFocus();
  QTest::keyClick(close, Qt::Key_Space);
  EXPECT_FALSE(wnd.isVisible());
}

// An empty name marks a key that cannot be bound, which is how Tab comes to be refused in the
// window. Backtab stands beside it because Qt reports Shift+Tab as a key of its own.
TEST(KeyNames, QtKeysAreNamedAsTheBindingsWriteThem) {
  const std::pair<int, const char *> cases[] = {
      {Qt::Key_Left, "Left"},     {Qt::Key_Space, "Space"},
      {Qt::Key_Escape, "Esc"},    {Qt::Key_P, "P"},
      {Qt::Key_7, "7"},           {Qt::Key_F11, "F11"},
      {Qt::Key_Control, "Ctrl"},  {Qt::Key_Shift, "Shift"},
      {Qt::Key_Return, "Return"}, {Qt::Key_PageDown, "PgDown"},
      {Qt::Key_Comma, ","},       {Qt::Key_Tab, ""},
      {Qt::Key_Backtab, ""},      {Qt::Key_CapsLock, ""},
  };
  for (const auto &[key, name] : cases) {
    EXPECT_EQ(qt::QtKeyboard::KeyName(key), name) << name;
  }
}

TEST(GameWindow, ReboundKeysSteerAndTheOldOnesNoLonger) {
  UiProgram ui;
  // Bound through the settings object without opening the window, so this covers the way from the
  // settings to the keyboard and on into a game started afterwards.
  ui.program.settings.BindKey(KeyAction::Left, "A");
  ui.program.settings.BindKey(KeyAction::End, "Q");
  ui.Action("mi_Standalone_1PL")->trigger();
  WndMain *wnd = ui.windows.wndMain.get();
  ASSERT_NE(wnd, nullptr);
  QTest::keyPress(wnd, Qt::Key_Left);
  // Keyboard::Key::Left is the steering direction, not the arrow key: after the rebinding the
  // arrow no longer sets it and A does.
  EXPECT_FALSE(ui.keyboard.IsDown(Keyboard::Key::Left));
  QTest::keyPress(wnd, Qt::Key_A);
  EXPECT_TRUE(ui.keyboard.IsDown(Keyboard::Key::Left));
  QTest::keyRelease(wnd, Qt::Key_A);
  EXPECT_FALSE(ui.keyboard.IsDown(Keyboard::Key::Left));
  QTest::keyClick(wnd, Qt::Key_Escape);
  // Esc has lost its action to Q, so the game must still be running after it.
  EXPECT_TRUE(ui.program.game.Running());
  QTest::keyClick(wnd, Qt::Key_Q);
  EXPECT_FALSE(ui.program.game.Running());
}

// The window as the README shows it, written where the build keeps its screenshots.
TEST(SettingsWindow, Screenshot) {
  UiProgram ui({{{kSettingsApp, kSettingsSection, kSettingsMusicVolumeKey}, "80"},
                {{kSettingsApp, kSettingsSection, kSettingsVoiceVolumeKey}, "60"}});
  WndSettings &wnd = ui.Open();
  const QImage shot = wnd.grab().toImage();
  ASSERT_GT(shot.width(), 300);
  ASSERT_GT(shot.height(), 300);
  // Saving an image does not create directories, so the path is made first; mkpath also succeeds
  // when it already exists. The macro has to be a string literal, as the file name is joined to it
  // at compile time.
  QDir().mkpath(QStringLiteral(BRAKMOOR_SCREENSHOT_DIR));
  EXPECT_TRUE(shot.save(QStringLiteral(BRAKMOOR_SCREENSHOT_DIR "/settings.png")));
}

// In windowed play the dialogs and banners stand where they would on a screen of the window's
// size, over the window's inside; full screen, over the screen.
TEST(SettingsWindow, InAWindowDialogsAndBannersStandOverThePlayWindow) {
  qt::QtScreen screen;
  QWidget dialog;
  dialog.setFixedSize(200, 100);
  const int tpp = screen.TwipsPerPixel();

  qt::CentreOnScreen(dialog, screen);
  EXPECT_EQ(dialog.pos(),
            QPoint((screen.WidthPixels() - 200) / 2, (screen.HeightPixels() - 100) / 2));

  screen.SetWindowed(true, 400, 300);
  // SetWindowed gives the size of the play area, and AreaChanged says where its inside lies on the
  // desktop; the placing below depends on both.
  screen.AreaChanged(QPoint(100, 50), QSize(400, 300));
  qt::CentreOnScreen(dialog, screen);
  // Centred inside the area, then moved by its corner: (400 - 200) / 2 = 100 across and (300 -
  // 100) / 2 = 100 down, which gives (200, 150).
  EXPECT_EQ(dialog.pos(), QPoint(100 + 100, 50 + 100));
  // The place is given in twips relative to the play area: 30 and 20 pixels' worth, added to the
  // corner at (100, 50), make (130, 70).
  qt::MoveInPlayArea(dialog, screen, static_cast<float>(30 * tpp), static_cast<float>(20 * tpp));
  EXPECT_EQ(dialog.pos(), QPoint(130, 70));
}

} // namespace
} // namespace brakmoor
