#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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
    const int cols = static_cast<int>(W / kCell) + 1;
    const int rows = static_cast<int>(H / kCell) + 1;
    lastCol_ = static_cast<float>(cols - 1);
    lastRow_ = static_cast<float>(rows - 1);
    wordsPerRow_ = static_cast<std::size_t>(cols + 63) / 64;
    planeWords_ = wordsPerRow_ * static_cast<std::size_t>(rows);
    words_.assign(planeWords_ * kPlanes, 0);
  }

  // Clears a plane, or marks every cell of it.
  void Fill(int plane, bool marked) {
    std::uint64_t *first = words_.data() + Plane(plane);
    std::fill(first, first + planeWords_, marked ? ~std::uint64_t{0} : 0);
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

private:
  static constexpr float kCell = 256;
  static constexpr float kPerCell = 1.0f / kCell; // exact: a power of two

  // Clamped without a branch: max(0, v) turns NaN into 0, then truncation equals floor.
  static int Clamp(float v, float last) {
    return static_cast<int>(std::min(std::max(0.0f, v), last));
  }
  int Col(float x) const { return Clamp((x - originX_) * kPerCell, lastCol_); }
  int Row(float y) const { return Clamp((y - originY_) * kPerCell, lastRow_); }
  // The plane's first word; a plane out of range counts as the first.
  std::size_t Plane(int plane) const {
    return static_cast<std::size_t>(plane >= 0 && plane < kPlanes ? plane : 0) * planeWords_;
  }

  float originX_ = 0;
  float originY_ = 0;
  float w_ = 0;
  float h_ = 0;
  float lastCol_ = 0;
  float lastRow_ = 0;
  std::size_t wordsPerRow_ = 1;
  std::size_t planeWords_ = 1;
  std::vector<std::uint64_t> words_;
};

} // namespace brakmoor
