#pragma once

#include <cstdint>

namespace brakmoor {

class Chatter;
class Sound;
class SpriteWorld;
struct GameState;

// A checksum of everything a game's course depends on: the level, the players, every enemy and
// shot with its sprite, the counters, the sound gate and the chatter. Two games that played the
// same have the same checksum at the same tick.
std::uint64_t StateChecksum(const GameState &state, const SpriteWorld &sprites, const Sound &sound,
                            const Chatter &chatter);

} // namespace brakmoor
