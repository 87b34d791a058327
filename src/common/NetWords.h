#pragma once

namespace brakmoor {

// The words of a game-link line are split into slots 0 to 10; the game keeps the last line's
// words in a table of this size.
inline constexpr int kNetWordCount = 11;

} // namespace brakmoor
