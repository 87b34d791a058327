#pragma once

#include <algorithm>
#include <cmath>

namespace brakmoor {

// Cells of one size along one axis, counted from an origin and clamped to the first and last
// cell. Clamping keeps a point inside any box that holds it inside that box's clamped cell range,
// wherever on or off the screen it lies.
struct CellAxis {
  float origin = 0;
  float perCell = 1; // one over the cell size
  float last = 0;    // the last cell

  CellAxis() = default;
  CellAxis(float from, float length, float cell)
      : origin(from), perCell(1.0f / cell),
        last(static_cast<float>(static_cast<int>(length / cell))) {}
  // Cells along [origin, origin + length], length / cell + 1 of them.
  int Count() const { return static_cast<int>(last) + 1; }
  // Without a branch: max(0, v) turns NaN into 0, then truncation equals floor.
  int Of(float v) const {
    return static_cast<int>(std::min(std::max(0.0f, (v - origin) * perCell), last));
  }
};

// Where a box whose top is top begins when it is filed as reaching reach higher: a shot no
// taller than reach that overlaps the box has its top at or below this. The slack covers the
// rounding of the shot's top + height in the exact test.
inline float ReachedTop(float top, float reach) {
  return top - reach - (1 + std::fabs(top) * 0x1p-20f);
}

// The rightmost left of a shot at least narrowest wide (0 or more) that a box whose right is
// right holds within its width. The slack covers the rounding of left + width in the exact test.
inline float NarrowedRight(float right, float narrowest) {
  return right - narrowest + (1 + (std::fabs(right) + narrowest) * 0x1p-20f);
}

} // namespace brakmoor
