#pragma once

#include "platform/KeyBindings.h"
#include "platform/qt/WindowKit.h"

#include <QDialog>
#include <QPushButton>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace brakmoor {

class Screen;
class Settings;

// A button that shows a key and, once clicked, takes the next key pressed as its new key (Tab,
// Esc and Enter too); leaving it or clicking it again lets the capture go.
class KeyButton : public QPushButton {
public:
  KeyButton(const char *name, QWidget *parent);
  bool Capturing() const { return capturing_; }
  void SetKey(const std::string &key);
  // Called with the name of the key pressed ("" for a key that cannot be used).
  std::function<void(const std::string &key)> onKey;

protected:
  bool event(QEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  void StartCapture();
  void EndCapture();

  bool capturing_ = false;
  QString key_;
};

// The settings window: the volumes, full screen or a window, the keyboard player's keys and the
// motion, each handed to the settings' rules as it changes. Other panels (the pads') are added
// below the window's own with AddPanel.
class WndSettings : public qt::WindowOf<QDialog> {
  Q_OBJECT
public:
  WndSettings(Settings &settings, const Screen &screen);

  void Show() override;
  // Puts a panel of more settings below the window's own, above its Close button.
  void AddPanel(QWidget *panel);

  // Esc and the frame's close leave as Close does.
  void reject() override;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QWidget *BuildVolumes();
  QWidget *BuildScreen();
  QWidget *BuildKeys();
  void KeyPressedFor(KeyAction action, const std::string &key);
  // Shows the settings as the rules have them now.
  void Follow();

  Settings &settings_;
  const Screen &screen_;
  QSlider *sldMusic_ = nullptr;
  QSlider *sldEffects_ = nullptr;
  QSlider *sldVoice_ = nullptr;
  QRadioButton *optFullScreen_ = nullptr;
  QRadioButton *optWindowed_ = nullptr;
  QSpinBox *txtWindowWidth_ = nullptr;
  QSpinBox *txtWindowHeight_ = nullptr;
  std::array<KeyButton *, kKeyActionCount> keyButtons_{};
  QLabel *lblKeyNote_ = nullptr;
  QCheckBox *chkClassicMotion_ = nullptr;
  QLabel *lblNotes_ = nullptr;
  QVBoxLayout *panels_ = nullptr;
};

} // namespace brakmoor
