#include "app/NetworkSetup.h"
#include "app/WndNetwork.h"
#include "platform/qt/WindowFrame.h"

#include <QLabel>

namespace brakmoor {

WndNetError::WndNetError(const Screen &screen, QWidget *owner)
    : WindowOf(nullptr, Qt::Tool | Qt::FramelessWindowHint), screen_(screen), owner_(owner) {
  setObjectName("WndNetError");
  setWindowTitle(QString::fromLatin1(kNetErrorCaption));
  const qt::Twips twips(screen);
  qt::SetFixedTwipsSize(*this, twips, kNetErrorWidth, kNetErrorHeight);
  lblNetError_ = new QLabel(QString::fromLatin1(kNetErrorCaption), this);
  lblNetError_->setObjectName("lblNetError");
  lblNetError_->setGeometry(twips.Rect(240, 120, 2100, 350));
  lblNetError_->setFont(qt::ClassicFont(13.5, true));
}

// Shown above the title without taking the keyboard from it. Transient for the title rather than
// above every window: another program's window brought to the front covers it.
void WndNetError::Show() {
  qt::SetTransientFor(*this, owner_);
  show();
  raise();
}

void WndNetError::SetText(const std::string &text) { lblNetError_->setText(qt::Latin1(text)); }
std::string WndNetError::Text() const { return qt::FromLatin1(lblNetError_->text()); }

void WndNetError::Place(float leftTwips, float topTwips) {
  qt::MoveInPlayArea(*this, screen_, leftTwips, topTwips);
}

} // namespace brakmoor
