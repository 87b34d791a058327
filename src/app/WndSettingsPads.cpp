/*
 * Lets the players choose their devices and rumble, and lists the pads as they come and go.
 * options_ is the working copy: it is read from the store once, and each change writes it back
 * whole. DeviceChosen() may alter both players' devices, so ShowChoice() then sets the controls
 * from options_ with their signals blocked. A timer calls Refresh() to poll the Gamepad object
 * while the panel is visible.
 */
#include "app/WndSettingsPads.h"

#include "platform/Gamepad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace brakmoor {

namespace {
constexpr int kRefreshMs = 500;
// A device's position here is also its index in both combo boxes; IndexOf() and DeviceChosen()
// convert between the two. Both count four rows, so a new row means changing them as well.
constexpr struct {
  Device device;
  const char *caption;
} kDevices[] = {
    {Device::Keyboard, "Keyboard"},
    {Device::Mouse, "Mouse"},
    {Device::Pad1, "Pad 1"},
    {Device::Pad2, "Pad 2"},
};

int IndexOf(Device device) {
  for (int i = 0; i < 4; ++i) {
    if (kDevices[i].device == device) {
      return i;
    }
  }
  // A device that is not in the table shows as the first row, the keyboard.
  return 0;
}

QString Lines(const std::vector<std::string> &lines) {
  QString text;
  for (const std::string &line : lines) {
    // Puts the line break before each line except the first, so none is left at the end. Empty
    // lines at the start vanish: "" and "a" give "a".
    text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(line);
  }
  return text;
}
} // namespace

WndSettingsPads::WndSettingsPads(SettingsStore &settings, const Gamepad &pads,
                                 std::string mappingFile, QWidget *parent)
    : QWidget(parent), settings_(settings), pads_(pads), mappingFile_(std::move(mappingFile)) {
  setObjectName("WndSettingsPads");
  const StoredPadOptions stored = ReadStoredPadOptions(settings_);
  options_ = stored.options;

  auto *form = new QFormLayout;
  const char *names[] = {"cboPlayer1Device", "cboPlayer2Device"};
  const char *labels[] = {"Player &1 (2 on 1 computer):", "Player &2 (2 on 1 computer):"};
  for (int k = 0; k < 2; ++k) {
    auto *combo = new QComboBox(this);
    combo->setObjectName(names[k]);
    for (const auto &d : kDevices) {
      combo->addItem(QString::fromLatin1(d.caption));
    }
    // Connected after the items are added. The first addItem() moves the index from -1 to 0, and
    // DeviceChosen() would store that as the player's choice before the other controls exist.
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, k](int index) { DeviceChosen(k, index); });
    cboPlayer_[k] = combo;
    auto *label = new QLabel(QString::fromLatin1(labels[k]), this);
    label->setBuddy(combo);
    form->addRow(label, combo);
  }
  chkRumble_ = new QCheckBox(QStringLiteral("&Rumble when the pad's ship is hit"), this);
  chkRumble_->setObjectName("chkRumble");
  connect(chkRumble_, &QCheckBox::toggled, this, [this](bool on) {
    options_.rumble = on;
    StorePadOptions(settings_, options_);
  });

  lblPads_ = new QLabel(this);
  lblPads_->setObjectName("lblPads");
  lblPads_->setTextFormat(Qt::PlainText); // pads name themselves
  lblUnrecognised_ = new QLabel(this);
  lblUnrecognised_->setObjectName("lblUnrecognised");
  lblUnrecognised_->setTextFormat(Qt::PlainText);
  lblUnrecognised_->setWordWrap(true);
  lblUnrecognised_->setTextInteractionFlags(Qt::TextSelectableByMouse); // the path can be copied
  // The problems come from the one reading of the store above, so this text stays the same for the
  // panel's life.
  lblProblems_ = new QLabel(Lines(stored.problems), this);
  lblProblems_->setObjectName("lblProblems");
  lblProblems_->setTextFormat(Qt::PlainText);
  lblProblems_->setWordWrap(true);
  lblProblems_->setVisible(!stored.problems.empty());

  auto *column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addWidget(chkRumble_);
  column->addWidget(lblPads_);
  column->addWidget(lblUnrecognised_);
  column->addWidget(lblProblems_);
  column->addStretch();

  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
  // Last, because it sets the controls and, through Refresh(), the labels made above. The timer
  // waits for showEvent().
  ShowChoice();
}

void WndSettingsPads::ShowChoice() {
  // Without the blockers, setting an index would call DeviceChosen() again, which stores the
  // options and comes back here.
  const QSignalBlocker block0(cboPlayer_[0]);
  const QSignalBlocker block1(cboPlayer_[1]);
  const QSignalBlocker block2(chkRumble_);
  cboPlayer_[0]->setCurrentIndex(IndexOf(options_.devices.player1));
  cboPlayer_[1]->setCurrentIndex(IndexOf(options_.devices.player2));
  chkRumble_->setChecked(options_.rumble);
  Refresh();
}

void WndSettingsPads::DeviceChosen(int k, int index) {
  // Qt reports -1 when a combo box has no current item; the table has no row for it.
  if (index < 0 || index >= 4) {
    return;
  }
  options_.devices = Choose(options_.devices, k, kDevices[index].device);
  StorePadOptions(settings_, options_);
  ShowChoice(); // the other player's device may have moved
}

// Builds both texts afresh from the pads' present state. A slot without a pad still gets a line,
// made with an empty name.
void WndSettingsPads::Refresh() {
  std::vector<std::string> pads;
  for (int slot = 0; slot < Gamepad::kSlots; ++slot) {
    pads.push_back(PadLine(slot, pads_.Present(slot) ? pads_.Name(slot) : std::string(),
                           options_.devices, pads_.Present(1)));
  }
  lblPads_->setText(Lines(pads));
  std::vector<std::string> unknown;
  for (const std::string &name : pads_.Unrecognised()) {
    unknown.push_back(UnrecognisedLine(name, mappingFile_));
  }
  lblUnrecognised_->setText(Lines(unknown));
  lblUnrecognised_->setVisible(!unknown.empty());
}

void WndSettingsPads::showEvent(QShowEvent *event) {
  // Fills the lists at once; the timer's first tick comes half a second later.
  Refresh();
  refresh_.start();
  QWidget::showEvent(event);
}

void WndSettingsPads::hideEvent(QHideEvent *event) {
  refresh_.stop();
  QWidget::hideEvent(event);
}

} // namespace brakmoor
