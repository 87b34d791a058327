#pragma once

#include "game/Cells.h"
#include "game/GameState.h"
#include "platform/SpriteWorld.h"

#include <algorithm>
#include <cstdint>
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
    x_ = CellAxis(-kMargin, W + 2 * kMargin, kCell);
    y_ = CellAxis(-kMargin, H + 2 * kMargin, kCell);
    cols_ = x_.Count();
    rows_ = y_.Count();
    entries_.clear();
    spans_.clear();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    reach_ = Entry{0, kInf, -kInf, kInf, -kInf};
    const int first = std::max(s.FirstLiveEnemy.Get(), 0);
    const int last = std::min(s.EnemyCount.Get(), kEnemyTableSize - 1);
    for (int i = first; i <= last; ++i) {
      const Sprite *e = world.TryGet(s.Enemies.data()[i].Sprite);
      if (e == nullptr || !e->Visible) {
        continue;
      }
      const Entry entry{i, e->Left, e->Left + e->Width, e->Top, e->Top + e->Height};
      reach_.left = std::min(reach_.left, entry.left);
      reach_.right = std::max(reach_.right, entry.right);
      reach_.top = std::min(reach_.top, entry.top);
      reach_.bottom = std::max(reach_.bottom, entry.bottom);
      entries_.push_back(entry);
      spans_.push_back(
          Span{Col(entry.left), Col(entry.right), Row(FiledTop(entry.top)), Row(entry.bottom)});
    }
    direct_ = entries_.size() <= kDirectScanLimit;
    if (direct_) {
      return; // few enemies: a plain scan of the boxes is cheaper than filing them
    }
    // Cell c's items end up at items_[starts_[c] .. starts_[c + 1]): counted two places up, summed
    // one place up, then filled through starts_[c + 1] as the cursor, which leaves it at the end.
    const auto cells = static_cast<std::size_t>(cols_ * rows_);
    starts_.assign(cells + 2, 0);
    for (const Span &b : spans_) {
      for (int r = b.row0; r <= b.row1; ++r) {
        std::uint32_t *row = starts_.data() + 2 + static_cast<std::size_t>(r * cols_);
        for (int c = b.col0; c <= b.col1; ++c) {
          ++row[c];
        }
      }
    }
    for (std::size_t c = 2; c < starts_.size(); ++c) {
      starts_[c] += starts_[c - 1];
    }
    items_.resize(starts_.back());
    for (std::size_t k = 0; k < spans_.size(); ++k) {
      const Span &b = spans_[k];
      for (int r = b.row0; r <= b.row1; ++r) {
        std::uint32_t *cursor = starts_.data() + 1 + static_cast<std::size_t>(r * cols_);
        for (int c = b.col0; c <= b.col1; ++c) {
          items_[cursor[c]++] = static_cast<std::uint16_t>(k);
        }
      }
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

  // Where the filed box of an enemy whose top is top begins.
  float FiledTop(float top) const { return ReachedTop(top, reachUp_); }
  // The filed enemies' boxes as they stood, in index order.
  const std::vector<Entry> &Entries() const { return entries_; }

  // Calls visit(entry), in increasing index and once each, for every enemy filed under the
  // column of x and a row of [top, bottom]: every shown enemy whose box may hold the point x
  // and overlap those rows. The caller makes the exact test.
  template <typename F> void ForCandidates(float x, float top, float bottom, F &&visit) const {
    if (direct_) {
      for (const Entry &e : entries_) {
        visit(e);
      }
      return;
    }
    const int col = Col(x);
    const int r0 = Row(top);
    const std::uint16_t *a = Begin(col, r0);
    const std::uint16_t *aEnd = End(col, r0);
    const int r1 = bottom - top <= reachUp_ ? r0 : Row(bottom); // a taller shot looks lower too
    if (r0 == r1) {
      for (; a != aEnd; ++a) {
        visit(entries_[*a]);
      }
      return;
    }
    // Items are places in entries_, which is in index order: merging them keeps that order.
    if (r1 == r0 + 1) { // the usual straddle: merge two sorted lists, dropping duplicates
      const std::uint16_t *b = Begin(col, r1);
      const std::uint16_t *bEnd = End(col, r1);
      while (a != aEnd || b != bEnd) {
        if (b == bEnd || (a != aEnd && *a < *b)) {
          visit(entries_[*a++]);
        } else if (a == aEnd || *b < *a) {
          visit(entries_[*b++]);
        } else {
          visit(entries_[*a++]);
          ++b;
        }
      }
      return;
    }
    merged_.clear();
    for (int r = r0; r <= r1; ++r) {
      merged_.insert(merged_.end(), Begin(col, r), End(col, r));
    }
    std::sort(merged_.begin(), merged_.end());
    merged_.erase(std::unique(merged_.begin(), merged_.end()), merged_.end());
    for (const std::uint16_t k : merged_) {
      visit(entries_[k]);
    }
  }

private:
  static constexpr float kCell = 1024;
  static constexpr float kMargin = 2048;
  static constexpr std::size_t kDirectScanLimit = 24;
  // The cells a filed box covers.
  struct Span {
    int col0, col1, row0, row1;
  };
  const std::uint16_t *Begin(int col, int row) const {
    return items_.data() + starts_[Cell(col, row)];
  }
  const std::uint16_t *End(int col, int row) const {
    return items_.data() + starts_[Cell(col, row) + 1];
  }
  int Col(float x) const { return x_.Of(x); }
  int Row(float y) const { return y_.Of(y); }
  std::size_t Cell(int col, int row) const { return static_cast<std::size_t>(row * cols_ + col); }
  float reachUp_ = 0;
  CellAxis x_;
  CellAxis y_;
  int cols_ = 1;
  int rows_ = 1;
  bool direct_ = true;
  Entry reach_{};              // the smallest box around every filed box
  std::vector<Entry> entries_; // the filed enemies in index order
  std::vector<Span> spans_;
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint16_t> items_; // places in entries_
  mutable std::vector<std::uint16_t> merged_;
};

} // namespace brakmoor
