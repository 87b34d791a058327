#pragma once

#include "platform/SpriteWorld.h"

#include <cstdint>
#include <vector>

namespace brakmoor {

// Smooth motion, read from the sprite world. The rules only ever see the places a tick leaves; a
// frame drawn between two ticks puts a sprite part of the way from where the tick before left it
// to where the last tick left it, so the picture is one tick behind the rules. TickBegins and
// TickEnded bracket every tick and visit the existing sprites only.
//
// A sprite is drawn where it stands, never part of the way, when it was made (or made again in a
// reused slot) since the tick before, when it was hidden there, and from the moment the rules
// mark it as jumping (a kill, a reset, the mouse); after a jump it glides on from the jump's
// place. Anything else that moves a sprite between ticks (the other computer's lines) is drawn
// with the next tick, gliding from the place before.
class SpriteGlide {
public:
  // Takes room for every slot the world's families have, so that following a sprite never grows
  // the tracks in the middle of a tick.
  void Prepare(const SpriteWorld &world);
  void TickBegins(const SpriteWorld &world);
  void TickEnded(const SpriteWorld &world);
  // Follows no sprite any more: every sprite is drawn where it stands until a tick moves it.
  void Forget();
  // Whether the last tick left any sprite that frames draw part of the way.
  bool Moving() const { return moving_; }
  // The visible sprites in sprite order (family, then instance), each at its place at alpha, the
  // part of the tick period that has passed since the last tick (0 to 1; 1 is the tick's own
  // place). A painter sorts them by z; a window compares two frames in this order.
  std::vector<DrawnSprite> Frame(const SpriteWorld &world, float alpha) const;

private:
  // A sprite's way through the last tick: from where the tick before left it (or the jump's
  // place) to where the last tick left it.
  struct Track {
    std::uint32_t made = 0; // the life followed (a slot's first life is 1)
    std::uint32_t jumps = 0;
    bool shown = false; // visible where the last tick left it
    bool partWay = false;
    float fromLeft = 0;
    float fromTop = 0;
    float toLeft = 0;
    float toTop = 0;
  };
  Track &TrackOf(const SpriteWorld &world, const SpriteRef &ref);
  const Track *Find(const SpriteRef &ref) const;
  // Follows a sprite from where it stands, drawn there until it moves in a tick.
  static Track StandingAt(const Sprite &s, const SpriteWorld::Life &life);

  std::vector<std::vector<Track>> tracks_; // by family, then instance
  bool moving_ = false;
  bool following_ = false;                       // some track follows a sprite
  std::uint64_t livesAtEnd_ = ~std::uint64_t{0}; // the world's Lives() when the last tick ended
  // The world's live sprites in sprite order, as they were when its Lives() was orderOf_ (the
  // glide follows one world).
  mutable std::vector<SpriteRef> order_;
  mutable std::uint64_t orderOf_ = ~std::uint64_t{0};
};

} // namespace brakmoor
