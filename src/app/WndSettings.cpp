/*
 * Shows the game's settings and passes each change to the Settings object as it is made, so there
 * is nothing to confirm on closing. The Build methods make the groups of controls and connect them
 * to Settings; Follow() goes the other way and copies the current settings into the controls with
 * their signals blocked. A new key travels from KeyButton through onKey to KeyPressedFor(), which
 * asks Settings to bind it and then shows what is really bound. The controls must all exist before
 * the first Follow(). Every way of closing ends in Settings::CloseClicked().
 */
#include "app/WndSettings.h"

#include "app/Settings.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowFrame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace brakmoor {

namespace {
constexpr char kPressAKey[] = "Press a key...";
constexpr char kKeyCannotBeUsed[] = "That key cannot be used: choose another.";
constexpr char kNoteLines[] = "Some stored settings could not be used:";

QString PercentText(int value) { return QString::number(value) + QStringLiteral(" %"); }
} // namespace

KeyButton::KeyButton(const char *name, QWidget *parent) : QPushButton(parent) {
  setObjectName(name);
  // The same click starts a capture or gives it up, depending on the state.
  connect(this, &QPushButton::clicked, this, [this] {
    if (capturing_) {
      EndCapture();
    } else {
      StartCapture();
    }
  });
}

// During a capture the new name is stored but the prompt stays on the button; EndCapture() shows
// the name later.
void KeyButton::SetKey(const std::string &key) {
  key_ = qt::Latin1(key);
  if (!capturing_) {
    setText(key_);
  }
}

void KeyButton::StartCapture() {
  capturing_ = true;
  setText(QString::fromLatin1(kPressAKey));
}

// Puts back the text from key_, so a capture that is given up shows the key as it was.
void KeyButton::EndCapture() {
  capturing_ = false;
  setText(key_);
}

// Overrides event() rather than keyPressEvent(), because QWidget handles Tab as a focus change
// before keyPressEvent() would see it. While capturing, it accepts the shortcut override so that
// the key arrives as an ordinary key press, then takes that press itself. Other events, and all of
// them outside a capture, go to QPushButton.
bool KeyButton::event(QEvent *event) {
  if (capturing_ && event->type() == QEvent::ShortcutOverride) {
    event->accept(); // the key is the player's choice, not a menu's or a dialog's
    return true;
  }
  if (capturing_ && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // If Enter pressed the button and is still held down, its repeats arrive during the capture;
    // without this test they would be taken as the chosen key.
    if (key->isAutoRepeat()) {
      return true;
    }
    // Ended before the key is handed on, so the button shows its old key again until the owner
    // calls SetKey() with another.
    EndCapture();
    if (onKey) {
      onKey(qt::QtKeyboard::KeyName(key->key()));
    }
    // Consumed even without an onKey; passed on, Esc would close the dialog and Enter could press
    // a button.
    return true;
  }
  return QPushButton::event(event);
}

// Leaving the button drops the capture, so a key meant for another control is not taken here.
void KeyButton::focusOutEvent(QFocusEvent *event) {
  if (capturing_) {
    EndCapture();
  }
  QPushButton::focusOutEvent(event);
}

