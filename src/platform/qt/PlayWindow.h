#pragma once

class QWidget;

namespace brakmoor {
class Screen;
}

namespace brakmoor::qt {

// Shows the title or the game window as the player chose: full screen without a frame, or, when
// the screen is a QtScreen set to windowed play, as a framed window of the play area's size that
// the user may move and resize; the play area then follows the window's inside.
void ShowPlayWindow(QWidget &window, const Screen &screen);

} // namespace brakmoor::qt
