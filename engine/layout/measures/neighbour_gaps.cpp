#include "engine/layout/measures/neighbour_gaps.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/layout/measures/char_size.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/measures/robust_average.h"
#include "records/outline_lists.h"
#include "platform/alloc/alloc_array.h"

namespace {

using dorvane::layout::kNoMemory;

enum class Axis { kRows, kColumns };

// Least-squares line v = K t + b through points (t, v), summed relative to
// the first point so that the sums stay small.
class LineFit {
 public:
  void add(double t, double v) {
    if (n_ == 0) t0_ = t, v0_ = v;
    t -= t0_;
    v -= v0_;
    n_ += 1;
    st_ += t;
    sv_ += v;
    stt_ += t * t;
    stv_ += t * v;
    svv_ += v * v;
  }
  // Sum of the squared deviations from the fitted line over the number of
  // points. Points on one t give the horizontal line through their mean.
  double meanSquaredResidual() const {
    const double d = n_ * stt_ - st_ * st_;
    const double k = d != 0 ? (n_ * stv_ - st_ * sv_) / d : 0;
    const double b = (sv_ - k * st_) / n_;
    const double squares = svv_ - 2 * k * stv_ - 2 * b * sv_ + k * k * stt_ + 2 * k * b * st_ + n_ * b * b;
    return std::max(squares, 0.0) / n_;
  }

 private:
  double t0_ = 0, v0_ = 0;
  double n_ = 0, st_ = 0, sv_ = 0, stt_ = 0, stv_ = 0, svv_ = 0;
};

std::int32_t overlap(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) {
  return std::min(a2, b2) - std::max(a1, b1) + 1;
}

// The components of the area in list order, field by field: the walks
// below read four neighbours at a time from consecutive memory instead of
// following the list's links one component at a time.
class GapBoxes {
 public:
  bool fill(const Outline* list) {
    count_ = 0;
    for (const Outline* o = list->next; o != list; o = o->next) ++count_;
    const std::size_t room = static_cast<std::size_t>(count_);
    if (!block_.allocate(room * kFields)) return false;
    for (int f = 0; f < kFields; ++f) field_[f] = block_.data() + room * static_cast<std::size_t>(f);
    int i = 0;
    for (const Outline* o = list->next; o != list; o = o->next, ++i) {
      field_[kX1][i] = o->x1, field_[kY1][i] = o->y1, field_[kX2][i] = o->x2, field_[kY2][i] = o->y2;
      field_[kHeight][i] = outlineHeight(*o);
    }
    return true;
  }
  int count() const { return count_; }
  const std::int32_t* x1() const { return field_[kX1]; }
  const std::int32_t* y1() const { return field_[kY1]; }
  const std::int32_t* x2() const { return field_[kX2]; }
  const std::int32_t* y2() const { return field_[kY2]; }
  const std::int32_t* height() const { return field_[kHeight]; }

 private:
  enum : int { kX1, kY1, kX2, kY2, kHeight, kFields };
  quvel::alloc::AllocArray<std::int32_t> block_;
  std::int32_t* field_[kFields] = {};
  int count_ = 0;
};

// Four signed 32-bit lanes.
__m128i lanes(const std::int32_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
__m128i lanesOf(std::int32_t v) { return _mm_set1_epi32(v); }
__m128i lanesMin(__m128i a, __m128i b) {
  const __m128i aGreater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(aGreater, b), _mm_andnot_si128(aGreater, a));
}
__m128i lanesMax(__m128i a, __m128i b) {
  const __m128i aGreater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(aGreater, a), _mm_andnot_si128(aGreater, b));
}
// The lanes' bits of a comparison's result, lane 0 in bit 0.
unsigned laneBits(__m128i mask) { return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(mask))); }

