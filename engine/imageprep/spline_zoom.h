#pragma once
// Scaling of 1-bit pictures by redrawing their shapes: the borders of the
// black regions are traced, scaled, passed through closed cubic splines,
// sampled densely, joined into pixel chains and filled.
//
// - zoomBySpline: the whole scaling;
// - traceByteContours, followByteContour: borders of a byte image;
// - solvePeriodicSpline, evalPeriodicSpline, fitContourSplines,
//   resampleContours: the closed splines through scaled borders;
// - insertContourPointAfter, joinContourPoints, joinAllContourPoints,
//   contourStepDirection: gap-free pixel chains;
// - normalizeContours, drawContourPoints, fillContours, contourWinding,
//   edgeSide: the redrawn picture.

#include <cstddef>
#include <cstdint>

#include "engine/core/components.h"
#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Scales the columns 0..lastColumn of the 1-bit `src` by sx and sy into
// `dst` (a new 1-bit record, cropped to the black content; the record's old
// pixels are not released). A picture without any traced border gives an
// empty `dst` (no pixels, width and height 0). Single pixels without black
// neighbours have no border and are lost. 1 done, kNoMemory out of memory.
QUVEL_C_EXPORT int zoomBySpline(CPICT_INFO* dst, const CPICT_INFO* src, std::int32_t lastColumn, double sx,
                                double sy);

// Appends to *list the borders of the nonzero pixels of the byte image
// `bytes` (width x height bytes, one row after another) inside `rect`
// (the whole image in practice), points in the image's coordinates, kind
// -1, every contour kept. 1, or kNoMemory (a message on the standard error
// stream; contours already traced stay in *list).
int traceByteContours(Contour** list, const std::uint8_t* bytes, std::int32_t width, std::int32_t height,
                      const quvel::Rect& rect);

// Second derivatives / 6 (m[0..n-1], m[n] = m[0]) of the closed cubic
// spline through (t[k], v[k]), k = 0..n, v[n] = v[0], t strictly
// increasing; continuous first and second derivatives everywhere, across
// t[0] = t[n] too. n >= 2. False when out of memory.
bool solvePeriodicSpline(const double* t, const double* v, double* m, std::size_t n);
// The spline at t, wrapped into [t[0], t[n]].
double evalPeriodicSpline(const double* t, const double* v, const double* m, std::size_t n, double tt);

// Every contour of `contours` scaled by sx, sy, passed through closed
// splines and sampled trunc((sx + sy) * n / 2) times, as a new contour in
// *out (repeated neighbours removed). 1 or kNoMemory.
int resampleContours(Contour* contours, Contour** out, double sx, double sy);

// A new point (x, y, direction 0) linked after `after`; null when out of
// memory.
ContourPoint* insertContourPointAfter(ContourPoint* after, std::int32_t x, std::int32_t y);
// The points strictly between p and q inserted after p. 1 or kNoMemory.
int joinContourPoints(ContourPoint* p, const ContourPoint* q);
// Every contour's points joined into an 8-connected closed chain, counted
// again, each with the direction of the step to its successor. 1 or kNoMemory.
int joinAllContourPoints(Contour* contours);
// Freeman code of the step from p to q: 0 east ... 7 south-east; 8 when the
// points are not neighbours.
std::uint8_t contourStepDirection(const ContourPoint& p, const ContourPoint& q);

// Shifts every contour so that the smallest x and y become 0 and gives the
// size of the box of all points (0 x 0 without points).
void normalizeContours(Contour* contours, std::int32_t* width, std::int32_t* height);
// Sets every contour point of the width x height byte image to 1.
void drawContourPoints(Contour* contours, std::uint8_t* bytes, std::int32_t width, std::int32_t height);
// Fills the inside of the drawn contours: border pixels (1) and pixels
// whose odd winding numbers add up to an odd sum become 1, the rest 0.
void fillContours(Contour* contours, std::uint8_t* bytes, std::int32_t width, std::int32_t height);
// The winding number of one contour at (x, y).
int contourWinding(const Contour& contour, std::int32_t x, std::int32_t y);
// Which side of the edge p -> q the point (x, y) lies on: the sign of
// (q.x - p.x)(y - p.y) - (x - p.x)(q.y - p.y).
std::int64_t edgeSide(const ContourPoint& p, const ContourPoint& q, std::int32_t x, std::int32_t y);
