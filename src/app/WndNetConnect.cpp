#include "app/NetworkSetup.h"
#include "app/WndNetwork.h"
#include "platform/qt/WindowFrame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brakmoor {

WndNetConnect::WndNetConnect(NetworkSetup &setup, const Screen &screen)
    : WindowOf(nullptr, qt::FixedDialogFlags()), setup_(setup) {
  setObjectName("WndNetConnect");
  setWindowTitle(QStringLiteral("Remote server"));
  const qt::Twips twips(screen);
  qt::SetFixedTwipsSize(*this, twips, 4155, 1500);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  auto *label = new QLabel(QStringLiteral("IP-address"), this);
  label->setObjectName("Label1");
  label->setGeometry(twips.Rect(360, 290, 1455, 255));
  label->setFont(qt::ClassicFont(8.25, true));
  label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0); background: black;"));

  auto *txtIP = new QLineEdit(this);
  txtIP->setObjectName("txtIP");
  txtIP->setGeometry(twips.Rect(1800, 240, 2175, 285));
  // The palette's black window colour must not reach the text box.
  txtIP->setPalette(QPalette());

  auto *btnConnect = new QPushButton(QStringLiteral("Connect"), this);
  btnConnect->setObjectName("btnConnect");
  btnConnect->setGeometry(twips.Rect(360, 960, 1095, 375));
  btnConnect->setPalette(QPalette());
  auto *btnClose = new QPushButton(QStringLiteral("Close"), this);
  btnClose->setObjectName("btnClose");
  btnClose->setGeometry(twips.Rect(2880, 960, 1095, 375));
  btnClose->setPalette(QPalette());

  connect(btnConnect, &QPushButton::clicked, this,
          [&setup, txtIP] { setup.ConnectClicked(qt::FromLatin1(txtIP->text())); });
  // Enter in the address box connects, as the only thing it can mean there.
  connect(txtIP, &QLineEdit::returnPressed, btnConnect, &QPushButton::click);
  connect(btnClose, &QPushButton::clicked, this, [&setup] { setup.CloseClicked(); });
  qt::CentreOnScreen(*this, screen);
  qt::KeepFixedDialog(*this, screen);
}

// Closed from its frame (Alt+F4): leaves as "Close" does, so the title is never left disabled.
void WndNetConnect::closeEvent(QCloseEvent *event) {
  event->ignore();
  setup_.CloseClicked();
}

} // namespace brakmoor
