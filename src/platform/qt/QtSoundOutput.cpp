#include "platform/qt/QtSoundOutput.h"

namespace brakmoor::qt {

// Playback joins with the game's sounds; until then nothing is heard.
void QtSoundOutput::PlayAsync(const std::string &) {}

} // namespace brakmoor::qt