WndSettings::WndSettings(Settings &settings, const Screen &screen)
    : WindowOf(nullptr, qt::FixedDialogFlags()), settings_(settings), screen_(screen) {
  setObjectName("WndSettings");
  setWindowTitle(QString::fromLatin1(kSettingsCaption));

  auto *layout = new QVBoxLayout(this);
  // Holds the window at the size its contents ask for. The player cannot resize it, but it grows
  // when AddPanel() adds a panel.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  lblNotes_ = new QLabel(this);
  lblNotes_->setObjectName("lblNotes");
  lblNotes_->setTextFormat(Qt::PlainText);
  lblNotes_->setWordWrap(true);
  lblNotes_->setStyleSheet("color: rgb(160, 0, 0);");
  layout->addWidget(lblNotes_);
  layout->addWidget(BuildVolumes());
  layout->addWidget(BuildScreen());
  layout->addWidget(BuildKeys());

  chkClassicMotion_ = new QCheckBox(QStringLiteral("C&lassic motion: the stepped 20 Hz picture"));
  chkClassicMotion_->setObjectName("chkClassicMotion");
  connect(chkClassicMotion_, &QCheckBox::toggled, this,
          [this](bool on) { settings_.SetClassicMotion(on); });
  layout->addWidget(chkClassicMotion_);

  // An empty layout that keeps the place above the Close button for panels added later.
  panels_ = new QVBoxLayout();
  panels_->setObjectName("panels");
  layout->addLayout(panels_);

  auto *btnClose = new QPushButton(QStringLiteral("&Close"), this);
  btnClose->setObjectName("btnClose");
  btnClose->setDefault(true);
  connect(btnClose, &QPushButton::clicked, this, [this] { settings_.CloseClicked(); });
  layout->addWidget(btnClose, 0, Qt::AlignRight);

  // Reads every control made above, so it cannot move further up.
  Follow();
  const auto &notes = settings_.Notes();
  if (notes.empty()) {
    // A hidden label takes no room in the layout. The notes are read here once; Show() does not
    // read them again.
    lblNotes_->hide();
  } else {
    QString text = QString::fromLatin1(kNoteLines);
    for (const std::string &note : notes) {
      text += QLatin1Char('\n') + QString::fromStdString(note);
    }
    lblNotes_->setText(text);
  }
  // The notes may have changed the height, so the size is settled before the window is centred.
  adjustSize();
  qt::CentreOnScreen(*this, screen);
  qt::KeepFixedDialog(*this, screen);
}

QWidget *WndSettings::BuildVolumes() {
  auto *box = new QGroupBox(QStringLiteral("Volume"), this);
  box->setObjectName("fraVolume");
  auto *grid = new QGridLayout(box);
  // Builds one line of the grid: caption, slider and percentage. An empty preview, as for the
  // music, means that no sample is played.
  const auto row = [this, grid, box](int at, const char *name, const char *caption,
                                     const std::function<void(int)> &set,
                                     const std::function<void()> &preview) {
    auto *slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(name);
    slider->setRange(0, 100);
    slider->setSingleStep(5);
    slider->setPageStep(10);
    slider->setMinimumWidth(200);
    auto *label = new QLabel(QString::fromLatin1(caption), box);
    label->setBuddy(slider);
    auto *value = new QLabel(box);
    // Follow() finds the label by this name, for example "sldMusicValue" for "sldMusic", so both
    // places must build it alike.
    value->setObjectName(QString::fromLatin1(name) + QStringLiteral("Value"));
    // Wide enough for the longest text, so the column does not shift as the number gains digits.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    grid->addWidget(label, at, 0);
    grid->addWidget(slider, at, 1);
    grid->addWidget(value, at, 2);
    // Captures copies of set and preview, since the functions passed to row are gone when the
    // slider moves. A drag from 40 to 70 sets the volume at each value on the way but plays no
    // sample until sliderReleased.
    connect(slider, &QSlider::valueChanged, this, [slider, value, set, preview](int v) {
      value->setText(PercentText(v));
      set(v);
      if (preview && !slider->isSliderDown()) {
        preview(); // a step from the keys or a click: heard at once
      }
    });
    if (preview) {
      connect(slider, &QSlider::sliderReleased, this, [preview] { preview(); });
    }
    return slider;
  };
  sldMusic_ = row(0, "sldMusic", "&Music", [this](int v) { settings_.SetMusicVolume(v); }, {});
  sldEffects_ = row(
      1, "sldEffects", "Sound &effects", [this](int v) { settings_.SetEffectsVolume(v); },
      [this] { settings_.PreviewEffects(); });
  sldVoice_ = row(
      2, "sldVoice", "&Voices", [this](int v) { settings_.SetVoiceVolume(v); },
      [this] { settings_.PreviewVoice(); });
  return box;
}

