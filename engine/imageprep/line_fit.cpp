// Numeric helpers of the text-line model.

#include "engine/imageprep/line_fit.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Fits straight lines and polynomials up to cubic to integer points, counts the overlap of two
// ranges, and sorts small arrays in place. The slope and straight-line fits share one routine for
// means and centred sums, while the polynomial fit builds normal equations and passes them to an
// elimination solver. Nothing is kept between calls, and degenerate point sets lead to a fallback
// result instead of a division by zero.
constexpr int kMaxDegree = 3;

// Solves the (n x n) system a x = b in place with partial pivoting; false
// when a pivot vanishes.
bool solveLinear(double a[kMaxDegree + 1][kMaxDegree + 1], double* b, int n) {
  // Each column is cleared above and below its pivot, so the matrix ends diagonal and one division
  // per row replaces back substitution.
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    // The limit is absolute, which suits entries built from x scaled to [-1, 1]. On false, a and b
    // may already be partly reduced.
    if (std::fabs(a[pivot][col]) < 1e-12) return false;
    std::swap(a[pivot], a[col]);
    std::swap(b[pivot], b[col]);
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      const double f = a[r][col] / a[col][col];
      for (int c = col; c < n; ++c) a[r][c] -= f * a[col][c];
      b[r] -= f * b[col];
    }
  }
  for (int i = 0; i < n; ++i) b[i] /= a[i][i];
  return true;
}

template <typename T, typename Less>
void insertionSort(T* items, int count, Less less) {
  for (int i = 1; i < count; ++i) {
    T item = items[i];
    int j = i - 1;
    // Strict comparison stops at an equal item, which keeps the sort stable.
    while (j >= 0 && less(item, items[j])) {
      items[j + 1] = items[j];
      --j;
    }
    items[j + 1] = item;
  }
}

// Means and centred sums of a point set.
struct Moments {
  double mx = 0, my = 0, sxx = 0, sxy = 0;
};

// Divides by count, so callers must rule out an empty set first.
Moments moments(int count, const int* xs, const int* ys) {
  Moments m;
  for (int i = 0; i < count; ++i) {
    m.mx += xs[i];
    m.my += ys[i];
  }
  m.mx /= count;
  m.my /= count;
  for (int i = 0; i < count; ++i) {
    m.sxx += (xs[i] - m.mx) * (xs[i] - m.mx);
    m.sxy += (xs[i] - m.mx) * (ys[i] - m.my);
  }
  return m;
}

}  // namespace

int countCommonRows(int a1, int a2, int b1, int b2) {
  // Ends may come in either order: 3..8 and 10..6 give lo 6, hi 8, so 3 rows.
  const int lo = std::max(std::min(a1, a2), std::min(b1, b2));
  const int hi = std::min(std::max(a1, a2), std::max(b1, b2));
  return hi >= lo ? hi - lo + 1 : 0;
}

void fitCubicCurve(const int* xs, const int* ys, int count, int degree, int* out) {
  // Copied first so that every early return below leaves ys as the result.
  std::copy(ys, ys + std::max(count, 0), out);
  if (count <= degree || degree < 1) return;
  degree = std::min(degree, kMaxDegree);
  const int n = degree + 1;
  double mean = 0;
  for (int i = 0; i < count; ++i) mean += xs[i];
  mean /= count;
  double scale = 0;
  for (int i = 0; i < count; ++i) scale = std::max(scale, std::fabs(xs[i] - mean));
  if (scale == 0) return;
  double a[kMaxDegree + 1][kMaxDegree + 1] = {};
  double b[kMaxDegree + 1] = {};
  for (int i = 0; i < count; ++i) {
    const double u = (xs[i] - mean) / scale;
    double pr[2 * kMaxDegree + 1];
    pr[0] = 1;
    // Matrix entry (r, c) sums u^(r+c), so powers up to twice the degree are needed.
    for (int k = 1; k <= 2 * degree; ++k) pr[k] = pr[k - 1] * u;
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) a[r][c] += pr[r + c];
      b[r] += pr[r] * ys[i];
    }
  }
  if (!solveLinear(a, b, n)) return;
  for (int i = 0; i < count; ++i) {
    const double u = (xs[i] - mean) / scale;
    double v = 0;
    // Horner's scheme; b now holds the coefficients, lowest power first.
    for (int k = degree; k >= 0; --k) v = v * u + b[k];
    out[i] = static_cast<int>(v);
  }
}

double leastSquaresSlope(int count, const int* xs, const int* ys) {
  if (count < 2) return 0;
  const Moments m = moments(count, xs, ys);
  return m.sxx == 0 ? 0 : m.sxy / m.sxx;
}

int* fitStraightLine(int count, const int* xs, const int* ys, double* slope) {
  if (count < 2) return nullptr;
  const Moments m = moments(count, xs, ys);
  // Equal xs have no slope: the caller falls back as for a failed fit.
  if (m.sxx == 0) return nullptr;
  *slope = m.sxy / m.sxx;
  // The caller owns this array. If allocation fails, *slope has already been written.
  int* fitted = new (std::nothrow) int[static_cast<std::size_t>(count)];
  if (fitted == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) fitted[i] = static_cast<int>(m.my + *slope * (xs[i] - m.mx));
  return fitted;
}

void sortPairsByKey(int* keys, int* values, int count) {
  for (int i = 1; i < count; ++i) {
    const int k = keys[i], v = values[i];
    int j = i - 1;
    // Values move with their keys: keys 5,2,5 with values 1,2,3 become 2,5,5 with 2,1,3.
    while (j >= 0 && k < keys[j]) {
      keys[j + 1] = keys[j];
      values[j + 1] = values[j];
      --j;
    }
    keys[j + 1] = k;
    values[j + 1] = v;
  }
}

void sortBoxesByX(LineBox* boxes, int count) {
  insertionSort(boxes, count, [](const LineBox& a, const LineBox& b) { return a.x1 < b.x1; });
}

void sortBoxesByY(LineBox* boxes, int count) {
  insertionSort(boxes, count, [](const LineBox& a, const LineBox& b) { return a.y1 < b.y1; });
}
