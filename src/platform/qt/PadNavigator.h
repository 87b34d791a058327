#pragma once

#include "platform/Gamepad.h"

class QWidget;

namespace brakmoor::qt {

// A pad's presses outside a game, as the keys a player would press in the window that has the
// focus, so that every menu and dialog (those made later too) answers the pad as it answers the
// keyboard: the d-pad moves between the items of an open menu and between a dialog's controls
// (up and down go through the focus chain as Tab does; left and right are arrows, for sliders and
// lists), A is Enter (Space on a button), B and Back are Esc, and Start opens the first menu of a
// window with a menu bar. Where a dialog takes no Esc, B closes it as its frame's close would,
// which each dialog answers with its own way out.
class PadNavigator {
public:
  void Press(Gamepad::Button button);

private:
  static QWidget *Target();
};

} // namespace brakmoor::qt