QWidget *WndSettings::BuildScreen() {
  auto *box = new QGroupBox(QStringLiteral("Screen"), this);
  box->setObjectName("fraScreen");
  auto *line = new QHBoxLayout(box);
  optFullScreen_ = new QRadioButton(QStringLiteral("&Full screen"), box);
  optFullScreen_->setObjectName("optFullScreen");
  optWindowed_ = new QRadioButton(QStringLiteral("&Window of"), box);
  optWindowed_->setObjectName("optWindowed");
  const auto spin = [box](const char *name, int least) {
    auto *s = new QSpinBox(box);
    s->setObjectName(name);
    // The two sides have their own least value and share the greatest. The step of 16 applies to
    // the arrows; a typed number need not be a multiple of it.
    s->setRange(least, GameSettings::kMaxWindowSide);
    s->setSingleStep(16);
    return s;
  };
  txtWindowWidth_ = spin("txtWindowWidth", GameSettings::kMinWindowWidth);
  txtWindowHeight_ = spin("txtWindowHeight", GameSettings::kMinWindowHeight);
  line->addWidget(optFullScreen_);
  line->addWidget(optWindowed_);
  line->addWidget(txtWindowWidth_);
  line->addWidget(new QLabel(QStringLiteral("x"), box));
  line->addWidget(txtWindowHeight_);
  line->addWidget(new QLabel(QStringLiteral("pixels"), box));
  // Radio buttons with the same parent exclude each other, so this one signal reports both
  // choices: true for the window, false when full screen takes over.
  connect(optWindowed_, &QRadioButton::toggled, this,
          [this](bool windowed) { settings_.SetWindowed(windowed); });
  // Sends both sides together once an edit is finished, by Enter or by leaving the box, so a
  // half-typed number is not applied. If the size is refused, Follow() puts the stored one back.
  const auto sizeChosen = [this] {
    if (!settings_.SetWindowSize(txtWindowWidth_->value(), txtWindowHeight_->value())) {
      Follow();
    }
  };
  connect(txtWindowWidth_, &QSpinBox::editingFinished, this, sizeChosen);
  connect(txtWindowHeight_, &QSpinBox::editingFinished, this, sizeChosen);
  return box;
}

QWidget *WndSettings::BuildKeys() {
  auto *box = new QGroupBox(QStringLiteral("Keys"), this);
  box->setObjectName("fraKeys");
  auto *grid = new QGridLayout(box);
  // The index is the KeyAction value, so the names must stand in the order of that enumeration.
  static constexpr std::array<const char *, kKeyActionCount> kNames{
      "btnKeyLeft", "btnKeyRight", "btnKeyUp", "btnKeyDown",
      "btnKeyFire", "btnKeyPause", "btnKeyEnd"};
  for (int a = 0; a < kKeyActionCount; ++a) {
    const auto action = static_cast<KeyAction>(a);
    auto *button = new KeyButton(kNames[static_cast<std::size_t>(a)], box);
    button->onKey = [this, action](const std::string &key) { KeyPressedFor(action, key); };
    keyButtons_[static_cast<std::size_t>(a)] = button;
    // Fills four rows downwards, then moves two columns right: action 2 goes to row 2, columns 0
    // and 1, and action 5 to row 1, columns 2 and 3.
    grid->addWidget(new QLabel(QString::fromLatin1(KeyActionCaption(action)), box), a % 4,
                    (a / 4) * 2);
    grid->addWidget(button, a % 4, (a / 4) * 2 + 1);
  }
  auto *btnKeyDefaults = new QPushButton(QStringLiteral("&Default keys"), box);
  btnKeyDefaults->setObjectName("btnKeyDefaults");
  connect(btnKeyDefaults, &QPushButton::clicked, this, [this] {
    settings_.ResetKeys();
    lblKeyNote_->clear();
    Follow();
  });
  // Takes the cell below the seventh key. An eighth action, a = 7, would land on the same row 3,
  // column 2.
  grid->addWidget(btnKeyDefaults, 3, 2, 1, 2);
  lblKeyNote_ = new QLabel(box);
  lblKeyNote_->setObjectName("lblKeyNote");
  lblKeyNote_->setTextFormat(Qt::PlainText);
  grid->addWidget(lblKeyNote_, 4, 0, 1, 4);
  return box;
}

