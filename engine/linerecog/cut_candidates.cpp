// Cut positions inside a box.

#include "engine/linerecog/cut_candidates.h"

#include <algorithm>
#include <cmath>

#include "engine/imageprep/bit_blocks.h"

namespace {

constexpr double kCompactFill = 0.6;    // mean fill of the black columns, of the height
constexpr double kWideShape = 1.2;      // width against height that still gets cuts
constexpr int kValleyMargin = 5;        // columns at either end that are never valleys
constexpr int kSuppressionReach = 4;    // two valleys this close keep one

using Counts = quvel::alloc::AllocArray<std::int32_t>;

struct ColumnStats {
  double mean = 0;
  double deviation = 0;
  int blackColumns = 0;
};

ColumnStats blackColumnStats(const Counts& c) {
  ColumnStats s;
  double sum = 0, squares = 0;
  for (std::int32_t v : c) {
    if (v <= 0) continue;
    ++s.blackColumns;
    sum += v;
    squares += static_cast<double>(v) * v;
  }
  if (s.blackColumns == 0) return s;
  s.mean = sum / s.blackColumns;
  s.deviation = std::sqrt(std::max(0.0, squares / s.blackColumns - s.mean * s.mean));
  return s;
}

// The valley score of each column: how far it dips below its neighbours.
void valleyScores(const Counts& c, const ColumnStats& s, Counts& score) {
  const int n = static_cast<int>(c.size());
  for (int j = 2; j <= n - 3; ++j) {
    int v;
    if (s.deviation < 1) {
      v = (c[j - 1] + c[j + 1]) / 2 * 87 / 100 + (c[j - 2] + c[j + 2]) / 2 * 12 / 100 - c[j];
    } else {
      v = c[j - 2] + 2 * c[j - 1] - 6 * c[j] + 2 * c[j + 1] + c[j + 2];
    }
    score[j] = (v < 0 || j < kValleyMargin || j > n - kValleyMargin) ? 0 : v;
  }
}

// Shallow valleys in well-filled columns lose their score.
void dropShallowValleys(const Counts& c, const ColumnStats& s, Counts& score) {
  double sum = 0;
  int positive = 0;
  for (std::int32_t v : score) {
    if (v > 0) sum += v, ++positive;
  }
  if (positive == 0) return;
  const double mean = sum / positive;
  for (std::size_t j = 0; j < score.size(); ++j) {
    if (score[j] < mean && c[j] > s.mean) score[j] = 0;
  }
}

// Of two valleys close together the one with fewer black pixels stays;
// two of equal counts give way to the column midway between them.
void suppressNeighbouringValleys(Counts& c, Counts& score) {
  int kept = -1;
  const int n = static_cast<int>(score.size());
  for (int j = 0; j < n; ++j) {
    if (score[j] <= 0) continue;
    if (kept < 0 || j - kept > kSuppressionReach) {
      kept = j;
    } else if (c[j] < c[kept]) {
      score[kept] = 0;
      kept = j;
    } else if (c[j] > c[kept]) {
      score[j] = 0;
    } else {
      const int mid = (kept + j) / 2;
      score[kept] = score[j] = 0;
      score[mid] = 1;
      c[mid] = c[kept];
      kept = mid;
    }
  }
}

std::size_t gridCount(int n, int step) {
  if (step <= 0) return 0;
  std::size_t count = 0;
  for (int k = 1; k * step <= n - 5; ++k) ++count;
  for (int k = 1; n - k * step > 4; ++k) ++count;
  return count;
}

}  // namespace

namespace {

// The cuts of both axes: along x the counts are per column and the
// positions columns; along y (vertical) per row and rows. `across` is the
// rectangle's size across the axis, against which the fill is tested.
int findCuts(CutCandidates* cuts, const CPICT_INFO* image, const quvel::Rect& rect, int step, bool alongY) {
  cuts->reset();
  if (image == nullptr || image->pixels == nullptr) return kCutsOk;
  const quvel::Rect r{std::max(rect.x1, 0), std::max(rect.y1, 0), std::min(rect.x2, image->width - 1),
                      std::min(rect.y2, image->height - 1)};
  const int origin = alongY ? r.y1 : r.x1;
  const int n = alongY ? r.y2 - r.y1 + 1 : r.x2 - r.x1 + 1;
  const int across = alongY ? r.x2 - r.x1 + 1 : r.y2 - r.y1 + 1;
  if (n <= 0 || across <= 0) return kCutsOk;
  Counts c, score;
  if (!c.allocate(n) || !score.allocate(n)) return kCutsNoMemory;
  if (alongY) {
    countBlackByRow(c.data(), image, &r);
  } else {
    countBlackByColumn(c.data(), image, &r);
  }
  const ColumnStats s = blackColumnStats(c);
  if (s.blackColumns == 0) return kCutsOk;
  if (!(s.mean <= kCompactFill * across || n >= kWideShape * across)) return kCutsOk;

  valleyScores(c, s, score);
  dropShallowValleys(c, s, score);
  suppressNeighbouringValleys(c, score);

  const std::size_t valleys = static_cast<std::size_t>(std::count_if(score.begin(), score.end(), [](int v) { return v > 0; }));
  if (!cuts->allocate(valleys + gridCount(n, step) + 2)) return kCutsNoMemory;
  std::size_t at = 0;
  for (int j = 0; j < n; ++j) {
    if (score[j] > 0) (*cuts)[at++] = origin + j;
  }
  if (step > 0) {
    for (int k = 1; k * step <= n - 5; ++k) (*cuts)[at++] = origin + k * step;
    for (int k = 1; n - k * step > 4; ++k) (*cuts)[at++] = origin + n - k * step;
  }
  (*cuts)[at++] = origin;
  (*cuts)[at++] = origin + n - 1;
  std::sort(cuts->begin(), cuts->end());
  return kCutsOk;
}

}  // namespace

int findCutCandidates(CutCandidates* cuts, const CPICT_INFO* image, const quvel::Rect& rect, int step) {
  return findCuts(cuts, image, rect, step, false);
}

int findCutCandidatesV(CutCandidates* cuts, const CPICT_INFO* image, const quvel::Rect& rect, int step) {
  return findCuts(cuts, image, rect, step, true);
}
