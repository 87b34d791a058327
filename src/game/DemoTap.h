#pragma once

#include <cstdint>
#include <string>

namespace brakmoor {

// The keys one tick's poll found down, as the rules take them: player 0's from the keyboard and
// its pads, player 1's from its own pad, and whether that pad drives player 1 in place of the
// mouse. Bit n of a mask is Keyboard::Key n.
struct HeldKeys {
  std::uint8_t keys[2] = {0, 0};
  bool padDrivesPlayer1 = false;
  bool Holds(int k, int key) const { return ((keys[k] >> key) & 1U) != 0; }
};

// One input of the game, as the rules receive it.
struct DemoInput {
  enum class Kind : std::uint8_t {
    Tick,        // the game timer fired
    KeyDown,     // a key-down event in the game window (code)
    BannerKey,   // a key-press event on the level-up banner (code)
    BannerEnd,   // the level-up banner's timer ran out
    MouseMove,   // x, y in twips; padInstead: the mouse steers no ship (a pad does);
                 // otherShip: it steers the ship other than the usual one
    MouseDown,   // padInstead and otherShip as for a move
    LinkLine,    // a line from the other computer, CR included
    PeerArrived, // the host's client asked to connect
    LinkFailed,  // the link closed or failed
  };
  DemoInput() = default;
  explicit DemoInput(Kind k) : kind(k) {}
  Kind kind = Kind::Tick;
  int code = 0;
  float x = 0;
  float y = 0;
  bool padInstead = false;
  bool otherShip = false;
  std::string line;
};

// Where the rules' inputs pass while demos are recorded or played back. Each input point of the
// rules hands its input here first; a recorder notes it, a playback refuses what does not come
// from the demo and puts the recorded values in place of the live ones. Set on the parts by the
// program object; none set means the inputs go straight to the rules.
class DemoTap {
public:
  virtual ~DemoTap() = default;
  // A game starts, after its window is shown: seed is the generator's seed from the time of day.
  virtual void GameStarts(std::uint32_t &seed) = 0;
  // False: the rules leave the input alone.
  virtual bool Input(DemoInput &input) = 0;
  // The keys of this tick's poll.
  virtual void TickKeys(HeldKeys &held) = 0;
  // The game timer's tick has run.
  virtual void TickEnded() = 0;
  // The game has ended and the title shows.
  virtual void GameEnded() = 0;
};

} // namespace brakmoor
