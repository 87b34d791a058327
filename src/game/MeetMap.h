#pragma once

#include "game/Cells.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brakmoor {

// Bitmaps of fine cells over the play area (and a margin around it), one plane per kind of shot,
// each marking every cell that some box of that plane touches. A plane answers in a few
// instructions and without a branch whether a point may lie in one of its boxes: never no when it
// does, sometimes yes when it does not. Points and boxes off the map are clamped to its edge
// cells, which keeps a point inside a box inside the box's cells; NaN counts as the first row or
// column.
class MeetMap {
public:
  static constexpr int kPlanes = 2;

  // Sets the area covered, [originX, originX + W] x [originY, originY + H], and clears every
  // plane. Does nothing when the area is the one already set.
  void Shape(float originX, float originY, float W, float H) {
    if (originX == originX_ && originY == originY_ && W == w_ && H == h_ && !words_.empty()) {
      return;
    }
    originX_ = originX;
    originY_ = originY;
    w_ = W;
    h_ = H;
    // Cells grow on a vast area, so that a cell's bit stays within what the lookup can address;
    // an area of no size, or of a negative one, is one cell. Columns are narrower than rows:
    // marking a box costs a turn per row, while a row's columns come a word at a time.
    float cellX = kCellX;
    float cellY = kCellY;
    const auto grow = [](float length, float &cell) {
      while (!(length / cell < kMaxCells)) {
        if (!(cell < 0x1p100f)) {
          return false; // no number
        }
        cell *= 2;
      }
      return true;
    };
    if (!(W >= 0 && H >= 0) || !grow(W, cellX) || !grow(H, cellY)) {
      W = H = 0;
    }
    x_ = CellAxis(originX, W, cellX);
    y_ = CellAxis(originY, H, cellY);
    const int cols = x_.Count();
    const int rows = y_.Count();
    wordsPerRow_ = static_cast<std::size_t>(cols + 63) / 64;
    planeWords_ = wordsPerRow_ * static_cast<std::size_t>(rows);
    words_.assign(planeWords_ * kPlanes, 0);
    marked_ = {};
    for (std::size_t p = 0; p < kPlanes; ++p) {
      planes_[p].words = words_.data() + p * planeWords_;
    }
#if defined(__SSE2__)
    origin_ = _mm_set_ps(0, 0, y_.origin, x_.origin);
    perCell_ = _mm_set_ps(0, 0, y_.perCell, x_.perCell);
    last_ = _mm_set_ps(0, 0, y_.last, x_.last);
    rowStep_ = _mm_set_epi16(0, 0, 0, 0, 0, 0, static_cast<short>(wordsPerRow_ * 64), 1);
#endif
  }

  // Clears a plane: the rows marked since it was last cleared.
  void Clear(int plane) {
    MarkedRows &marked = marked_[Index(plane)];
    if (marked.first <= marked.last) {
      std::uint64_t *first = words_.data() + Plane(plane);
      std::fill(first + static_cast<std::size_t>(marked.first) * wordsPerRow_,
                first + static_cast<std::size_t>(marked.last + 1) * wordsPerRow_, 0);
    }
    marked = MarkedRows{};
  }

