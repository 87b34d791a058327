#include "audio/Sound.h"

namespace brakmoor {

// The sound table and the chatter come with the game's sounds; until then a game starts silent.
void Sound::LoadSoundTable() {}
void Chatter::InitChatter() {}

} // namespace brakmoor
