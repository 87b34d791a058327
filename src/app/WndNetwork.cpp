/*
 * Builds the network game dialog from a table of four buttons and passes each click to a
 * NetworkSetup method. Nothing here closes the window: Escape clicks the Close button and a close
 * from the frame calls CancelClicked directly, so both reach the same handler.
 */
#include "app/WndNetwork.h"

#include "app/NetworkSetup.h"
#include "platform/qt/WindowFrame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace brakmoor {

namespace {
struct ButtonRow {
  const char *name;
  const char *caption;
  float top;
  void (NetworkSetup::*handler)();
};
constexpr ButtonRow kButtons[] = {
    {"btnNetwork_Create", "&Create network game", 120, &NetworkSetup::CreateClicked},
    {"btnNetwork_Join", "&Join existing network game", 720, &NetworkSetup::JoinClicked},
    {"btnChatbox", "&Tarnwick Meeting Point", 1320, &NetworkSetup::ChatboxClicked},
    {"btnCancel", "Close", 2280, &NetworkSetup::CancelClicked},
};
} // namespace

WndNetwork::WndNetwork(NetworkSetup &setup, const Screen &screen)
    : WindowOf(nullptr, qt::FixedDialogFlags()), setup_(setup) {
  setObjectName("WndNetwork");
  setWindowTitle(QStringLiteral("Network game"));
  const qt::Twips twips(screen);
  qt::SetFixedTwipsSize(*this, twips, 3015, 3090);
  for (const ButtonRow &row : kButtons) {
    auto *button = new QPushButton(QString::fromLatin1(row.caption), this);
    button->setObjectName(row.name);
    button->setGeometry(twips.Rect(120, row.top, 2775, 375));
    // The lambda holds its own copy of the member pointer but refers to the NetworkSetup itself,
    // which must therefore outlive the dialog.
    const auto handler = row.handler;
    connect(button, &QPushButton::clicked, this, [&setup, handler] { (setup.*handler)(); });
    // Escape needs this button: the table must keep a row with CancelClicked, or btnCancel_ stays
    // null and keyPressEvent calls click through it.
    if (row.handler == &NetworkSetup::CancelClicked) {
      btnCancel_ = button;
    }
  }
  qt::CentreOnScreen(*this, screen);
  qt::KeepFixedDialog(*this, screen, {.movable = false});
}

void WndNetwork::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    btnCancel_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Closed from its frame (Alt+F4): leaves as "Close" does, so the title is never left disabled.
void WndNetwork::closeEvent(QCloseEvent *event) {
  event->ignore();
  setup_.CancelClicked();
}

} // namespace brakmoor