// The gaps of the components of one area along one axis, and the spread of
// the components about their rows' baselines (or columns' centre lines).
class GapSurvey {
 public:
  GapSurvey(const LayoutState& state, const GapBoxes& boxes, Axis axis, bool fitsLines)
      : boxes_(boxes), axis_(axis), cw_(state.charWidth), ch_(state.charHeight), fitsLines_(fitsLines) {
    ok_ = gaps_.allocate(kMaxMeasuredGaps);
  }
  bool ok() const { return ok_; }
  int count() const { return count_; }
  const std::int32_t* gaps() const { return gaps_.data(); }

  // Collects the smallest gap of component `at` to a neighbour at least
  // minNeighbourHeight high when it is positive and at least minGap. The
  // neighbours are taken forward from it until one ends the walk, then
  // backward, as the list's walk takes them (the line fit sums its points
  // in that order).
  void measure(int at, std::int32_t minNeighbourHeight, double minGap) {
    Nearest nearest;
    if (fitsLines_) addPoint(nearest.fit, at);
    const Walk walk = walkOf(at, minNeighbourHeight);
    walkForward(walk, at, nearest);
    walkBackward(walk, at, nearest);
    if (nearest.neighbours > 0 && nearest.gap > 0 && nearest.gap >= minGap && count_ < kMaxMeasuredGaps) {
      gaps_.data()[count_++] = nearest.gap;
    }
    if (nearest.neighbours >= 4) {
      if (fitsLines_) residualSum_ += nearest.fit.meanSquaredResidual();
      ++valued_;
    } else {
      ++unvalued_;
    }
  }

  // The mean of the components' residuals when more than half had one,
  // else -1 (only when the survey fits lines).
  double residual() const { return valued_ > unvalued_ ? residualSum_ / valued_ : -1; }

 private:
  struct Nearest {
    std::int32_t gap = std::numeric_limits<std::int32_t>::max();
    int neighbours = 0;
    LineFit fit;
  };

  // What one component's walks compare, for one lane and for four.
  //   Rows: the walk forward ends at a neighbour whose y2 > S.y2 + ch,
  //   backward at one whose y1 < S.y1 - ch; a neighbour counts when it is
  //   high enough, N.x1 - S.x2 <= 4 cw, S.x1 - N.x2 <= 4 cw and three times
  //   the overlap of S's and N's rows exceeds ch.
  //   Columns: forward ends at y1 > S.y2 + 6 ch, backward at y2 < S.y1 - 6 ch;
  //   a neighbour counts when it is high enough, S.x1 < N.x2, N.x1 < S.x2
  //   and three times the overlap of their columns exceeds cw.
  struct Walk {
    const std::int32_t* forwardKey;   // ends forward when key > forwardLimit
    std::int32_t forwardLimit;
    const std::int32_t* backwardKey;  // ends backward when key < backwardLimit
    std::int32_t backwardLimit;
    std::int32_t minHeight;
    std::int32_t s1, s2;              // S's extent along the overlap's axis
    std::int32_t overlapBar;          // three times the overlap must exceed it
  };

  Walk walkOf(int at, std::int32_t minHeight) const {
    const std::int32_t sy1 = boxes_.y1()[at], sy2 = boxes_.y2()[at];
    if (axis_ == Axis::kRows)
      return {boxes_.y2(), sy2 + ch_, boxes_.y1(), sy1 - ch_, minHeight, sy1, sy2, ch_};
    return {boxes_.y1(), sy2 + 6 * ch_, boxes_.y2(), sy1 - 6 * ch_, minHeight,
            boxes_.x1()[at], boxes_.x2()[at], cw_};
  }

  bool counts(const Walk& w, int at, int n) const {
    const GapBoxes& b = boxes_;
    if (b.height()[n] < w.minHeight) return false;
    if (axis_ == Axis::kRows) {
      return b.x1()[n] - b.x2()[at] <= 4 * cw_ && b.x1()[at] - b.x2()[n] <= 4 * cw_ &&
             overlap(w.s1, w.s2, b.y1()[n], b.y2()[n]) * 3 > w.overlapBar;
    }
    return w.s1 < b.x2()[n] && b.x1()[n] < w.s2 && overlap(w.s1, w.s2, b.x1()[n], b.x2()[n]) * 3 > w.overlapBar;
  }

