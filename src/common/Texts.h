#pragma once

namespace brakmoor {

// The program's own texts that several rooms share, and the key and character codes its
// handlers take, each written once.
inline constexpr char kCaption[] = ".:: Brakmoor ::."; // the title and the game window
inline constexpr char kAppTitle[] = "Brakmoor";        // the title of its message boxes

// Key codes of key-down events.
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyP = 80;
inline constexpr int kKeyF = 70; // a demo's playback runs faster
// Character codes of key-press events.
inline constexpr int kCharEnter = 13;
inline constexpr int kCharEsc = 27;

} // namespace brakmoor
