/*
 * Records where each tick leaves the sprites and computes the places to draw between ticks.
 * TickBegins starts tracks for sprites made since the last tick, TickEnded turns each track into a
 * path from the old place to the new, and Frame interpolates along it. The world's made and jumps
 * counters tell whether a track still belongs to the sprite now in its slot.
 */
#include "platform/SpriteGlide.h"

#include <algorithm>

namespace brakmoor {

SpriteGlide::Track SpriteGlide::StandingAt(const Sprite &s, const SpriteWorld::Life &life) {
  return Track{life.made, life.jumps, s.Visible, false, s.Left, s.Top, s.Left, s.Top};
}

void SpriteGlide::Prepare(const SpriteWorld &world) {
  tracks_.resize(static_cast<std::size_t>(world.FamilyCount()));
  for (int f = 0; f < world.FamilyCount(); ++f) {
    tracks_[static_cast<std::size_t>(f)].resize(world.Slots(f));
  }
}

// Without this pass, TickEnded would take a sprite made between ticks for one made during the tick
// and draw it at its end place, with no glide.
void SpriteGlide::TickBegins(const SpriteWorld &world) {
  following_ = true;
  if (world.Lives() == livesAtEnd_) {
    return; // nothing made since the last tick
  }
  // A sprite made since the last tick glides from where it stands as this tick begins.
  world.ForEachLive(
      [this, &world](const SpriteRef &ref, const Sprite &s, const SpriteWorld::Life &life) {
        Track &t = TrackOf(world, ref);
        if (t.made != life.made) {
          t = StandingAt(s, life);
        }
      });
}

void SpriteGlide::TickEnded(const SpriteWorld &world) {
  moving_ = false;
  world.ForEachLive(
      [this, &world](const SpriteRef &ref, const Sprite &s, const SpriteWorld::Life &life) {
        Track &t = TrackOf(world, ref);
        if (t.made != life.made) {
          t = StandingAt(s, life); // made in this tick: drawn where it is
          return;
        }
        // A jump replaces the start of the path: a sprite left at 100 that jumps to 400 and then
        // moves to 430 glides from 400 to 430. Only the latest jump's place counts. The old
        // toLeft, toTop and shown must be read before they are overwritten below.
        const bool jumped = t.jumps != life.jumps;
        t.fromLeft = jumped ? life.jumpLeft : t.toLeft;
        t.fromTop = jumped ? life.jumpTop : t.toTop;
        t.partWay = t.shown && s.Visible && (s.Left != t.fromLeft || s.Top != t.fromTop);
        t.toLeft = s.Left;
        t.toTop = s.Top;
        t.shown = s.Visible;
        t.jumps = life.jumps;
        moving_ = moving_ || t.partWay;
      });
  livesAtEnd_ = world.Lives();
}

void SpriteGlide::Forget() {
  if (!following_) {
    return;
  }
  for (std::vector<Track> &family : tracks_) {
    // A blank track has made 0, which no living sprite has, so Frame draws sprites at their own
    // places.
    std::fill(family.begin(), family.end(), Track{});
  }
  following_ = false;
  moving_ = false;
  // A value Lives() does not reach in practice, so the next TickBegins visits the sprites again
  // instead of returning early.
  livesAtEnd_ = ~std::uint64_t{0};
}

std::vector<DrawnSprite> SpriteGlide::Frame(const SpriteWorld &world, float alpha) const {
  // Outside 0 to 1 a sprite would be drawn beyond the ends of its path.
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  // The live sprites in sprite order, sorted again only when some were made or released.
  if (orderOf_ != world.Lives() || order_.size() != world.Live().size()) {
    order_ = world.Live();
    std::sort(order_.begin(), order_.end(), [](const SpriteRef &a, const SpriteRef &b) {
      return a.family != b.family ? a.family < b.family : a.instance < b.instance;
    });
    orderOf_ = world.Lives();
  }
  std::vector<DrawnSprite> out;
  out.reserve(order_.size());
  const auto draw = [&](const SpriteRef &ref, const Sprite &s, const SpriteWorld::Life &life) {
    if (!s.Visible) {
      return;
    }
    DrawnSprite d{ref, s.Left, s.Top, s.Width, s.Height, s.z};
    // Followed since the last tick and not jumped since: drawn on its way through that tick.
    const Track *t = Find(ref);
    if (t != nullptr && t->made == life.made && t->jumps == life.jumps) {
      // A path from 100 to 160 at alpha 0.25 gives 115. Without partWay the end place is used,
      // which matters for a sprite that was hidden before the tick: its start may differ, but it
      // must not glide in from there.
      const float a = t->partWay ? alpha : 1.0f;
      d.Left = t->fromLeft + (t->toLeft - t->fromLeft) * a;
      d.Top = t->fromTop + (t->toTop - t->fromTop) * a;
    }
    out.push_back(d);
  };
  for (const SpriteRef &ref : order_) {
    world.VisitLive(ref, draw);
  }
  return out;
}

// Grows the tracks when the slot has none yet, so a reference from an earlier call may dangle
// after the next one.
SpriteGlide::Track &SpriteGlide::TrackOf(const SpriteWorld &world, const SpriteRef &ref) {
  const auto f = static_cast<std::size_t>(ref.family);
  const auto n = static_cast<std::size_t>(ref.instance);
  if (f >= tracks_.size()) {
    tracks_.resize(f + 1);
  }
  std::vector<Track> &family = tracks_[f];
  if (n >= family.size()) {
    family.resize(std::max(n + 1, world.Slots(ref.family)));
  }
  return family[n];
}

// Unlike TrackOf, never grows anything; a negative index becomes a huge unsigned one and gives
// nullptr.
const SpriteGlide::Track *SpriteGlide::Find(const SpriteRef &ref) const {
  const auto f = static_cast<std::size_t>(ref.family);
  const auto n = static_cast<std::size_t>(ref.instance);
  return f < tracks_.size() && n < tracks_[f].size() ? &tracks_[f][n] : nullptr;
}

} // namespace brakmoor