  // The lanes of the four neighbours from n on that count (as counts()).
  // Most neighbours of a walk lie beside S, not across from it: the test of
  // their extent across comes first, and the rest only when a lane passes.
  unsigned countingLanes(const Walk& w, int at, int n) const {
    const GapBoxes& b = boxes_;
    __m128i near, n1, n2;
    if (axis_ == Axis::kRows) {
      const __m128i reach = lanesOf(4 * cw_ + 1);
      near = _mm_and_si128(_mm_cmpgt_epi32(reach, _mm_sub_epi32(lanes(b.x1() + n), lanesOf(b.x2()[at]))),
                           _mm_cmpgt_epi32(reach, _mm_sub_epi32(lanesOf(b.x1()[at]), lanes(b.x2() + n))));
      if (laneBits(near) == 0) return 0;
      n1 = lanes(b.y1() + n), n2 = lanes(b.y2() + n);
    } else {
      n1 = lanes(b.x1() + n), n2 = lanes(b.x2() + n);
      near = _mm_and_si128(_mm_cmpgt_epi32(n2, lanesOf(w.s1)), _mm_cmpgt_epi32(lanesOf(w.s2), n1));
      if (laneBits(near) == 0) return 0;
    }
    const __m128i high = _mm_cmpgt_epi32(lanes(b.height() + n), lanesOf(w.minHeight - 1));
    const __m128i shared =
        _mm_add_epi32(_mm_sub_epi32(lanesMin(lanesOf(w.s2), n2), lanesMax(lanesOf(w.s1), n1)), lanesOf(1));
    const __m128i thrice = _mm_add_epi32(_mm_add_epi32(shared, shared), shared);
    const __m128i overlaps = _mm_cmpgt_epi32(thrice, lanesOf(w.overlapBar));
    return laneBits(_mm_and_si128(_mm_and_si128(high, near), overlaps));
  }

  void walkForward(const Walk& w, int at, Nearest& nearest) {
    const int last = boxes_.count() - 1;
    int n = at + 1;
    for (; n + 3 <= last; n += 4) {
      const unsigned ends = laneBits(_mm_cmpgt_epi32(lanes(w.forwardKey + n), lanesOf(w.forwardLimit)));
      // The lanes before the first that ends the walk.
      const unsigned open = ends != 0 ? (ends & (0u - ends)) - 1u : 0xFu;
      for (unsigned c = countingLanes(w, at, n) & open; c != 0; c &= c - 1)
        consider(nearest, at, n + std::countr_zero(c));
      if (ends != 0) return;
    }
    for (; n <= last && w.forwardKey[n] <= w.forwardLimit; ++n)
      if (counts(w, at, n)) consider(nearest, at, n);
  }

  void walkBackward(const Walk& w, int at, Nearest& nearest) {
    int n = at - 1;
    for (; n - 3 >= 0; n -= 4) {
      // Lane k holds n - 3 + k: the walk meets lane 3 first.
      const unsigned ends = laneBits(_mm_cmplt_epi32(lanes(w.backwardKey + n - 3), lanesOf(w.backwardLimit)));
      // The lanes above the highest that ends the walk.
      const unsigned open = ends != 0 ? 0xFu & ~((2u << (31 - std::countl_zero(ends))) - 1u) : 0xFu;
      for (unsigned c = countingLanes(w, at, n - 3) & open; c != 0;) {
        const int lane = 31 - std::countl_zero(c);
        c &= ~(1u << lane);
        consider(nearest, at, n - 3 + lane);
      }
      if (ends != 0) return;
    }
    for (; n >= 0 && w.backwardKey[n] >= w.backwardLimit; --n)
      if (counts(w, at, n)) consider(nearest, at, n);
  }

