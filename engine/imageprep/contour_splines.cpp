// Closed cubic splines through the scaled border points of a contour, and
// the dense resampling that turns them back into contour points.

#include <cmath>
#include <new>
#include <vector>

#include "engine/imageprep/contours.h"
#include "engine/imageprep/imageprep_results.h"
#include "engine/imageprep/spline_zoom.h"
#include "records/circular_list.h"
#include "platform/alloc/alloc_array.h"

using dorvane::imageprep::kNoMemory;

namespace {

using quvel::alloc::AllocArray;

// The spline work arrays of one contour: n + 1 entries each.
struct SplineArrays {
  AllocArray<double> x, y, t, mx, my;
  bool allocate(std::size_t n) {
    return x.allocate(n + 1) && y.allocate(n + 1) && t.allocate(n + 1) && mx.allocate(n + 1) && my.allocate(n + 1);
  }
};

// Scaled points, closed, with chord-length parameters from 0 to 1, and
// their splines. 1; 0 when all the points coincide; kNoMemory.
int fitContourSplines(const Contour& c, SplineArrays& a, std::size_t n, double sx, double sy) {
  std::size_t k = 0;
  for (const ContourPoint* p : dorvane::listNodes(static_cast<const ContourPoint*>(c.points))) {
    if (k == n) break;
    a.x[k] = sx * p->x;
    a.y[k] = sy * p->y;
    ++k;
  }
  a.x[n] = a.x[0];
  a.y[n] = a.y[0];
  a.t[0] = 0;
  for (std::size_t i = 0; i < n; ++i) a.t[i + 1] = a.t[i] + std::hypot(a.x[i + 1] - a.x[i], a.y[i + 1] - a.y[i]);
  if (!(a.t[n] > 0)) return 0;
  for (std::size_t i = 1; i <= n; ++i) a.t[i] /= a.t[n];
  const bool solved = solvePeriodicSpline(a.t.data(), a.x.data(), a.mx.data(), n) &&
                      solvePeriodicSpline(a.t.data(), a.y.data(), a.my.data(), n);
  return solved ? 1 : kNoMemory;
}

// Removes every point equal to its successor (the last one's successor is
// the first), keeping the count.
void removeRepeatedPoints(Contour& c) {
  if (c.points == nullptr) return;
  bool removed = true;
  while (removed && c.pointCount > 1) {
    removed = false;
    for (ContourPoint* p = c.points->next; p != c.points; p = p->next) {
      ContourPoint* q = p->next == c.points ? c.points->next : p->next;
      if (q == p || q->x != p->x || q->y != p->y) continue;
      p = deleteContourPoint(p);
      --c.pointCount;
      removed = true;
    }
  }
}

// One resampled contour appended to *out. 1 or kNoMemory.
int resampleContour(const Contour& c, Contour** out, double sx, double sy) {
  const auto n = std::size_t(c.pointCount);
  if (n < 2) return 1;
  SplineArrays a;
  if (!a.allocate(n)) return kNoMemory;
  if (int fitted = fitContourSplines(c, a, n, sx, sy); fitted != 1) return fitted == 0 ? 1 : kNoMemory;
  const auto samples = std::int64_t((sx + sy) * double(n) * 0.5);
  if (samples <= 0) return 1;
  Contour* r = appendContour(out);
  if (r == nullptr) return kNoMemory;
  r->kind = c.kind;
  const double step = 1.0 / double(samples);
  for (double t = 0; t < 1; t += step) {
    ContourPoint* p = appendContourPoint(&r->points);
    if (p == nullptr) return kNoMemory;
    p->x = std::int32_t(evalPeriodicSpline(a.t.data(), a.x.data(), a.mx.data(), n, t) + 0.5);
    p->y = std::int32_t(evalPeriodicSpline(a.t.data(), a.y.data(), a.my.data(), n, t) + 0.5);
    if (r->pointCount++ == 0) {
      r->startX = p->x;
      r->startY = p->y;
    }
  }
  removeRepeatedPoints(*r);
  return 1;
}

}  // namespace

bool solvePeriodicSpline(const double* t, const double* v, double* m, std::size_t n) try {
  // h[i-1] m[i-1] + 2 (h[i-1] + h[i]) m[i] + h[i] m[i+1] = d[i] - d[i-1],
  // d[i] = (v[i+1] - v[i]) / h[i], indices modulo n: a cyclic tridiagonal
  // system, solved by Sherman-Morrison over the Thomas algorithm.
  std::vector<double> h(n), d(n), diag(n), rhs(n);
  for (std::size_t i = 0; i < n; ++i) {
    h[i] = t[i + 1] - t[i];
    d[i] = (v[i + 1] - v[i]) / h[i];
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t before = (i + n - 1) % n;
    diag[i] = 2 * (h[before] + h[i]);
    rhs[i] = d[i] - d[before];
  }
  if (n == 2) {  // both neighbours are the same unknown
    const double off = h[0] + h[1];
    const double det = diag[0] * diag[1] - off * off;
    m[0] = (rhs[0] * diag[1] - off * rhs[1]) / det;
    m[1] = (diag[0] * rhs[1] - off * rhs[0]) / det;
    m[2] = m[0];
    return true;
  }
  // Sub-diagonal a[i] = h[i-1], super-diagonal c[i] = h[i]; corners
  // a[0] = h[n-1] (row 0, column n-1) and c[n-1] = h[n-1] (row n-1, column 0).
  const double corner = h[n - 1];
  const double gamma = -diag[0];
  std::vector<double> b(diag);
  b[0] -= gamma;
  b[n - 1] -= corner * corner / gamma;
  auto thomas = [&](std::vector<double> r) {
    std::vector<double> c(n), x(n);
    c[0] = h[0] / b[0];
    r[0] /= b[0];
    for (std::size_t i = 1; i < n; ++i) {
      const double denom = b[i] - h[i - 1] * c[i - 1];
      c[i] = i + 1 < n ? h[i] / denom : 0;
      r[i] = (r[i] - h[i - 1] * r[i - 1]) / denom;
    }
    x[n - 1] = r[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) x[i] = r[i] - c[i] * x[i + 1];
    return x;
  };
  std::vector<double> u(n, 0.0);
  u[0] = gamma;
  u[n - 1] = corner;
  const std::vector<double> y = thomas(rhs);
  const std::vector<double> z = thomas(u);
  const double factor = (y[0] + corner * y[n - 1] / gamma) / (1 + z[0] + corner * z[n - 1] / gamma);
  for (std::size_t i = 0; i < n; ++i) m[i] = y[i] - factor * z[i];
  m[n] = m[0];
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

double evalPeriodicSpline(const double* t, const double* v, const double* m, std::size_t n, double tt) {
  const double period = t[n] - t[0];
  while (tt < t[0]) tt += period;
  while (tt > t[n]) tt -= period;
  std::size_t lo = 0;
  std::size_t hi = n;  // t[lo] < tt <= t[hi], or tt == t[0]
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (t[mid] < tt) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double b = tt - t[lo];
  const double h = t[lo + 1] - t[lo];
  return v[lo] + b * ((v[lo + 1] - v[lo]) / h - h * (2 * m[lo] + m[lo + 1]) +
                      b * (3 * m[lo] + b * (m[lo + 1] - m[lo]) / h));
}

int resampleContours(Contour* contours, Contour** out, double sx, double sy) {
  if (contours == nullptr) return 1;
  for (const Contour* c : dorvane::listNodes(contours)) {
    if (resampleContour(*c, out, sx, sy) != 1) return kNoMemory;
  }
  return 1;
}
