#pragma once

#include "game/Cells.h"

#include <algorithm>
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
    // an area of no size, or of a negative one, is one cell.
    float cell = kCell;
    if (!(W >= 0 && H >= 0)) {
      W = H = 0;
    }
    while (!(W / cell < kMaxCells && H / cell < kMaxCells)) {
      if (!(cell < 0x1p100f)) { // no number: one cell
        W = H = 0;
        break;
      }
      cell *= 2;
    }
    x_ = CellAxis(originX, W, cell);
    y_ = CellAxis(originY, H, cell);
    const int cols = x_.Count();
    const int rows = y_.Count();
    wordsPerRow_ = static_cast<std::size_t>(cols + 63) / 64;
    planeWords_ = wordsPerRow_ * static_cast<std::size_t>(rows);
    words_.assign(planeWords_ * kPlanes, 0);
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

  // Clears a plane.
  void Clear(int plane) {
    std::uint64_t *first = words_.data() + Plane(plane);
    std::fill(first, first + planeWords_, 0);
  }

  // Marks every cell of a plane.
  void MarkAll(int plane) {
    std::uint64_t *first = words_.data() + Plane(plane);
    std::fill(first, first + planeWords_, ~std::uint64_t{0});
  }

  // Marks the cells of the closed box [left, right] x [top, bottom].
  void Mark(int plane, float left, float right, float top, float bottom) {
    const int c0 = Col(left);
    const int c1 = Col(right);
    const int r0 = Row(top);
    const int r1 = Row(bottom);
    std::uint64_t *first = words_.data() + Plane(plane);
    for (int w = c0 >> 6; w <= c1 >> 6; ++w) {
      const int lo = w == c0 >> 6 ? c0 & 63 : 0;
      const int hi = w == c1 >> 6 ? c1 & 63 : 63;
      const std::uint64_t bits = (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
      std::uint64_t *word = first + static_cast<std::size_t>(w);
      for (int r = r0; r <= r1; ++r) {
        word[static_cast<std::size_t>(r) * wordsPerRow_] |= bits;
      }
    }
  }

  // Marks every cell of the rows from the one of top to the one of bottom.
  void MarkRows(int plane, float top, float bottom) {
    std::uint64_t *first = words_.data() + Plane(plane);
    for (std::size_t r = static_cast<std::size_t>(Row(top));
         r <= static_cast<std::size_t>(Row(bottom)); ++r) {
      std::fill(first + r * wordsPerRow_, first + (r + 1) * wordsPerRow_, ~std::uint64_t{0});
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

  // The height a plane's boxes reach up above the boxes marked for them: a shot taller than that
  // may need more wherever it is. Until it is set a plane reaches nowhere.
  void SetReach(int plane, float reach) {
    const auto p = static_cast<std::size_t>(plane >= 0 && plane < kPlanes ? plane : 0);
    planes_[p].reach = reach;
#if defined(__SSE2__)
    planes_[p].high = _mm_set_ps(reach, 0.0f, kInf, kInf); // the width's sign turned
#endif
  }

  // Whether a shot whose box is the four floats at box (left, top, width, height, one after the
  // other) may need more than moving, as far as the plane (below kPlanes, not negative) can
  // tell: its width is below 0, its height above the plane's reach or not a number, or its
  // top-left corner may lie in a marked cell. A corner with a coordinate that is not a number
  // counts too. With SSE2 the four values are taken in one piece.
  bool MayBox(int plane, const void *box) const {
    const PlaneGate &g = planes_[static_cast<std::size_t>(plane)];
#if defined(__SSE2__)
    __m128 v;
    std::memcpy(&v, box, sizeof v);
    // With the width's sign turned, one compare tests all four: no number fails it.
    v = _mm_xor_ps(v, _mm_set_ps(0.0f, -0.0f, 0.0f, 0.0f));
    const int usual = _mm_movemask_ps(_mm_cmple_ps(v, g.high));
    // max takes its second operand when the first is NaN: 0. The width and height lanes clamp
    // to 0, so the cell's bit is column + row * bits per row, in one multiply-add.
    const __m128 scaled = _mm_mul_ps(_mm_sub_ps(v, origin_), perCell_);
    const __m128i cell = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(scaled, _mm_setzero_ps()), last_));
    const auto bit = static_cast<std::uint32_t>(
        _mm_cvtsi128_si32(_mm_madd_epi16(_mm_packs_epi32(cell, cell), rowStep_)));
    return (usual != 0xF) | (((g.words[bit >> 6] >> (bit & 63)) & 1U) != 0);
#else
    float b[4];
    std::memcpy(b, box, sizeof b);
    const bool usual = (b[2] >= 0) & (b[3] <= g.reach) & (b[0] == b[0]) & (b[1] == b[1]);
    return !usual | May(plane, b[0], b[1]);
#endif
  }

private:
  static constexpr float kInf = std::numeric_limits<float>::infinity();
  static constexpr float kCell = 256;
  static constexpr float kMaxCells = 4096; // along either axis

  int Col(float x) const { return x_.Of(x); }
  int Row(float y) const { return y_.Of(y); }
  // The plane's first word; a plane out of range counts as the first.
  std::size_t Plane(int plane) const {
    return static_cast<std::size_t>(plane >= 0 && plane < kPlanes ? plane : 0) * planeWords_;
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
  // What the gate test reads of a plane: its reach and its first word.
  struct PlaneGate {
#if defined(__SSE2__)
    // The highest usual left, top, width with its sign turned, and height.
    __m128 high = _mm_set1_ps(-kInf);
#endif
    const std::uint64_t *words = nullptr;
    float reach = -kInf;
  };
  PlaneGate planes_[kPlanes];
#if defined(__SSE2__)
  __m128i rowStep_ = _mm_setzero_si128(); // 1 for the column, the bits of a row for the row
  __m128 origin_ = _mm_setzero_ps();
  __m128 perCell_ = _mm_setzero_ps();
  __m128 last_ = _mm_setzero_ps();
#endif
};

} // namespace brakmoor