  std::int32_t gapTo(int at, int n) const {
    const GapBoxes& b = boxes_;
    if (axis_ == Axis::kRows) {
      return b.x1()[n] + b.x2()[n] > b.x1()[at] + b.x2()[at] ? b.x1()[n] - b.x2()[at] + 1
                                                             : b.x1()[at] - b.x2()[n] + 1;
    }
    return b.y1()[n] + b.y2()[n] > b.y1()[at] + b.y2()[at] ? b.y1()[n] - b.y2()[at] + 1 : b.y1()[at] - b.y2()[n] + 1;
  }
  // The point of a component on its row's baseline (centre x, bottom) or
  // its column's centre line (bottom, centre x).
  void addPoint(LineFit& fit, int i) const {
    const double centre = (boxes_.x1()[i] + boxes_.x2()[i]) / 2.0;
    if (axis_ == Axis::kRows) {
      fit.add(centre, boxes_.y2()[i]);
    } else {
      fit.add(boxes_.y2()[i], centre);
    }
  }
  void consider(Nearest& nearest, int at, int n) {
    nearest.gap = std::min(nearest.gap, gapTo(at, n));
    ++nearest.neighbours;
    if (fitsLines_) addPoint(nearest.fit, n);
  }

  const GapBoxes& boxes_;
  Axis axis_;
  std::int32_t cw_, ch_;
  bool fitsLines_;
  bool ok_ = false;
  quvel::alloc::AllocArray<std::int32_t> gaps_;
  int count_ = 0;
  double residualSum_ = 0;
  int valued_ = 0, unvalued_ = 0;
};

}  // namespace

namespace {

int measureGap(LayoutState& state, std::int32_t p, Axis axis, double& fraction, double* residual) {
  fraction = 0;
  if (residual != nullptr) *residual = -1;
  Outline* list = state.outlines;
  if (list == nullptr || list->next == list) return 0;
  GapBoxes boxes;
  if (!boxes.fill(list)) return kNoMemory;
  GapSurvey survey(state, boxes, axis, residual != nullptr);
  if (!survey.ok()) return kNoMemory;

  const std::int32_t ch = state.charHeight;
  const std::int32_t minHeight = p * ch / 100;
  const double minGap = 0.1 * (axis == Axis::kRows ? state.charWidth : ch);
  int at = 0;
  for (const Outline* s = list->next; s != list; s = s->next, ++at) {
    if (s->kind == kCharCandidate) survey.measure(at, minHeight, minGap);
  }
  if (survey.count() < std::min(boxes.count() * 10 / 100, 25)) {
    // Every component of about character size, without the smallest-gap test.
    const std::int32_t size = axis == Axis::kRows ? ch * 50 / 100 : minHeight;
    at = 0;
    for (const Outline* s = list->next; s != list; s = s->next, ++at) {
      if (outlineWidth(*s) >= size && outlineHeight(*s) >= size) survey.measure(at, size, 0);
    }
  }
  if (residual != nullptr) *residual = survey.residual();
  if (survey.count() == 0) return 0;
  const int gap = robustAverage(survey.gaps(), survey.count(), fraction);
  (axis == Axis::kRows ? state.hGap : state.vGap) = gap;
  return 1;
}

}  // namespace

int measureHGap(LayoutState& state, std::int32_t minHeightPercent, double& fraction) {
  return measureGap(state, minHeightPercent, Axis::kRows, fraction, nullptr);
}

int measureVGap(LayoutState& state, std::int32_t minHeightPercent, double& fraction) {
  return measureGap(state, minHeightPercent, Axis::kColumns, fraction, nullptr);
}

int measureHGapAndBaseline(LayoutState& state, std::int32_t minHeightPercent, double& fraction, double& residual) {
  return measureGap(state, minHeightPercent, Axis::kRows, fraction, &residual);
}

int measureVGapAndCentreline(LayoutState& state, std::int32_t minHeightPercent, double& fraction,
                             double& residual) {
  return measureGap(state, minHeightPercent, Axis::kColumns, fraction, &residual);
}
