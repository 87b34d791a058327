#pragma once

#include "platform/qt/WindowKit.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

namespace brakmoor {

class Screen;
class UpdateOffer;

// The update offer: three choices and "Continue". Its handler hands the choice to the offer's
// rules, which open the chosen address.
class WndUpdate : public qt::WindowOf<QWidget> {
  Q_OBJECT
public:
  WndUpdate(UpdateOffer &offer, const Screen &screen);

  QRadioButton *optWinNew() const { return optWinNew_; }
  QRadioButton *optWin98() const { return optWin98_; }
  QRadioButton *optNone() const { return optNone_; }
  QPushButton *btnContinue() const { return btnContinue_; }

private:
  void ContinueClicked();

  UpdateOffer &offer_;
  QRadioButton *optWinNew_ = nullptr;
  QRadioButton *optWin98_ = nullptr;
  QRadioButton *optNone_ = nullptr;
  QPushButton *btnContinue_ = nullptr;
};

} // namespace brakmoor
