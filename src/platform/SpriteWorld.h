#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace brakmoor {

// A reference from a record to a sprite instance: a family and an instance number.
// A default reference names no sprite.
struct SpriteRef {
  int family = -1;
  int instance = 0;
  bool IsNone() const { return family < 0; }
  friend bool operator==(const SpriteRef &, const SpriteRef &) = default;
};

struct Sprite {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
  bool Visible = false;
  std::int64_t z = 0; // higher is drawn later (in front)
};

// A visible sprite as one frame draws it: its place may lie between two ticks' places.
struct DrawnSprite {
  SpriteRef ref;
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
  std::int64_t z = 0;
};

// Sprites as plain data: families with a template size, instances made as hidden copies of the
// template and released again. The game window paints this; the rules never see a pixel.
class SpriteWorld {
public:
  static constexpr int kMaxInstance = 32767;

  // Registers a family with its template size (twips); returns its id.
  int AddFamily(float width, float height);
  int FamilyCount() const { return static_cast<int>(families_.size()); }
  // Gives a family slots for instances 0 to instances - 1 at once, so that no make in play grows
  // its arrays: growing copies them and touches fresh memory, in the middle of a tick.
  void MakeRoom(int family, int instances);
  // How many slots a family has: every instance made so far, or room was made for, is below it.
  std::size_t Slots(int family) const;
  float TemplateWidth(int family) const;
  float TemplateHeight(int family) const;

  // Makes a hidden copy of the family's template as instance n, in front of every sprite.
  // Making an instance that exists is a StepFailure (the platform refuses a loaded element).
  SpriteRef Make(int family, int n);
  // Releases instance n; releasing what does not exist does nothing.
  void Release(int family, int n);
  // Releases the sprite a record refers to and clears the reference.
  void Release(SpriteRef &ref);

  bool Exists(const SpriteRef &ref) const { return Find(ref) != nullptr; }
  bool Exists(int family, int n) const { return Exists(SpriteRef{family, n}); }

  // The sprite a reference names, or nullptr when it does not exist. TryEdit marks the world
  // changed. The pointer stays valid until a sprite of the same family is made.
  const Sprite *TryGet(const SpriteRef &ref) const { return Find(ref); }
  Sprite *TryEdit(const SpriteRef &ref) {
    const Sprite *sprite = Find(ref);
    if (sprite == nullptr) {
      return nullptr;
    }
    Touch();
    return const_cast<Sprite *>(sprite);
  }

  // One family's instances as dense arrays, for a pass that looks up thousands of sprites in a
  // row: instance n exists when n < size and exists[n] != 0, and then is sprites[n]. A view holds
  // while Layout() is unchanged; editing through it does not mark the world changed (Touch does).
  struct FamilyView {
    Sprite *sprites = nullptr;
    const std::uint8_t *exists = nullptr;
    std::size_t size = 0;
    Sprite *Find(int n) const {
      const auto i = static_cast<std::size_t>(n); // a negative n wraps beyond any size
      return i < size && exists[i] != 0 ? sprites + i : nullptr;
    }
  };
  FamilyView View(int family);
  // Changes whenever a family is added or making an instance may move a family's arrays.
  std::uint64_t Layout() const { return layout_; }
  // Marks the world changed, for edits made through a view.
  void Touch() {
    if (!dirty_) {
      dirty_ = true;
      if (listener_) {
        listener_();
      }
    }
  }

  // Read access; a missing sprite is a StepFailure.
  const Sprite &Get(const SpriteRef &ref) const;
  // Write access; marks the world changed. A missing sprite is a StepFailure.
  Sprite &Edit(const SpriteRef &ref);

  void SetVisible(const SpriteRef &ref, bool visible) { Edit(ref).Visible = visible; }
  void ToFront(const SpriteRef &ref);
  void ToBack(const SpriteRef &ref);

  // Visits every existing instance (family order, then instance order).
  void ForEach(const std::function<void(const SpriteRef &, const Sprite &)> &visit) const;
  int InstanceCount(int family) const;

  // What a sprite's slot counts beside the sprite, for smooth motion: how often the slot was
  // made (a reused slot is a new sprite) and how often the rules have made the sprite jump, with
  // its place at the last jump.
  struct Life {
    std::uint32_t made = 0;
    std::uint32_t jumps = 0;
    float jumpLeft = 0;
    float jumpTop = 0;
  };
  // The rules mark a move that frames must not glide over (a kill, a reset, a move by the mouse),
  // once the sprite stands at its new place. Marking what does not exist does nothing.
  void Jump(const SpriteRef &ref);
  // The existing instances, in no set order; the list changes only when a sprite is made or
  // released, and then Lives() changes too.
  const std::vector<SpriteRef> &Live() const { return live_; }
  std::uint64_t Lives() const { return lives_; }
  // Visits every existing instance with its life, in no set order, without walking free slots.
  template <typename F> void ForEachLive(F &&visit) const {
    for (const SpriteRef &ref : live_) {
      const Family &f = families_[static_cast<std::size_t>(ref.family)];
      const auto n = static_cast<std::size_t>(ref.instance);
      visit(ref, f.sprites[n], f.life[n]);
    }
  }
  // The same for one instance, if it exists.
  template <typename F> void VisitLive(const SpriteRef &ref, F &&visit) const {
    if (const Sprite *sprite = Find(ref)) {
      visit(ref, *sprite,
            families_[static_cast<std::size_t>(ref.family)]
                .life[static_cast<std::size_t>(ref.instance)]);
    }
  }

  // Called once whenever the world changes after the last AcknowledgeChanges(): the game window
  // uses it to schedule one repaint.
  // Changes made before the listener was set are its owner's to draw first; it hears of the next.
  void SetChangeListener(std::function<void()> listener) {
    listener_ = std::move(listener);
    dirty_ = false;
  }
  void AcknowledgeChanges() { dirty_ = false; }

private:
  // A family's slots, one array per field: the tick reads only the sprites and the existence
  // bytes, so a pass over thousands of shots walks two dense arrays.
  struct Family {
    float width = 0;
    float height = 0;
    std::vector<Sprite> sprites;
    std::vector<std::uint8_t> exists;
    std::vector<Life> life;
    std::vector<std::uint32_t> livePlace; // where an existing instance stands in live_
    int count = 0;
    std::size_t Size() const { return sprites.size(); }
  };
  const Sprite *Find(const SpriteRef &ref) const {
    if (ref.family < 0 || ref.family >= static_cast<int>(families_.size()) || ref.instance < 0) {
      return nullptr;
    }
    const Family &f = families_[static_cast<std::size_t>(ref.family)];
    const auto n = static_cast<std::size_t>(ref.instance);
    if (n >= f.Size() || f.exists[n] == 0) {
      return nullptr;
    }
    return &f.sprites[n];
  }

  std::vector<Family> families_;
  std::vector<SpriteRef> live_; // every existing instance
  std::uint64_t lives_ = 0;     // counts the makes and releases
  std::int64_t front_ = 0;
  std::int64_t back_ = 0;
  std::uint64_t layout_ = 0;
  bool dirty_ = false;
  std::function<void()> listener_;
};

} // namespace brakmoor
