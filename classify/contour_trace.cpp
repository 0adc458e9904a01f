// Contour tracing of the character grid.
//
// The grid is scanned row by row from the top, each row from the left. A
// tracing starts at a black pixel whose left neighbour is white:
//  - upper-left neighbour white: an outer boundary, started only from a pixel
//    no earlier contour has passed;
//  - upper-left neighbour black: an inner boundary (a hole), started unless
//    the pixel carries mark 3.
// Pixels passed get mark 3 when reached by a down-right step (an inner
// boundary starting there has been traced already), otherwise mark 2.
#include <cstring>

#include "classify/feature_steps.h"

namespace quvel::wendrill {

namespace {

constexpr std::uint8_t kMarkPassed = 2;
constexpr std::uint8_t kMarkDownRight = 3;
constexpr int kDownRight = 1;
// The first step of a contour is searched from this code (down-left).
constexpr int kFirstSearch = 7;

// First black neighbour of (x, y) in code order from `from`, or -1.
int nextStep(const CharGrid& g, int x, int y, int from) {
  for (int i = 0; i < 8; ++i) {
    const int d = (from + i) & 7;
    if (g.cell[y + kStepDy[d]][x + kStepDx[d]] == 1) return d;
  }
  return -1;
}

class ContourTracer {
 public:
  explicit ContourTracer(CharFeatureWork& w) : w_(w), repeat_(4 * w.chordStep) {}

  // Traces the contour starting at (x, y) into the points from `next_` on.
  std::int16_t trace(int x, int y, bool hole) {
    const int start = next_;
    int length = 0;
    const int first = nextStep(w_.grid, x, y, kFirstSearch);
    // A pixel without black neighbours is a contour of one point.
    if (!append(start, length, x, y, first < 0 ? kFirstSearch : first, -1)) return kCeTooManyPoints;
    if (first >= 0) {
      int d = first;
      int cx = x + kStepDx[d], cy = y + kStepDy[d];
      for (;;) {
        // Never -1: the pixel we came from is a black neighbour.
        const int nd = nextStep(w_.grid, cx, cy, (d + 6) & 7);
        if (cx == x && cy == y && nd == first) break;
        if (!append(start, length, cx, cy, nd, d)) return kCeTooManyPoints;
        d = nd;
        cx += kStepDx[d];
        cy += kStepDy[d];
      }
    }
    // The head of the contour once more behind its end, so that chords
    // running past the end need no wrap-around. Copied point by point: a
    // contour shorter than the head repeats itself.
    for (int j = 0; j < repeat_; ++j) w_.points[start + length + j] = w_.points[start + j];
    w_.contours[w_.contourCount++] = Contour{start, length, hole};
    if (hole) ++w_.holeCount;
    next_ = start + length + repeat_;
    return kCeOk;
  }

 private:
  // Appends a point left by step `out`, reached by step `in` (-1 for the
  // start). Fails when the contour with its repeated head would no longer
  // fit below the last point slot.
  bool append(int start, int& length, int x, int y, int out, int in) {
    if (start + length + 1 + repeat_ >= kPointCapacity - 1) return false;
    w_.points[start + length] = ContourPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), codeOfStep(out)};
    ++length;
    std::uint8_t& mark = w_.marks[y][x];
    if (mark != kMarkDownRight) mark = in == kDownRight ? kMarkDownRight : kMarkPassed;
    return true;
  }

  CharFeatureWork& w_;
  const int repeat_;
  int next_ = 0;
};

}  // namespace

std::int16_t traceContours(CharFeatureWork& w) {
  std::memcpy(w.marks, w.grid.cell, sizeof w.marks);
  w.contourCount = 0;
  w.holeCount = 0;
  ContourTracer tracer(w);
  const auto& g = w.grid.cell;
  // The outer rows and columns are white: no contour starts there and every
  // neighbour looked at lies inside the grid.
  for (int y = 1; y < kGridSize - 1; ++y)
    for (int x = 1; x < kGridSize - 1; ++x) {
      const std::uint8_t mark = w.marks[y][x];
      if (mark == 0 || g[y][x - 1] != 0) continue;
      const bool hole = g[y - 1][x - 1] != 0;
      if (hole ? mark == kMarkDownRight : mark != 1) continue;
      if (w.contourCount == kContourLimit - 1) return kCeTooManyContours;
      if (const std::int16_t rc = tracer.trace(x, y, hole); rc != kCeOk) return rc;
    }
  return kCeOk;
}

}  // namespace quvel::wendrill
