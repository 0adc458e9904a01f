#pragma once
// Contour tracing for skew measurement: the borders of the black regions of
// a rectangle of a 1-bit image as chains of ContourPoints (Moore
// neighbourhood border following), and the list operations on Contour and
// ContourPoint lists (engine/core/components.h) that the tracer and the
// spline zoom share.
//
// Lists are circular with a sentinel; appends insert before the sentinel; a
// delete returns the previous node so that a walk goes on with its next.

#include <cstdint>

#include "engine/core/components.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

// Result codes.
enum : int {
  kContourOk = 1,
  kContourNoMemory = dorvane::imageprep::kNoMemory,
};

// --- Lists ---------------------------------------------------------------------

// A new zeroed Contour at the end of *list (the sentinel is made when *list
// is null); null when out of memory.
Contour* appendContour(Contour** list);
// Unlinks and frees a contour with its points; its previous node. Null: null.
Contour* deleteContour(Contour* contour);
// Frees every contour and the sentinel; *list becomes null. Null does nothing.
void freeContourList(Contour** list);

// A new zeroed ContourPoint at the end of *chain (the sentinel is made when
// *chain is null); null when out of memory.
ContourPoint* appendContourPoint(ContourPoint** chain);
// Unlinks and frees a point; its previous point. Null: null.
ContourPoint* deleteContourPoint(ContourPoint* point);
// Frees every point and the sentinel; *chain becomes null.
void freeContourPointList(ContourPoint** chain);

// --- Tracing ---------------------------------------------------------------------

// Work pictures of one tracing call: the rectangle framed in white and the
// map of the pixels already traced, with the page position of work pixel
// (0, 0).
struct ContourWork {
  CPICT_INFO image;    // 1-bit copy of the rectangle with a white frame
  CPICT_INFO visited;  // same geometry; set bit = traced or covered by a dropped small contour
  std::int32_t x0;     // page column of work column 0
  std::int32_t y0;     // page row of work row 0
};

// Appends the long contours of the black regions of `image` inside `rect`
// (inclusive, clipped to the picture; rows of bytesPerRow * 8 pixels) to
// *list. step is how many times the image is reduced (contour lengths and
// extents are multiplied by it before the filter). filter 0 drops short
// contours and small ones (whose box is then marked traced, so the borders
// of their holes are not followed); any other value keeps every contour.
// Points carry page coordinates. kContourOk (also for an empty rectangle)
// or kContourNoMemory (contours already appended stay in *list).
int traceContours(Contour** list, const CPICT_INFO* image, const quvel::Rect& rect, std::int32_t step,
                  std::int32_t filter);

// Follows one border from the work pixel (column, row) with the start
// direction (a Freeman code of a white neighbour) and appends the contour
// when it is kept. kContourOk or kContourNoMemory.
int followContour(ContourWork& work, Contour** list, std::int32_t row, std::int32_t column,
                  std::int32_t startDirection, std::int32_t step, std::int32_t filter);
