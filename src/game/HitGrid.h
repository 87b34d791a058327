#pragma once

#include "game/GameState.h"
#include "platform/SpriteWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace brakmoor {

// The shown enemies of the live range, filed under every cell of a coarse grid that their box
// covers. A laser then meets only the enemies filed under its own cells instead of the whole
// live range. Each cell lists its enemies in index order, so hits keep the order of a full scan.
// Enemies do not move during the projectile pass; whether one is still shown (or still exists
// after a level change) is for the caller to test when it comes up.
//
// Each box is filed as if it reached reachUp higher than it does: a shot no taller than that
// which overlaps an enemy has its top inside the enemy's filed box, so the one cell of the
// shot's top-left corner lists every enemy it can meet, once each.
class HitGrid {
public:
  void Build(const GameState &s, const SpriteWorld &world, float W, float H, float reachUp) {
    reachUp_ = reachUp;
    originX_ = -kMargin;
    originY_ = -kMargin;
    cols_ = static_cast<int>((W + 2 * kMargin) / kCell) + 1;
    rows_ = static_cast<int>((H + 2 * kMargin) / kCell) + 1;
    boxes_.clear();
    for (int i = s.FirstLiveEnemy; i <= s.EnemyCount; ++i) {
      if (!Table<EnemyRec, kEnemyTableSize>::Has(i)) {
        continue;
      }
      const Sprite *e = world.TryGet(s.Enemies[i].Sprite);
      if (e == nullptr || !e->Visible) {
        continue;
      }
      const Entry entry{i, e->Left, e->Left + e->Width, e->Top, e->Top + e->Height};
      // The slack covers the rounding of top + height in the caller's test.
      const float filedTop = entry.top - reachUp - (1 + std::fabs(entry.top) * 0x1p-20f);
      boxes_.push_back(
          Box{entry, Col(entry.left), Col(entry.right), Row(filedTop), Row(entry.bottom)});
    }
    reach_ =
        Entry{0, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const Box &b : boxes_) {
      reach_.left = std::min(reach_.left, b.entry.left);
      reach_.right = std::max(reach_.right, b.entry.right);
      reach_.top = std::min(reach_.top, b.entry.top);
      reach_.bottom = std::max(reach_.bottom, b.entry.bottom);
    }
    direct_ = boxes_.size() <= kDirectScanLimit;
    if (direct_) {
      return; // few enemies: a plain scan of the boxes is cheaper than filing them
    }
    counts_.assign(static_cast<std::size_t>(cols_ * rows_) + 1, 0);
    for (const Box &b : boxes_) {
      ForCells(b, [this](std::size_t cell) { ++counts_[cell + 1]; });
    }
    for (std::size_t c = 1; c < counts_.size(); ++c) {
      counts_[c] += counts_[c - 1];
    }
    items_.resize(static_cast<std::size_t>(counts_.back()));
    fill_.assign(counts_.begin(), counts_.end() - 1);
    for (const Box &b : boxes_) {
      ForCells(b, [this, &b](std::size_t cell) {
        items_[static_cast<std::size_t>(fill_[cell]++)] = b.entry;
      });
    }
  }

  // An enemy's box as it stood when the grid was built.
  struct Entry {
    int index;
    float left, right, top, bottom;
  };

  // Whether a shot spanning [left, right] x [top, bottom] lies beyond every filed box: then no
  // enemy can hold it strictly within its width and overlap it.
  bool OutOfReach(float left, float right, float top, float bottom) const {
    return !(reach_.left < left) || !(reach_.right > right) || bottom < reach_.top ||
           top > reach_.bottom;
  }

  // Calls visit(entry), in increasing index and once each, for every enemy filed under the
  // column of x and a row of [top, bottom]: every shown enemy whose box may hold the point x
  // and overlap those rows. The caller makes the exact test.
  template <typename F> void ForCandidates(float x, float top, float bottom, F &&visit) const {
    if (direct_) {
      for (const Box &b : boxes_) {
        visit(b.entry);
      }
      return;
    }
    const int col = Col(x);
    const int r0 = Row(top);
    const Entry *a = Begin(col, r0);
    const Entry *aEnd = End(col, r0);
    const int r1 = bottom - top <= reachUp_ ? r0 : Row(bottom); // a taller shot looks lower too
    if (r0 == r1) {
      for (; a != aEnd; ++a) {
        visit(*a);
      }
      return;
    }
    if (r1 == r0 + 1) { // the usual straddle: merge two sorted lists, dropping duplicates
      const Entry *b = Begin(col, r1);
      const Entry *bEnd = End(col, r1);
      while (a != aEnd || b != bEnd) {
        if (b == bEnd || (a != aEnd && a->index < b->index)) {
          visit(*a++);
        } else if (a == aEnd || b->index < a->index) {
          visit(*b++);
        } else {
          visit(*a++);
          ++b;
        }
      }
      return;
    }
    merged_.clear();
    for (int r = r0; r <= r1; ++r) {
      merged_.insert(merged_.end(), Begin(col, r), End(col, r));
    }
    std::sort(merged_.begin(), merged_.end(),
              [](const Entry &x1, const Entry &x2) { return x1.index < x2.index; });
    int last = -1;
    for (const Entry &e : merged_) {
      if (e.index != last) {
        visit(e);
        last = e.index;
      }
    }
  }

private:
  static constexpr float kCell = 1024;
  static constexpr float kPerCell = 1.0f / kCell; // exact: a power of two
  static constexpr float kMargin = 2048;
  static constexpr std::size_t kDirectScanLimit = 24;
  struct Box {
    Entry entry;
    int col0, col1, row0, row1;
  };
  const Entry *Begin(int col, int row) const { return items_.data() + counts_[Cell(col, row)]; }
  const Entry *End(int col, int row) const { return items_.data() + counts_[Cell(col, row) + 1]; }
  // Cell coordinates are clamped to the grid, which keeps a point inside any box that holds it
  // inside that box's clamped cell range, wherever on or off the screen it lies.
  static int Clamp(float v, int count) {
    if (!(v >= 0)) { // also NaN
      return 0;
    }
    if (v >= static_cast<float>(count - 1)) {
      return count - 1;
    }
    return static_cast<int>(v);
  }
  // Truncation equals floor here: negative values clamp to 0 either way.
  int Col(float x) const { return Clamp((x - originX_) * kPerCell, cols_); }
  int Row(float y) const { return Clamp((y - originY_) * kPerCell, rows_); }
  std::size_t Cell(int col, int row) const { return static_cast<std::size_t>(row * cols_ + col); }
  template <typename F> void ForCells(const Box &b, F &&f) const {
    for (int r = b.row0; r <= b.row1; ++r) {
      for (int c = b.col0; c <= b.col1; ++c) {
        f(Cell(c, r));
      }
    }
  }

  float reachUp_ = 0;
  float originX_ = 0;
  float originY_ = 0;
  int cols_ = 1;
  int rows_ = 1;
  bool direct_ = true;
  Entry reach_{}; // the smallest box around every filed box
  std::vector<Box> boxes_;
  std::vector<int> counts_; // cell c's items are items_[counts_[c] .. counts_[c + 1])
  std::vector<int> fill_;
  std::vector<Entry> items_;
  mutable std::vector<Entry> merged_;
};

} // namespace brakmoor