  // Marks the cells of the closed box [left, right] x [top, bottom].
  void Mark(int plane, float left, float right, float top, float bottom) {
    const int c0 = Col(left);
    const int c1 = Col(right);
    const int r0 = Row(top);
    const int r1 = Row(bottom);
    Marking(plane, r0, r1);
    const std::size_t stride = wordsPerRow_;
    std::uint64_t *const first =
        words_.data() + Plane(plane) + static_cast<std::size_t>(r0) * stride;
    std::uint64_t *const last =
        words_.data() + Plane(plane) + static_cast<std::size_t>(r1) * stride;
    for (int w = c0 >> 6; w <= c1 >> 6; ++w) {
      const int lo = w == c0 >> 6 ? c0 & 63 : 0;
      const int hi = w == c1 >> 6 ? c1 & 63 : 63;
      const std::uint64_t bits = (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
      const auto at = static_cast<std::size_t>(w);
      for (std::uint64_t *row = first; row <= last; row += stride) {
        row[at] |= bits;
      }
    }
  }

  // Whether the point (x, y) may lie in a box of the plane, which is below kPlanes and not
  // negative; the map has been shaped.
  bool May(int plane, float x, float y) const {
    const int c = Col(x);
    const std::size_t word = static_cast<std::size_t>(plane) * planeWords_ +
                             static_cast<std::size_t>(Row(y)) * wordsPerRow_ +
                             static_cast<std::size_t>(c >> 6);
    return ((words_[word] >> (c & 63)) & 1U) != 0;
  }

  // What a shot must be for a plane's marks to decide about it. Its height must be at most reach,
  // the height the plane's boxes are marked as reaching up above themselves; its width at least
  // narrowest, the narrowest shot their marked width allows for; and its top on the near side of
  // edge: at most edge, or at least edge when fromAbove. Any other shot, and any with a value
  // that is not a number, may need more wherever it is.
  struct Usual {
    float reach = kNaN;
    float narrowest = kInf;
    float edge = kInf;
    bool fromAbove = false;
  };
  // Until it is set, and while its reach is not a number, a plane lets no shot through.
  void SetUsual(int plane, const Usual &usual) {
    PlaneGate &g = planes_[Index(plane)];
    g.usual = usual;
#if defined(__SSE2__)
    // The width's sign turned, and the top's when the edge is a lowest top.
    const float top = usual.fromAbove ? -0.0f : 0.0f;
    g.turn = _mm_set_ps(0.0f, -0.0f, top, 0.0f);
    g.high =
        _mm_set_ps(usual.reach, -usual.narrowest, usual.fromAbove ? -usual.edge : usual.edge, kInf);
#endif
  }

  // Whether a shot whose box is the four floats at box (left, top, width, height, one after the
  // other) may need more than moving, as far as the plane (below kPlanes, not negative) can
  // tell: it is not as the plane's Usual asks, or its top-left corner may lie in a marked cell.
  // With SSE2 the four values are taken in one piece.
  bool MayBox(int plane, const void *box) const {
    const PlaneGate &g = planes_[static_cast<std::size_t>(plane)];
#if defined(__SSE2__)
    __m128 v;
    std::memcpy(&v, box, sizeof v);
    // With the signs turned, one compare tests all four: no number fails it.
    const int usual = _mm_movemask_ps(_mm_cmple_ps(_mm_xor_ps(v, g.turn), g.high));
    // max takes its second operand when the first is NaN: 0. Only the column and row lanes
    // count: the cell's bit is column + row * bits per row, in one multiply-add.
    const __m128 scaled = _mm_mul_ps(_mm_sub_ps(v, origin_), perCell_);
    const __m128i cell = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), last_));
    const auto bit = static_cast<std::uint32_t>(
        _mm_cvtsi128_si32(_mm_madd_epi16(_mm_packs_epi32(cell, cell), rowStep_)));
    return (usual != 0xF) | (((g.words[bit >> 6] >> (bit & 63)) & 1U) != 0);
#else
    float b[4];
    std::memcpy(b, box, sizeof b);
    const Usual &u = g.usual;
    const bool usual = (b[2] >= u.narrowest) & (b[3] <= u.reach) & (b[0] == b[0]) &
                       (u.fromAbove ? b[1] >= u.edge : b[1] <= u.edge);
    return !usual | May(plane, b[0], b[1]);
#endif
  }

private:
  static constexpr float kInf = std::numeric_limits<float>::infinity();
  static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  static constexpr float kCellX = 64;
  static constexpr float kCellY = 256;
  static constexpr float kMaxCells = 4096; // along either axis

  int Col(float x) const { return x_.Of(x); }
  int Row(float y) const { return y_.Of(y); }
  // A plane out of range counts as the first.
  static std::size_t Index(int plane) {
    return static_cast<std::size_t>(plane >= 0 && plane < kPlanes ? plane : 0);
  }
  // The plane's first word.
  std::size_t Plane(int plane) const { return Index(plane) * planeWords_; }
  // Widens the rows a plane has marked to take in rows r0 to r1.
  void Marking(int plane, int r0, int r1) {
    MarkedRows &marked = marked_[Index(plane)];
    marked.first = std::min(marked.first, r0);
    marked.last = std::max(marked.last, r1);
  }

  float originX_ = 0; // the area as last shaped
  float originY_ = 0;
  float w_ = 0;
  float h_ = 0;
  CellAxis x_;
  CellAxis y_;
  std::size_t wordsPerRow_ = 1;
  std::size_t planeWords_ = 1;
  std::vector<std::uint64_t> words_;
  // What the gate test reads of a plane: its Usual and its first word.
  struct PlaneGate {
#if defined(__SSE2__)
    // The signs turned before the compare, and the highest usual left, top, width and height
    // with them turned.
    __m128 turn = _mm_setzero_ps();
    __m128 high = _mm_set1_ps(kNaN);
#endif
    const std::uint64_t *words = nullptr;
    Usual usual;
  };
  PlaneGate planes_[kPlanes];
  // The rows a plane has marked since it was last cleared, as a range; none when first > last.
  struct MarkedRows {
    int first = std::numeric_limits<int>::max();
    int last = -1;
  };
  std::array<MarkedRows, kPlanes> marked_{};
#if defined(__SSE2__)
  __m128i rowStep_ = _mm_setzero_si128(); // 1 for the column, the bits of a row for the row
  __m128 origin_ = _mm_setzero_ps();
  __m128 perCell_ = _mm_setzero_ps();
  __m128 last_ = _mm_setzero_ps();
#endif
};

} // namespace brakmoor
