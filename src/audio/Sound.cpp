#include "audio/Sound.h"

namespace brakmoor {

// The sound table comes with the game's sounds; until then a game starts silent.
void Sound::LoadSoundTable() {}

} // namespace brakmoor
