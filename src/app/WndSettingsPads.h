#pragma once

#include "app/PadOptions.h"

#include <QTimer>
#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;

namespace brakmoor {

class Gamepad;
class SettingsStore;

// The settings window's panel of the pads: which device plays each ship at two players on one
// computer, rumble on or off, the pads plugged in and whose they are, and a line for each
// joystick that has no mapping. Every change is stored at once; the next game takes it.
class WndSettingsPads : public QWidget {
  Q_OBJECT
public:
  WndSettingsPads(SettingsStore &settings, const Gamepad &pads, std::string mappingFile,
                  QWidget *parent = nullptr);

  // Shows the pads as they are now; a timer does it while the panel is shown.
  void Refresh();

  QComboBox *cboPlayer1() const { return cboPlayer_[0]; }
  QComboBox *cboPlayer2() const { return cboPlayer_[1]; }
  QCheckBox *chkRumble() const { return chkRumble_; }
  QLabel *lblPads() const { return lblPads_; }
  QLabel *lblUnrecognised() const { return lblUnrecognised_; }
  QLabel *lblProblems() const { return lblProblems_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void DeviceChosen(int k, int index);
  void ShowChoice();

  SettingsStore &settings_;
  const Gamepad &pads_;
  std::string mappingFile_;
  PadOptions options_;
  QComboBox *cboPlayer_[2] = {};
  QCheckBox *chkRumble_ = nullptr;
  QLabel *lblPads_ = nullptr;
  QLabel *lblUnrecognised_ = nullptr;
  QLabel *lblProblems_ = nullptr;
  QTimer refresh_;
};

} // namespace brakmoor
