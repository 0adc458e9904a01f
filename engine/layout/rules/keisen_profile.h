#pragma once
// Whether the black pixels of a rectangle lie along one straight line of a
// given slope: the test that keeps a short ruled line and that lets two
// pieces of a ruled line be joined across their gap.

#include <cstdint>

#include "records/keisen.h"
#include "records/outline.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Tests the rectangle (corners in any order) of `image` for a horizontal
// line of slope `slope` (dy / dx). *result becomes 1 when it holds one,
// else 0:
//  1. a rectangle reaching outside the image (bytes per row x 8 wide) holds
//     none; nor does one whose black ratio (blackRatioInRect, margin 5 %)
//     exceeds `blackLimit` percent;
//  2. n = the vertical lines of `crossing` (left to right; the count stops
//     at the first wholly right of the rectangle) that cross it; q = n x
//     0.5 mm (rounded);
//  3. with `components` (top-edge order, or null): a component meeting the
//     rectangle at least 0.4 mm high and at most 5.0 mm wide (both rounded)
//     is a character: no line;
//  4. count[j], j = 0 .. H - 1: the columns k of the rectangle whose pixel
//     at row j + trunc(slope x k) is black; counts <= q become 0; p is the
//     first largest; S = the sum of count^2 over rows p - 2 .. p + 2 (inside
//     the rectangle) minus 5 x the sum over the other rows; a line when
//     S / H > 3.
// Returns 1, or kNoMemory when memory runs out (*result is then 0).
int isHKeisenProfile(int* result, const quvel::Rect& rect, double slope, const Keisen* crossing,
                     const Outline* components, const CPICT_INFO& image, std::int32_t blackLimit);

// The vertical twin: columns j walked down the rows k at column
// j + trunc(slope x k) (slope dx / dy), horizontal crossing lines (top to
// bottom; the count stops at the first wholly below), characters at least
// 0.4 mm wide and at most 5.0 mm high, and S / W > 3.
int isVKeisenProfile(int* result, const quvel::Rect& rect, double slope, const Keisen* crossing,
                     const Outline* components, const CPICT_INFO& image, std::int32_t blackLimit);
