#include "audio/Music.h"

namespace brakmoor {

// The media players join with the music tracks; until then these moments play nothing.
void Music::TitleCreated() {}
void Music::GameWindowCreated() {}
void Music::TitleHide() {}
void Music::TitleShow() {}
void Music::GameStop() {}
void Music::GamePlay() {}

} // namespace brakmoor
