#include "platform/SpriteWorld.h"

#include "common/Step.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace brakmoor {

int SpriteWorld::AddFamily(float width, float height) {
  families_.push_back(Family{width, height, {}, 0});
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

SpriteRef SpriteWorld::Make(int family, int n) {
  if (family < 0 || family >= FamilyCount() || n < 0 || n > kMaxInstance) {
    throw StepFailure("cannot make sprite " + std::to_string(family) + "/" + std::to_string(n));
  }
  Family &f = families_[static_cast<std::size_t>(family)];
  if (static_cast<std::size_t>(n) >= f.items.size()) {
    f.items.resize(static_cast<std::size_t>(n) + 1);
  }
  Slot &slot = f.items[static_cast<std::size_t>(n)];
  if (slot.exists) {
    throw StepFailure("sprite already exists");
  }
  slot.exists = true;
  ++slot.made;
  slot.sprite = Sprite{0, 0, f.width, f.height, false, ++front_};
  ++f.count;
  Touch();
  return SpriteRef{family, n};
}

void SpriteWorld::Release(int family, int n) {
  if (family < 0 || family >= FamilyCount() || n < 0) {
    return;
  }
  Family &f = families_[static_cast<std::size_t>(family)];
  if (static_cast<std::size_t>(n) >= f.items.size() ||
      !f.items[static_cast<std::size_t>(n)].exists) {
    return;
  }
  Slot &slot = f.items[static_cast<std::size_t>(n)];
  const bool wasVisible = slot.sprite.Visible;
  slot.exists = false;
  --f.count;
  if (wasVisible) {
    Touch();
  }
}

void SpriteWorld::Release(SpriteRef &ref) {
  if (!ref.IsNone()) {
    Release(ref.family, ref.instance);
  }
  ref = SpriteRef{};
}

const Sprite &SpriteWorld::Get(const SpriteRef &ref) const {
  const Slot *slot = Find(ref);
  if (slot == nullptr) {
    throw StepFailure("sprite does not exist");
  }
  return slot->sprite;
}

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
    const auto &items = families_[f].items;
    for (std::size_t n = 0; n < items.size(); ++n) {
      if (items[n].exists) {
        visit(SpriteRef{static_cast<int>(f), static_cast<int>(n)}, items[n].sprite);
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
    for (Slot &slot : f.items) {
      if (slot.exists) {
        Glide &g = slot.glide;
        g.fromLeft = slot.sprite.Left;
        g.fromTop = slot.sprite.Top;
        g.made = slot.made;
        g.shownAtStart = slot.sprite.Visible;
      }
    }
  }
}

void SpriteWorld::TickEnded() {
  moving_ = false;
  for (Family &f : families_) {
    for (Slot &slot : f.items) {
      if (!slot.exists) {
        continue;
      }
      Glide &g = slot.glide;
      const Sprite &s = slot.sprite;
      g.toLeft = s.Left;
      g.toTop = s.Top;
      const float dx = s.Left - g.fromLeft;
      const float dy = s.Top - g.fromTop;
      // A slot made in this tick counts `made` past what the start saw; a slot that did not
      // exist at the start has a stale count from its earlier life, which differs too.
      g.partWay = g.made == slot.made && g.shownAtStart && s.Visible && (dx != 0 || dy != 0) &&
                  std::fabs(dx) <= kLargestTickStep && std::fabs(dy) <= kLargestTickStep;
      moving_ = moving_ || g.partWay;
    }
  }
}

std::vector<DrawnSprite> SpriteWorld::Frame(float alpha) const {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  std::vector<DrawnSprite> out;
  for (std::size_t f = 0; f < families_.size(); ++f) {
    const auto &items = families_[f].items;
    for (std::size_t n = 0; n < items.size(); ++n) {
      const Slot &slot = items[n];
      if (!slot.exists || !slot.sprite.Visible) {
        continue;
      }
      const Sprite &s = slot.sprite;
      const Glide &g = slot.glide;
      DrawnSprite d{SpriteRef{static_cast<int>(f), static_cast<int>(n)},
                    s.Left,
                    s.Top,
                    s.Width,
                    s.Height,
                    s.z};
      // Moved since the tick ended (by the mouse or the link): drawn where it is now.
      if (g.partWay && s.Left == g.toLeft && s.Top == g.toTop) {
        d.Left = g.fromLeft + (g.toLeft - g.fromLeft) * alpha;
        d.Top = g.fromTop + (g.toTop - g.fromTop) * alpha;
      }
      out.push_back(d);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const DrawnSprite &a, const DrawnSprite &b) { return a.z < b.z; });
  return out;
}

int SpriteWorld::InstanceCount(int family) const {
  if (family < 0 || family >= FamilyCount()) {
    return 0;
  }
  return families_[static_cast<std::size_t>(family)].count;
}

} // namespace brakmoor
