#include "engine/layout/measures/neighbour_gaps.h"

#include <algorithm>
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

// The gaps of the components of one area along one axis, and the spread of
// the components about their rows' baselines (or columns' centre lines).
class GapSurvey {
 public:
  GapSurvey(const LayoutState& state, Axis axis)
      : list_(state.outlines), axis_(axis), cw_(state.charWidth), ch_(state.charHeight) {
    ok_ = gaps_.allocate(kMaxMeasuredGaps);
  }
  bool ok() const { return ok_; }
  int count() const { return count_; }
  const std::int32_t* gaps() const { return gaps_.data(); }

  // Collects S's smallest gap to a neighbour at least minNeighbourHeight
  // high when it is positive and at least minGap.
  void measure(const Outline& s, std::int32_t minNeighbourHeight, double minGap) {
    Nearest nearest{s, std::numeric_limits<std::int32_t>::max(), 0, LineFit{}};
    addPoint(nearest.fit, s);
    for (const Outline* n = s.next; n != list_ && !endsForward(s, *n); n = n->next) {
      consider(nearest, *n, minNeighbourHeight);
    }
    for (const Outline* n = s.prev; n != list_ && !endsBackward(s, *n); n = n->prev) {
      consider(nearest, *n, minNeighbourHeight);
    }
    if (nearest.neighbours > 0 && nearest.gap > 0 && nearest.gap >= minGap && count_ < kMaxMeasuredGaps) {
      gaps_.data()[count_++] = nearest.gap;
    }
    if (nearest.neighbours >= 4) {
      residualSum_ += nearest.fit.meanSquaredResidual();
      ++valued_;
    } else {
      ++unvalued_;
    }
  }

  // The mean of the components' residuals when more than half had one,
  // else -1.
  double residual() const { return valued_ > unvalued_ ? residualSum_ / valued_ : -1; }

 private:
  struct Nearest {
    const Outline& s;
    std::int32_t gap = std::numeric_limits<std::int32_t>::max();
    int neighbours = 0;
    LineFit fit;
  };

  bool endsForward(const Outline& s, const Outline& n) const {
    return axis_ == Axis::kRows ? n.y2 > s.y2 + ch_ : n.y1 > s.y2 + 6 * ch_;
  }
  bool endsBackward(const Outline& s, const Outline& n) const {
    return axis_ == Axis::kRows ? n.y1 < s.y1 - ch_ : n.y2 < s.y1 - 6 * ch_;
  }
  bool counts(const Outline& s, const Outline& n, std::int32_t minHeight) const {
    if (outlineHeight(n) < minHeight) return false;
    if (axis_ == Axis::kRows) {
      return n.x1 - s.x2 <= 4 * cw_ && s.x1 - n.x2 <= 4 * cw_ && overlap(s.y1, s.y2, n.y1, n.y2) * 3 > ch_;
    }
    return s.x1 < n.x2 && n.x1 < s.x2 && overlap(s.x1, s.x2, n.x1, n.x2) * 3 > cw_;
  }
  std::int32_t gapTo(const Outline& s, const Outline& n) const {
    if (axis_ == Axis::kRows) return n.x1 + n.x2 > s.x1 + s.x2 ? n.x1 - s.x2 + 1 : s.x1 - n.x2 + 1;
    return n.y1 + n.y2 > s.y1 + s.y2 ? n.y1 - s.y2 + 1 : s.y1 - n.y2 + 1;
  }
  // The point of a component on its row's baseline (centre x, bottom) or
  // its column's centre line (bottom, centre x).
  void addPoint(LineFit& fit, const Outline& o) const {
    const double centre = (o.x1 + o.x2) / 2.0;
    if (axis_ == Axis::kRows) {
      fit.add(centre, o.y2);
    } else {
      fit.add(o.y2, centre);
    }
  }
  void consider(Nearest& nearest, const Outline& n, std::int32_t minHeight) {
    if (!counts(nearest.s, n, minHeight)) return;
    nearest.gap = std::min(nearest.gap, gapTo(nearest.s, n));
    ++nearest.neighbours;
    addPoint(nearest.fit, n);
  }

  const Outline* list_;
  Axis axis_;
  std::int32_t cw_, ch_;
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
  GapSurvey survey(state, axis);
  if (!survey.ok()) return kNoMemory;

  const std::int32_t ch = state.charHeight;
  const std::int32_t minHeight = p * ch / 100;
  const double minGap = 0.1 * (axis == Axis::kRows ? state.charWidth : ch);
  for (const Outline* s = list->next; s != list; s = s->next) {
    if (s->kind == kCharCandidate) survey.measure(*s, minHeight, minGap);
  }
  if (survey.count() < std::min(numberOfOutline(list) * 10 / 100, 25)) {
    // Every component of about character size, without the smallest-gap test.
    const std::int32_t size = axis == Axis::kRows ? ch * 50 / 100 : minHeight;
    for (const Outline* s = list->next; s != list; s = s->next) {
      if (outlineWidth(*s) >= size && outlineHeight(*s) >= size) survey.measure(*s, size, 0);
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
