#pragma once

#include "game/Cells.h"
#include "game/GameState.h"
#include "platform/SpriteWorld.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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
    constexpr float kInf = std::numeric_limits<float>::infinity();
    reach_ = Entry{0, kInf, -kInf, kInf, -kInf};
    const int first = std::max(s.FirstLiveEnemy.Get(), 0);
    const int last = std::min(s.EnemyCount.Get(), kEnemyTableSize - 1);
    // Sized for the whole range and cut to the shown enemies after: no growth test per enemy.
    // Place 0 of boxes_ holds a box never met; entry k is at place k + 1.
    const auto range = static_cast<std::size_t>(std::max(last - first + 1, 0));
    entries_.resize(range);
    boxes_.resize(range + 1);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    boxes_[0] = Box{{kNaN, kNaN, kNaN, kNaN}};
    std::size_t filed = 0;
    for (int i = first; i <= last; ++i) {
      const Sprite *e = world.TryGet(s.Enemies.data()[i].Sprite);
      if (e == nullptr || !e->Visible) {
        continue;
      }
      // A top or bottom that is no number passes every height test, as an endless one does:
      // the box is kept and filed as endless, over every row.
      const float top = e->Top;
      const float bottom = e->Top + e->Height;
      const Entry entry{i, e->Left, e->Left + e->Width, top == top ? top : -kInf,
                        bottom == bottom ? bottom : kInf};
      reach_.left = std::min(reach_.left, entry.left);
      reach_.right = std::max(reach_.right, entry.right);
      reach_.top = std::min(reach_.top, entry.top);
      reach_.bottom = std::max(reach_.bottom, entry.bottom);
      entries_[filed] = entry;
      boxes_[++filed] = Box{{entry.left, -entry.right, -entry.top, entry.bottom}};
    }
    entries_.resize(filed);
    boxes_.resize(filed + 1);
    direct_ = entries_.size() <= kDirectScanLimit;
    if (direct_) {
      return; // few enemies: a plain scan of the boxes is cheaper than filing them
    }
    // The cells cover the filed boxes, as far as the screen and its margin reach; a point beyond
    // counts in the edge cells.
    x_ = Cover(reach_.left, reach_.right, -kMargin, W + kMargin);
    y_ = Cover(FiledTop(reach_.top), reach_.bottom, -kMargin, H + kMargin);
    cols_ = x_.Count();
    rows_ = y_.Count();
    spans_.resize(entries_.size());
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      const Entry &e = entries_[k];
      spans_[k] = Span{Col(e.left), Col(e.right), Row(FiledTop(e.top)), Row(e.bottom)};
    }
    // Cell c's items are items_[starts_[c] .. starts_[c + 1]), in index order and padded with
    // boxes never met to whole blocks, so that a cell of up to a block is scanned without a
    // branch on how many it holds.
    const auto cells = static_cast<std::size_t>(cols_ * rows_);
    starts_.resize(cells + 1);
    starts_[0] = 0;
    // Each cell's count, from a table of differences one column and one row wider than the grid:
    // a box adds one at its first cell, takes one away past its last column and below its last
    // row, and adds one back past both. Sums along each row and then down each column give how
    // many boxes cover a cell. A box of no cells (an end before its start) adds nothing.
    const auto stride = static_cast<std::size_t>(cols_ + 1);
    diff_.assign(stride * static_cast<std::size_t>(rows_ + 1), 0);
    for (const Span &b : spans_) {
      const std::int32_t some = (b.col0 <= b.col1) & (b.row0 <= b.row1);
      std::int32_t *const first = diff_.data() + static_cast<std::size_t>(b.row0) * stride;
      std::int32_t *const below = diff_.data() + static_cast<std::size_t>(b.row1 + 1) * stride;
      const auto c0 = static_cast<std::size_t>(b.col0);
      const auto c1 = static_cast<std::size_t>(b.col1) + 1;
      first[c0] += some;
      first[c1] -= some;
      below[c0] -= some;
      below[c1] += some;
    }
    // Counted one place up.
    std::uint32_t *const count = starts_.data() + 1;
    std::uint32_t most = 0;
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows_); ++r) {
      std::int32_t *const row = diff_.data() + r * stride;
      const std::int32_t *const up = r == 0 ? nullptr : row - stride;
      std::int32_t run = 0;
      for (std::size_t c = 0; c < static_cast<std::size_t>(cols_); ++c) {
        run += row[c];
        row[c] = run + (up != nullptr ? up[c] : 0);
        const auto n = static_cast<std::uint32_t>(row[c]);
        count[r * static_cast<std::size_t>(cols_) + c] = n;
        most = std::max(most, n);
      }
    }
    // Summed in place, each cell's count rounded up to whole blocks, of four when no cell holds
    // more (sparse enemies), else of eight.
    block_ = most <= kSmallBlock ? kSmallBlock : kBlock;
    const std::uint32_t spare = block_ - 1;
    cursor_.resize(cells);
    std::uint32_t *const cursor = cursor_.data();
    std::uint32_t sum = 0;
    for (std::size_t c = 0; c < cells; ++c) {
      cursor[c] = sum;
      sum += (count[c] + spare) & ~spare;
      count[c] = sum;
    }
    items_.assign(starts_.back(), 0);
    for (std::size_t k = 0; k < spans_.size(); ++k) {
      const Span &b = spans_[k];
      for (int r = b.row0; r <= b.row1; ++r) {
        std::uint32_t *cursor = cursor_.data() + static_cast<std::size_t>(r * cols_);
        for (int c = b.col0; c <= b.col1; ++c) {
          items_[cursor[c]++] = static_cast<std::uint16_t>(k + 1);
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

  // Calls met(index), in increasing index and once each, for every filed enemy whose box held
  // the shot [left, right] x [top, bottom] strictly within its width and overlapped it:
  // left < the box's left and right > its right, neither bottom < its top nor top > its bottom.
  // A NaN anywhere fails the width and passes the height. Found enemies are gathered a few at a
  // time before met is called, so met may not change the grid.
  template <typename F>
  void ForMeets(float left, float right, float top, float bottom, F &&met) const {
    // The shot as the boxes are kept: a box is met when its first two lanes are below the shot's
    // and its last two are not.
    const Box shot{{left, -right, -bottom, top}};
    std::array<std::uint16_t, 2 * kBlock> found{};
    std::size_t count = 0;
    const auto flush = [&] {
      for (std::size_t m = 0; m < count; ++m) {
        met(entries_[found[m] - 1U].index);
      }
      count = 0;
    };
    const auto test = [&](std::uint16_t k) {
      found[count] = k;
      count += static_cast<std::size_t>(Meets(boxes_[k], shot));
    };
    // One box at a time, for the scans outside whole blocks.
    const auto testOne = [&](std::uint16_t k) {
      test(k);
      if (count == found.size()) {
        flush();
      }
    };
    if (direct_) {
      for (std::size_t k = 1; k <= entries_.size(); ++k) {
        testOne(static_cast<std::uint16_t>(k));
      }
      flush();
      return;
    }
    const int col = Col(left);
    const int r0 = Row(top);
    const int r1 = bottom - top <= reachUp_ ? r0 : Row(bottom); // a taller shot looks lower too
    if (r0 == r1) {
      // Whole blocks: a cell of up to a block takes one turn of the loop, whatever it holds.
      const auto scan = [&](auto block) {
        for (const std::uint16_t *a = Begin(col, r0), *end = End(col, r0); a != end; a += block()) {
          for (std::size_t j = 0; j < block(); ++j) {
            test(a[j]);
          }
          if (count > found.size() - block()) {
            flush();
          }
        }
      };
      if (block_ == kSmallBlock) {
        scan(std::integral_constant<std::size_t, kSmallBlock>{});
      } else {
        scan(std::integral_constant<std::size_t, kBlock>{});
      }
      flush();
      return;
    }
    // Items are places in boxes_, which is in index order: merging the rows keeps that order.
    merged_.clear();
    for (int r = r0; r <= r1; ++r) {
      merged_.insert(merged_.end(), Begin(col, r), End(col, r));
    }
    std::sort(merged_.begin(), merged_.end());
    merged_.erase(std::unique(merged_.begin(), merged_.end()), merged_.end());
    for (const std::uint16_t k : merged_) {
      testOne(k);
    }
    flush();
  }

private:
  static constexpr float kCell = 1024;
  static constexpr float kMargin = 2048;
  static constexpr std::size_t kDirectScanLimit = 24;
  // A cell's items come in whole blocks of this many, or of the small block when no cell holds
  // more than that.
  static constexpr std::uint32_t kBlock = 8;
  static constexpr std::uint32_t kSmallBlock = 4;
  // A filed box with its right and top negated: left, -right, -top, bottom.
  struct alignas(16) Box {
    float v[4];
  };
  static bool Meets(const Box &box, const Box &shot) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_cmplt_ps(_mm_load_ps(box.v), _mm_load_ps(shot.v))) == 0x3;
#else
    return (box.v[0] < shot.v[0]) & (box.v[1] < shot.v[1]) & !(box.v[2] < shot.v[2]) &
           !(box.v[3] < shot.v[3]);
#endif
  }
  // The cells a filed box covers.
  struct Span {
    int col0, col1, row0, row1;
  };
  // Cells of kCell over [from, to] within [lo, hi]; one cell when that is empty.
  static CellAxis Cover(float from, float to, float lo, float hi) {
    const float a = std::max(lo, from); // a NaN end gives the bound
    const float b = std::min(hi, to);
    return b > a ? CellAxis(a, b - a, kCell) : CellAxis(lo, 0, kCell);
  }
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
  std::uint32_t block_ = kBlock; // kBlock or kSmallBlock, as the grid was built
  Entry reach_{};                // the smallest box around every filed box
  std::vector<Entry> entries_;   // the filed enemies in index order
  std::vector<Span> spans_;
  std::vector<Box> boxes_; // one never met, then entries_ in order
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> cursor_;
  std::vector<std::int32_t> diff_;
  std::vector<std::uint16_t> items_; // places in boxes_
  mutable std::vector<std::uint16_t> merged_;
};

} // namespace brakmoor
