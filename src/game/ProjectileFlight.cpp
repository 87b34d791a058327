// The tick's projectile phase: shots move, lasers meet enemies and enemy shots meet ships.
#include "game/ProjectileFlight.h"

#include "common/Step.h"
#include "game/Enemies.h"
#include "game/GameState.h"
#include "game/ShipHits.h"
#include "platform/Services.h"

#include <algorithm>

namespace brakmoor {

namespace {
constexpr float kColumnWidth = 1024; // twips; an enemy spans at most three columns
constexpr int kMostColumns = 256;
} // namespace

void ProjectileFlight::TickProjectiles() {
  H_ = screen_.Height();
  ++calls_; // the world may have changed since the last pass
  // Only the slots in flight, in slot order: a slot that a hit or a level change makes inactive
  // before its turn is not visited, one launched behind the current slot waits for the next pass.
  state_.ActiveSlots.ForEach([this](int n) { TickProjectile(n); });
}

void ProjectileFlight::TickProjectile(int n) {
  ProjectileRec &p = state_.Projectiles[n];
  // A shot whose sprite is gone neither meets nor moves: its place is its sprite's.
  Sprite *shot = sprites_.TryEdit(p.Sprite);
  if (shot == nullptr) {
    return;
  }
  const std::uint64_t calls = calls_;
  if (p.Velocity > 0) {
    LaserHits(n);
  } else if (p.Velocity < 0) {
    ShotHitsShips(n);
  }
  if (calls_ != calls && (shot = sprites_.TryEdit(p.Sprite)) == nullptr) {
    return; // a hit ended the game or the level and released it
  }
  // Movement, also for a laser that hit in this tick: a shot past the edge it flies toward
  // lands, any other moves on.
  if (p.Velocity > 0 ? p.Top > H_ : p.Velocity < 0 && p.Top < 0) {
    state_.SetProjectileActive(n, false);
    sprites_.Release(p.Sprite);
  } else if (p.Velocity != 0) {
    p.Top += p.Step;
    shot->Top = p.Top;
  }
}

// A player laser against the shown enemies of the live range, in index order. Deliberate: it
// damages every shown enemy it overlaps in this tick, not only the first. After a kill the
// enemies are looked at again and the laser goes on with those above the one it killed.
void ProjectileFlight::LaserHits(int n) {
  const ProjectileRec &p = state_.Projectiles[n];
  int done = -1; // the enemies up to this index have had their turn
  for (bool again = true; again;) {
    again = false;
    Look();
    // The box in the record is the sprite's (launches and moves write both).
    const float left = p.Left;
    const float right = p.Left + p.Width;
    const float top = p.Top;
    const float bottom = p.Top + p.Height;
    // A laser of no negative width lies within an enemy's width only if its left does, so the
    // column of its left holds every enemy it can meet.
    const std::vector<int> *places = &everyone_;
    int from = 0;
    int to = static_cast<int>(everyone_.size());
    if (p.Width >= 0) {
      const auto c = static_cast<std::size_t>(Column(left));
      places = &items_;
      from = starts_[c];
      to = starts_[c + 1];
    }
    const std::uint64_t calls = calls_;
    for (int k = from; k < to; ++k) {
      const Box &e = targets_[static_cast<std::size_t>((*places)[static_cast<std::size_t>(k)])];
      if (e.index <= done || !(e.left < left) || !(e.right > right) || bottom < e.top ||
          top > e.bottom) {
        continue;
      }
      done = e.index;
      HitEnemy(n, e.index);
      if (calls_ != calls) {
        // A kill: go on as the enemies now stand, if the laser still has its sprite.
        again = sprites_.Exists(p.Sprite);
        break;
      }
    }
  }
}

void ProjectileFlight::HitEnemy(int n, int i) {
  RunStep([&] {
    EnemyRec &e = state_.Enemies[i];
    e.HitPoints -= 1;
    if (e.HitPoints == 0) {
      ++calls_;
      RunStep([&] { enemies_.DestroyEnemy(i); });
    }
    // A kill that changed the level has released the laser already: it only becomes inactive.
    if (Sprite *spent = sprites_.TryEdit(state_.Projectiles[n].Sprite)) {
      spent->Visible = false;
    }
    state_.SetProjectileActive(n, false);
  });
}

// An enemy shot against the ships in play. Deliberate: the shot is not removed by a hit; it
// flies on and may hit again.
void ProjectileFlight::ShotHitsShips(int n) {
  const ProjectileRec &p = state_.Projectiles[n];
  for (int k = 0; k < kPlayerCount; ++k) {
    Look();
    const Box &ship = ships_[static_cast<std::size_t>(k)];
    if (ship.index == k && ship.left < p.Left && ship.right > p.Left + p.Width &&
        !(p.Top > ship.bottom) && !(p.Top + p.Height < ship.top)) {
      ++calls_;
      RunStep([&] { hits_.PlayerHit(k); });
      if (!sprites_.Exists(p.Sprite)) {
        return;
      }
    }
  }
}

void ProjectileFlight::Look() {
  if (lookedAt_ != calls_) {
    ListTargets();
    LoadShips();
    lookedAt_ = calls_;
  }
}

void ProjectileFlight::LoadShips() {
  for (int k = 0; k < kPlayerCount; ++k) {
    const Sprite *ship = sprites_.TryGet(state_.Players[k].Sprite);
    Box &box = ships_[static_cast<std::size_t>(k)];
    box.index = -1; // not in play: no shot meets it
    if (state_.Players[k].Alive && ship != nullptr) {
      box = Box{k, ship->Left, ship->Left + ship->Width, ship->Top, ship->Top + ship->Height};
    }
  }
}

// The shown enemies of the live range, and under each column those whose width spans it.
void ProjectileFlight::ListTargets() {
  const GameState &s = state_;
  targets_.clear();
  const int last = std::min(s.EnemyCount.Get(), kLastEnemy);
  for (int i = std::max(s.FirstLiveEnemy.Get(), 0); i <= last; ++i) {
    const Sprite *e = sprites_.TryGet(s.Enemies[i].Sprite);
    if (e != nullptr && e->Visible) {
      targets_.push_back(Box{i, e->Left, e->Left + e->Width, e->Top, e->Top + e->Height});
    }
  }
  const float across = screen_.Width() / kColumnWidth;
  columns_ = !(across >= 1)               ? 1
             : across >= kMostColumns - 1 ? kMostColumns
                                          : static_cast<int>(across) + 1;
  // Counted one place up, then summed into where each column starts.
  starts_.assign(static_cast<std::size_t>(columns_) + 1, 0);
  for (const Box &e : targets_) {
    for (int c = Column(e.left); c <= Column(e.right); ++c) {
      ++starts_[static_cast<std::size_t>(c) + 1];
    }
  }
  for (std::size_t c = 1; c < starts_.size(); ++c) {
    starts_[c] += starts_[c - 1];
  }
  items_.resize(static_cast<std::size_t>(starts_.back()));
  fill_.assign(starts_.begin(), starts_.end() - 1);
  everyone_.clear();
  for (std::size_t k = 0; k < targets_.size(); ++k) {
    everyone_.push_back(static_cast<int>(k));
    for (int c = Column(targets_[k].left); c <= Column(targets_[k].right); ++c) {
      items_[static_cast<std::size_t>(fill_[static_cast<std::size_t>(c)]++)] = static_cast<int>(k);
    }
  }
}

// The column of x, never decreasing as x grows; a point off the screen counts in the edge column
// and one that is no number in the first (it lies within no enemy's width).
int ProjectileFlight::Column(float x) const {
  const float c = x / kColumnWidth;
  if (!(c > 0)) {
    return 0;
  }
  return c < static_cast<float>(columns_ - 1) ? static_cast<int>(c) : columns_ - 1;
}

} // namespace brakmoor
