/*
 * Folds the game state into one 64-bit number and changes none of it. StateChecksum packs small
 * fields into words and feeds them in a fixed order to one Checksum, whose hash carries over from
 * word to word. That order and the bit positions shape the result, so checksums compare only
 * between programs that pack alike.
 */
#include "game/StateChecksum.h"

#include "audio/Chatter.h"
#include "audio/Sound.h"
#include "game/GameState.h"
#include "platform/SpriteWorld.h"

#include <bit>

namespace brakmoor {

namespace {
// FNV-1a over the bytes of 64-bit words.
class Checksum {
public:
  void Add(std::uint64_t v) {
    // Shifting takes the lowest byte first, so the machine's byte order does not matter.
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ULL;
    }
  }
  // The bits count, not the value: 0.0 and -0.0 compare equal but hash differently.
  void Add(float v) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
  void Add(const SpriteWorld &world, const SpriteRef &ref) {
    Add(static_cast<std::uint64_t>(world.Exists(ref)));
    if (world.Exists(ref)) {
      const Sprite &s = world.Get(ref);
      Add(s.Left);
      Add(s.Top);
      Add(static_cast<std::uint64_t>(s.Visible));
    }
  }
  std::uint64_t Value() const { return hash_; }

private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};
} // namespace

std::uint64_t StateChecksum(const GameState &s, const SpriteWorld &sprites, const Sound &sound,
                            const Chatter &chatter) {
  Checksum c;
  c.Add(static_cast<std::uint64_t>(s.CurrentLevel + 100000));
  for (const PlayerRec &pl : s.Players) {
    c.Add(static_cast<std::uint64_t>(pl.Alive) | (pl.InPlay << 1) | (pl.Damaged << 2));
    // Adding 100000 keeps a small negative from setting the high bits and covering its neighbours:
    // -1 becomes 99999, which fits in 20 bits (below 1048576).
    c.Add(static_cast<std::uint64_t>(pl.Lives + 100000) << 20 | (pl.RespawnTicks + 100000));
    c.Add(sprites, pl.Sprite);
  }
  for (const EnemyRec &e : s.Enemies) {
    c.Add(static_cast<std::uint64_t>(e.Type + 100000) << 40 |
          static_cast<std::uint64_t>(e.HitPoints + 100000) << 20 |
          static_cast<std::uint64_t>(e.Speed + 100000));
    c.Add(static_cast<std::uint64_t>(e.Active) | (e.Exploding << 1) | (e.Gone << 2) |
          static_cast<std::uint64_t>(e.ExplosionTicks + 100000) << 3);
    c.Add(sprites, e.Sprite);
  }
  for (int n = 0; n < kProjectileSlots; ++n) {
    const ProjectileRec &r = s.Projectiles[n];
    // Empty slots add nothing, so the slot number goes in with each used one to tell where it
    // lies.
    if (r.Active || !r.Sprite.IsNone()) {
      c.Add(static_cast<std::uint64_t>(n) << 8 | r.Active);
      c.Add(static_cast<std::uint64_t>(r.Velocity + 100000));
      c.Add(sprites, r.Sprite);
    }
  }
  c.Add(static_cast<std::uint64_t>(s.ProjectileCursor) << 32 | (s.EnemyCount << 16) |
        s.FirstLiveEnemy);
  c.Add(static_cast<std::uint64_t>(sound.SoundBusyMs + 100000));
  c.Add(static_cast<std::uint64_t>(chatter.Active) | (chatter.Step << 1));
  return c.Value();
}

} // namespace brakmoor