void WndSettings::KeyPressedFor(KeyAction action, const std::string &key) {
  // Has a meaning only when BindKey() returns Taken; then it is the action that already has the
  // key.
  KeyAction taken{};
  switch (settings_.BindKey(action, key, &taken)) {
  case KeyBindings::BindResult::Bound:
    lblKeyNote_->clear();
    break;
  case KeyBindings::BindResult::UnknownKey:
    lblKeyNote_->setText(QString::fromLatin1(kKeyCannotBeUsed));
    break;
  case KeyBindings::BindResult::Taken:
    lblKeyNote_->setText(QStringLiteral("%1 already serves \"%2\": choose another key.")
                             .arg(qt::Latin1(key), QString::fromLatin1(KeyActionCaption(taken))));
    break;
  }
  // Runs after a refusal too, so the buttons show the keys as bound and not as pressed.
  Follow();
}

void WndSettings::Follow() {
  const GameSettings &s = settings_.Current();
  // Shown as they are: no change goes back to the rules from here.
  const std::array<QObject *, 8> quiet{sldMusic_,        sldEffects_,      sldVoice_,
                                       optFullScreen_,   optWindowed_,     txtWindowWidth_,
                                       txtWindowHeight_, chkClassicMotion_};
  // The blockers last until the end of the method, so everything set below stays silent.
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  for (QObject *o : quiet) {
    blockers.push_back(std::make_unique<QSignalBlocker>(o));
  }
  const auto slider = [this](QSlider *sld, int v) {
    sld->setValue(v);
    // The slider's valueChanged slot normally writes the percentage; with its signals blocked the
    // text has to be set here.
    if (auto *value = findChild<QLabel *>(sld->objectName() + QStringLiteral("Value"))) {
      value->setText(PercentText(v));
    }
  };
  slider(sldMusic_, s.musicVolume);
  slider(sldEffects_, s.effectsVolume);
  slider(sldVoice_, s.voiceVolume);
  // Qt ignores a request to uncheck the checked button of an exclusive pair. The call that passes
  // true moves the mark and unchecks the other button.
  optFullScreen_->setChecked(!s.windowed);
  optWindowed_->setChecked(s.windowed);
  txtWindowWidth_->setValue(s.windowWidth);
  txtWindowHeight_->setValue(s.windowHeight);
  for (int a = 0; a < kKeyActionCount; ++a) {
    keyButtons_[static_cast<std::size_t>(a)]->SetKey(s.keys.KeyOf(static_cast<KeyAction>(a)));
  }
  chkClassicMotion_->setChecked(s.classicMotion);
}

// Reads the settings again at each showing, since they may have changed while the window was
// hidden.
void WndSettings::Show() {
  Follow();
  WindowOf::Show();
}

// Makes this window the panel's parent, and so its owner, which deletes it. Later panels go below
// earlier ones.
void WndSettings::AddPanel(QWidget *panel) {
  panel->setParent(this);
  panels_->addWidget(panel);
}

// QDialog calls this for Esc. Its own reject(), which would hide the dialog, is left out so that
// Settings decides.
void WndSettings::reject() { settings_.CloseClicked(); }

void WndSettings::closeEvent(QCloseEvent *event) {
  // Keeps Qt from hiding the window. QDialog's closeEvent is not called either, as it would go
  // through reject() and report the close a second time.
  event->ignore();
  settings_.CloseClicked();
}

} // namespace brakmoor
