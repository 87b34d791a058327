// The settings panel of the pads, offscreen: it shows and stores the choices at once, survives a
// new program, says what it could not read, and names the pads and the joysticks without a
// mapping.
#include "app/WndSettingsPads.h"
#include "common/SettingsKeys.h"
#include "platform/sim/Fakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace brakmoor {
namespace {

// The panel takes this path as plain text and no file is made there; the last test expects it word
// for word in the message about an unknown joystick.
constexpr char kMappings[] = "/home/player/.config/Brakmoor/gamecontrollerdb.txt";

// "(none)" is what the store hands back for a key without a value, so a key that was left alone
// can be told from one holding a default such as "keyboard".
std::string Stored(sim::MemorySettings &store, const char *key) {
  return store.Get(kSettingsApp, kSettingsSection, key, "(none)");
}

TEST(SettingsPads, EveryControlIsStoredAtOnceAndReadAgainByANewPanel) {
  sim::MemorySettings store;
  sim::FakeGamepad pads;
  {
    WndSettingsPads panel(store, pads, kMappings);
    EXPECT_EQ(panel.cboPlayer1()->currentText(), "Keyboard");
    EXPECT_EQ(panel.cboPlayer2()->currentText(), "Mouse");
    EXPECT_TRUE(panel.chkRumble()->isChecked());
    // The panel itself is not shown in these tests, so isVisible would be false for its children
    // whatever their state; isVisibleTo asks whether the label would appear if the panel did.
    EXPECT_FALSE(panel.lblProblems()->isVisibleTo(&panel));
    EXPECT_EQ(Stored(store, kSettingsPlayer1DeviceKey), "(none)") << "nothing written unasked";

    panel.cboPlayer2()->setCurrentIndex(2); // Pad 1
    EXPECT_EQ(Stored(store, kSettingsPlayer2DeviceKey), "pad1");
    // One choice writes both players' devices: this key was still "(none)" before player 2 took
    // the pad.
    EXPECT_EQ(Stored(store, kSettingsPlayer1DeviceKey), "keyboard");
    QTest::mouseClick(panel.chkRumble(), Qt::LeftButton);
    EXPECT_EQ(Stored(store, kSettingsRumbleKey), "0");
  }
  // The first panel is already destroyed, so this one can learn the earlier choices from the store
  // alone.
  WndSettingsPads again(store, pads, kMappings);
  EXPECT_EQ(again.cboPlayer1()->currentText(), "Keyboard");
  EXPECT_EQ(again.cboPlayer2()->currentText(), "Pad 1");
  EXPECT_FALSE(again.chkRumble()->isChecked());
}

TEST(SettingsPads, ADeviceTheOtherPlayerHasChangesHands) {
  sim::MemorySettings store;
  sim::FakeGamepad pads;
  WndSettingsPads panel(store, pads, kMappings);
  // No device may serve both players, so the two swap: player 1 held the keyboard, takes the
  // mouse, and player 2 is left with the keyboard. Both keys must be written, or a new panel would
  // read a clash.
  panel.cboPlayer1()->setCurrentIndex(1); // Mouse, player 2's
  EXPECT_EQ(panel.cboPlayer1()->currentText(), "Mouse");
  EXPECT_EQ(panel.cboPlayer2()->currentText(), "Keyboard");
  EXPECT_EQ(Stored(store, kSettingsPlayer1DeviceKey), "mouse");
  EXPECT_EQ(Stored(store, kSettingsPlayer2DeviceKey), "keyboard");
}

TEST(SettingsPads, UnreadableStoredValuesGiveTheDefaultsAndThePanelSaysSo) {
  sim::MemorySettings store;
  store.Set(kSettingsApp, kSettingsSection, kSettingsPlayer1DeviceKey, "joystick");
  store.Set(kSettingsApp, kSettingsSection, kSettingsRumbleKey, "yes");
  sim::FakeGamepad pads;
  WndSettingsPads panel(store, pads, kMappings);
  EXPECT_EQ(panel.cboPlayer1()->currentText(), "Keyboard");
  EXPECT_TRUE(panel.chkRumble()->isChecked());
  EXPECT_TRUE(panel.lblProblems()->isVisibleTo(&panel));
  const QString said = panel.lblProblems()->text();
  EXPECT_TRUE(said.contains("Player1Device \"joystick\" is no device")) << said.toStdString();
  EXPECT_TRUE(said.contains("Rumble \"yes\"")) << said.toStdString();

  // Each value is readable by itself here; it is the clash that is refused. Both players then go
  // back to their defaults, rather than one of them keeping pad2.
  sim::MemorySettings twice;
  twice.Set(kSettingsApp, kSettingsSection, kSettingsPlayer1DeviceKey, "pad2");
  twice.Set(kSettingsApp, kSettingsSection, kSettingsPlayer2DeviceKey, "pad2");
  WndSettingsPads both(twice, pads, kMappings);
  EXPECT_EQ(both.cboPlayer1()->currentText(), "Keyboard");
  EXPECT_EQ(both.cboPlayer2()->currentText(), "Mouse");
  EXPECT_TRUE(both.lblProblems()->text().contains("both players had pad2"));
}

TEST(SettingsPads, ThePadsAreNamedWithTheirPlayerAndAnUnknownJoystickWithTheMappingFile) {
  sim::MemorySettings store;
  sim::FakeGamepad pads;
  WndSettingsPads panel(store, pads, kMappings);
  EXPECT_EQ(panel.lblPads()->text(), "Pad 1: none\nPad 2: none");
  EXPECT_FALSE(panel.lblUnrecognised()->isVisibleTo(&panel));

  pads.Plug(7);
  pads.Poll();
  pads.unrecognised = {"Odd stick"};
  panel.Refresh();
  // "Pad 1" is the place in the list and "Pad 7" the name of the device plugged with id 7. With
  // the default keyboard and mouse still chosen, a lone pad counts as player 1's.
  EXPECT_EQ(panel.lblPads()->text(), "Pad 1: Pad 7, player 1\nPad 2: none");
  EXPECT_TRUE(panel.lblUnrecognised()->isVisibleTo(&panel));
  EXPECT_EQ(panel.lblUnrecognised()->text().toStdString(),
            std::string("Odd stick: not recognised: add its mapping to ") + kMappings);

  // The lone pad made player 2: the panel says so at once.
  panel.cboPlayer2()->setCurrentIndex(2);
  EXPECT_EQ(panel.lblPads()->text(), "Pad 1: Pad 7, player 2\nPad 2: none");
  pads.Plug(8);
  pads.Poll();
  panel.Refresh();
  // Player 2 has chosen Pad 1 and player 1 stays on the keyboard, so the second pad is listed but
  // steers nothing.
  EXPECT_EQ(panel.lblPads()->text(), "Pad 1: Pad 7, player 2\nPad 2: Pad 8, no ship");
}

} // namespace
} // namespace brakmoor
