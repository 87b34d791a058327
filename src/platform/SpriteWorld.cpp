/*
 * Stores sprites by family in numbered slots and keeps a compact list of the live ones beside
 * them. Making a sprite fills a slot and appends it to that list; releasing it frees the slot and
 * closes the gap with the last entry. Counters record new lives, jumps and layout changes, so that
 * readers such as the glide can tell when what they remember is out of date.
 */
#include "platform/SpriteWorld.h"

#include "common/Step.h"

#include <string>

namespace brakmoor {

int SpriteWorld::AddFamily(float width, float height) {
  Family f;
  f.width = width;
  f.height = height;
  families_.push_back(std::move(f));
  ++layout_;
  return static_cast<int>(families_.size()) - 1;
}

float SpriteWorld::TemplateWidth(int family) const {
  if (family < 0 || family >= FamilyCount()) {
    throw StepFailure("no sprite family " + std::to_string(family));
  }
  return families_[static_cast<std::size_t>(family)].width;
}

float SpriteWorld::TemplateHeight(int family) const {
  if (family < 0 || family >= FamilyCount()) {
    throw StepFailure("no sprite family " + std::to_string(family));
  }
  return families_[static_cast<std::size_t>(family)].height;
}

// Adds empty slots ahead of use and never shrinks a family; a request out of range is ignored. The
// four arrays must keep the same length, since one instance number indexes them all.
void SpriteWorld::MakeRoom(int family, int instances) {
  if (family < 0 || family >= FamilyCount() || instances < 0 || instances > kMaxInstance + 1) {
    return;
  }
  Family &f = families_[static_cast<std::size_t>(family)];
  const auto n = static_cast<std::size_t>(instances);
  if (n > f.Size()) {
    f.sprites.resize(n);
    f.exists.resize(n, 0);
    f.life.resize(n);
    f.livePlace.resize(n);
    ++layout_;
  }
}

std::size_t SpriteWorld::Slots(int family) const {
  return family < 0 || family >= FamilyCount() ? 0
                                               : families_[static_cast<std::size_t>(family)].Size();
}

// The pointers lead straight into the family's arrays, so they go stale when MakeRoom() or Make()
// grows it.
SpriteWorld::FamilyView SpriteWorld::View(int family) {
  if (family < 0 || family >= FamilyCount()) {
    return {};
  }
  Family &f = families_[static_cast<std::size_t>(family)];
  return {f.sprites.data(), f.exists.data(), f.Size()};
}

// Throws for a number out of range or a slot in use. The new sprite has its family's template
// size, is hidden and takes the next front z.
SpriteRef SpriteWorld::Make(int family, int n) {
  if (family < 0 || family >= FamilyCount() || n < 0 || n > kMaxInstance) {
    throw StepFailure("cannot make sprite " + std::to_string(family) + "/" + std::to_string(n));
  }
  Family &f = families_[static_cast<std::size_t>(family)];
  const auto i = static_cast<std::size_t>(n);
  if (i >= f.Size()) {
    f.sprites.resize(i + 1);
    f.exists.resize(i + 1, 0);
    f.life.resize(i + 1);
    f.livePlace.resize(i + 1);
    ++layout_;
  }
  if (f.exists[i] != 0) {
    throw StepFailure("sprite already exists");
  }
  f.exists[i] = 1;
  // Counted up on every reuse and not reset on release, so a reused slot is not mistaken for the
  // sprite that was there before.
  ++f.life[i].made;
  // Must be read before the push: the current length is the index the new entry will get.
  f.livePlace[i] = static_cast<std::uint32_t>(live_.size());
  live_.push_back(SpriteRef{family, n});
  ++lives_;
  f.sprites[i] = Sprite{0, 0, f.width, f.height, false, ++front_};
  ++f.count;
  Touch();
  return SpriteRef{family, n};
}

void SpriteWorld::Release(int family, int n) {
  if (family < 0 || family >= FamilyCount() || n < 0) {
    return;
  }
  Family &f = families_[static_cast<std::size_t>(family)];
  const auto i = static_cast<std::size_t>(n);
  if (i >= f.Size() || f.exists[i] == 0) {
    return;
  }
  const bool wasVisible = f.sprites[i].Visible;
  f.exists[i] = 0;
  // The last live instance takes the released one's place.
  const SpriteRef moved = live_.back();
  // With A, B, C, D live, releasing B moves D to place 1 and leaves A, D, C, so no search or
  // shifting is needed but the list loses its order. D's livePlace must follow, or its own release
  // would remove the wrong entry. Releasing the last entry just writes it over itself.
  const std::uint32_t place = f.livePlace[i];
  live_[place] = moved;
  families_[static_cast<std::size_t>(moved.family)]
      .livePlace[static_cast<std::size_t>(moved.instance)] = place;
  live_.pop_back();
  ++lives_;
  --f.count;
  // Removing a hidden sprite does not alter the picture.
  if (wasVisible) {
    Touch();
  }
}

// Clears the caller's reference even when the sprite was already gone.
void SpriteWorld::Release(SpriteRef &ref) {
  if (!ref.IsNone()) {
    Release(ref.family, ref.instance);
  }
  ref = SpriteRef{};
}

const Sprite &SpriteWorld::Get(const SpriteRef &ref) const {
  const Sprite *sprite = Find(ref);
  if (sprite == nullptr) {
    throw StepFailure("sprite does not exist");
  }
  return *sprite;
}

// Touch() runs as the reference is handed out, not when it is written through, so call Edit()
// again for a later change instead of keeping the reference. Growing the family would also leave
// it dangling.
Sprite &SpriteWorld::Edit(const SpriteRef &ref) {
  Sprite &s = const_cast<Sprite &>(Get(ref));
  Touch();
  return s;
}

void SpriteWorld::ToFront(const SpriteRef &ref) { Edit(ref).z = ++front_; }

void SpriteWorld::ToBack(const SpriteRef &ref) { Edit(ref).z = --back_; }

// Visits hidden sprites too, by family and then instance. The visitor must not add families or
// slots, since the references held here could dangle.
void SpriteWorld::ForEach(
    const std::function<void(const SpriteRef &, const Sprite &)> &visit) const {
  for (std::size_t f = 0; f < families_.size(); ++f) {
    const Family &family = families_[f];
    for (std::size_t n = 0; n < family.Size(); ++n) {
      if (family.exists[n] != 0) {
        visit(SpriteRef{static_cast<int>(f), static_cast<int>(n)}, family.sprites[n]);
      }
    }
  }
}

// Records the place the sprite has now, so move it first and call this afterwards; otherwise the
// glide would start from the old place. A missing sprite is ignored.
void SpriteWorld::Jump(const SpriteRef &ref) {
  if (const Sprite *sprite = Find(ref)) {
    Life &life = families_[static_cast<std::size_t>(ref.family)]
                     .life[static_cast<std::size_t>(ref.instance)];
    ++life.jumps;
    life.jumpLeft = sprite->Left;
    life.jumpTop = sprite->Top;
    Touch();
  }
}

// Counts the sprites that exist, while Slots() also counts the empty places.
int SpriteWorld::InstanceCount(int family) const {
  if (family < 0 || family >= FamilyCount()) {
    return 0;
  }
  return families_[static_cast<std::size_t>(family)].count;
}

} // namespace brakmoor
