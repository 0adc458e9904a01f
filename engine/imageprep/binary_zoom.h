#pragma once
// Scaling of 1-bit pictures by independent horizontal and vertical factors.
//
// - zoomByRound: every target pixel takes the nearest source pixel; fast,
//   keeps the page geometry;
// - zoomBySpline (spline_zoom.h): the shapes are redrawn from splines
//   through their scaled borders.
//
// Pictures: 1 = black, bit 7 leftmost.

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

enum : int {
  kZoomOk = 1,
  kZoomNoMemory = dorvane::imageprep::kNoMemory,
};

// `dst` (its old pixels are not released: the record is overwritten)
// becomes a copy of the source record with W' = width * sx + 0.5, bytes
// per row trunc(W') / 8 + 1 rounded up to 4, height trunc(height * sy +
// 0.5), and the width field set to bytes per row * 8. Target column i takes
// source column trunc(i / sx + 0.5) and target row j source row trunc(j /
// sy + 0.5); columns and rows whose source lies past the picture stay white.
// A source without pixels gives a plain copy of its record. Factors that
// are not positive are taken as a source without pixels would be.
// kZoomOk, kZoomNoMemory.
QUVEL_C_EXPORT int zoomByRound(CPICT_INFO* dst, const CPICT_INFO* src, double sx, double sy);
