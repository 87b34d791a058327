/*
 * Keeps sprites in per-family slot arrays and turns them into lists to draw. Make claims a slot
 * and Release only marks it free, so the arrays never shrink and an instance number stays its
 * index. Changes reach the listener through Touch, once until they are acknowledged. TickBegins
 * records where existing sprites stand, TickEnded compares that with where the tick left them, and
 * Frame blends the two places, so the moves of a tick belong between the first two calls.
 */
#include "platform/SpriteWorld.h"

#include "common/Step.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace brakmoor {

int SpriteWorld::AddFamily(float width, float height) {
  Family f;
  f.width = width;
  f.height = height;
  families_.push_back(std::move(f));
  ++layout_;
  // Families are never removed, so the index serves as a lasting id.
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

SpriteWorld::FamilyView SpriteWorld::View(int family) {
  if (family < 0 || family >= FamilyCount()) {
    return {};
  }
  Family &f = families_[static_cast<std::size_t>(family)];
  return {f.sprites.data(), f.exists.data(), f.Size()};
}

SpriteRef SpriteWorld::Make(int family, int n) {
  if (family < 0 || family >= FamilyCount() || n < 0 || n > kMaxInstance) {
    throw StepFailure("cannot make sprite " + std::to_string(family) + "/" + std::to_string(n));
  }
  Family &f = families_[static_cast<std::size_t>(family)];
  const auto i = static_cast<std::size_t>(n);
  // Making instance 4 in an empty family grows it to five slots, with 0 to 3 marked absent. Growth
  // may move the arrays, so the layout number changes and earlier views and sprite pointers must
  // be fetched again.
  if (i >= f.Size()) {
    f.sprites.resize(i + 1);
    f.exists.resize(i + 1, 0);
    f.life.resize(i + 1);
    ++layout_;
  }
  if (f.exists[i] != 0) {
    throw StepFailure("sprite already exists");
  }
  f.exists[i] = 1;
  ++f.life[i].made;
  // `front_` only counts up from 0 and `back_` only down, so the z values they hand out never
  // collide: the first sprite made gets 1, the first sent to the back -1.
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
  --f.count;
  // Losing a hidden sprite changes nothing on screen, so it asks for no repaint.
  if (wasVisible) {
    Touch();
  }
}

void SpriteWorld::Release(SpriteRef &ref) {
  if (!ref.IsNone()) {
    Release(ref.family, ref.instance);
  }
  // Cleared even if the sprite was already gone. Other copies of the reference still name the slot
  // and will find whatever is made there next.
  ref = SpriteRef{};
}

const Sprite &SpriteWorld::Get(const SpriteRef &ref) const {
  const Sprite *sprite = Find(ref);
  if (sprite == nullptr) {
    throw StepFailure("sprite does not exist");
  }
  return *sprite;
}

// Get throws before Touch, so a failed edit leaves the world unmarked. Touch may call the listener
// here, before the caller has written its change through the returned reference.
Sprite &SpriteWorld::Edit(const SpriteRef &ref) {
  Sprite &s = const_cast<Sprite &>(Get(ref));
  Touch();
  return s;
}

void SpriteWorld::ToFront(const SpriteRef &ref) { Edit(ref).z = ++front_; }

void SpriteWorld::ToBack(const SpriteRef &ref) { Edit(ref).z = --back_; }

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

std::vector<std::pair<SpriteRef, const Sprite *>> SpriteWorld::DrawOrder() const {
  std::vector<std::pair<SpriteRef, const Sprite *>> out;
  ForEach([&out](const SpriteRef &ref, const Sprite &s) {
    if (s.Visible) {
      out.emplace_back(ref, &s);
    }
  });
  std::sort(out.begin(), out.end(),
            [](const auto &a, const auto &b) { return a.second->z < b.second->z; });
  return out;
}

void SpriteWorld::TickBegins() {
  for (Family &f : families_) {
    for (std::size_t n = 0; n < f.Size(); ++n) {
      if (f.exists[n] != 0) {
        const Sprite &s = f.sprites[n];
        SlotLife &life = f.life[n];
        Glide &g = life.glide;
        g.fromLeft = s.Left;
        g.fromTop = s.Top;
        // A sprite made once before the tick has 1 here; released and made again during the tick,
        // its slot counts 2, and TickEnded sees that it is a different sprite.
        g.made = life.made;
        g.shownAtStart = s.Visible;
      }
    }
  }
}

void SpriteWorld::TickEnded() {
  moving_ = false;
  for (Family &f : families_) {
    for (std::size_t n = 0; n < f.Size(); ++n) {
      if (f.exists[n] == 0) {
        continue;
      }
      SlotLife &life = f.life[n];
      Glide &g = life.glide;
      const Sprite &s = f.sprites[n];
      // Kept so that Frame can tell whether something has moved the sprite since the tick.
      g.toLeft = s.Left;
      g.toTop = s.Top;
      const float dx = s.Left - g.fromLeft;
      const float dy = s.Top - g.fromTop;
      // A slot made in this tick counts `made` past what the start saw; a slot that did not
      // exist at the start has a stale count from its earlier life, which differs too.
      g.partWay = g.made == life.made && g.shownAtStart && s.Visible && (dx != 0 || dy != 0) &&
                  std::fabs(dx) <= kLargestTickStep && std::fabs(dy) <= kLargestTickStep;
      moving_ = moving_ || g.partWay;
    }
  }
}

std::vector<DrawnSprite> SpriteWorld::Frame(float alpha) const {
  // Going from 100 to 400, a sprite is drawn at 175 when alpha is 0.25. At 1 the blend is skipped,
  // which gives the exact current place without rounding.
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  std::vector<DrawnSprite> out;
  for (std::size_t f = 0; f < families_.size(); ++f) {
    const Family &family = families_[f];
    for (std::size_t n = 0; n < family.Size(); ++n) {
      const Sprite &s = family.sprites[n];
      if (family.exists[n] == 0 || !s.Visible) {
        continue;
      }
      const Glide &g = family.life[n].glide;
      DrawnSprite d{SpriteRef{static_cast<int>(f), static_cast<int>(n)},
                    s.Left,
                    s.Top,
                    s.Width,
                    s.Height,
                    s.z};
      // Moved since the tick ended (by the mouse or the link): drawn where it is now.
      if (alpha < 1.0f && g.partWay && s.Left == g.toLeft && s.Top == g.toTop) {
        d.Left = g.fromLeft + (g.toLeft - g.fromLeft) * alpha;
        d.Top = g.fromTop + (g.toTop - g.fromTop) * alpha;
      }
      out.push_back(d);
    }
  }
  return out;
}

int SpriteWorld::InstanceCount(int family) const {
  if (family < 0 || family >= FamilyCount()) {
    return 0;
  }
  // Make and Release keep this count, so no slots need scanning.
  return families_[static_cast<std::size_t>(family)].count;
}

} // namespace brakmoor
