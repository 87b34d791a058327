#include "audio/Chatter.h"

namespace brakmoor {

// The chatter comes with the game's sounds; until then no radio conversation plays.
void Chatter::InitChatter() {}

} // namespace brakmoor
