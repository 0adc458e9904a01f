#pragma once
// The 574-byte character feature of the classifier.
//
// Layout of the feature vector (each byte 0..127):
//   0..63    black-sample density per 8 x 8 block of the normalised 64 x 64 image
//   64..95   contour orientation per column block (8 blocks x 4 orientations)
//   96..127  contour orientation per row block
//   128..159 right-turn curvature per column block x chord quadrant
//   160..191 right-turn curvature per row block x chord quadrant
//   192      height-to-width ratio x 16
//   193      sigma y / sigma x x 16
//   194..197 shares (x 64) of curvature classes 3; 1 and 5; 2; 4
//   198..229 left-turn curvature per column block x chord quadrant
//   230..261 left-turn curvature per row block x chord quadrant
//   262..573 peripheral crossing values
//
// The dictionaries are trained on exactly this code: any change to it needs
// new dictionaries (see kCharFeatureVersion).

#include <cstdint>

#include "classify/ce_types.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::wendrill {

// Raised whenever a change alters a feature value.
inline constexpr int kCharFeatureVersion = 1;

inline constexpr int kGridSize = 96;
// Boxes up to this size are copied into the grid unchanged; larger ones are
// shrunk to it.
inline constexpr int kMaxBoxSide = 64;
// Contours of one character: 98 at most (99 is an error), points of all of
// them together with their repeated heads.
inline constexpr int kContourLimit = 99;
inline constexpr int kPointCapacity = 4096;
// A contour is long when it has more than this many points.
inline constexpr int kShortContourPoints = 6;

// Character grid: [row][column], 1 black, 0 white. The character lies from
// row 1, column 1 on; the outer rows and columns stay white.
struct CharGrid {
  std::uint8_t cell[kGridSize][kGridSize];
};

// One traced point: column, row and stored chain code (d - 3) mod 8 of the
// step d out of it (d: 0 down, 1 down-right, 2 right, 3 up-right, 4 up,
// 5 up-left, 6 left, 7 down-left).
struct ContourPoint {
  std::int16_t x;
  std::int16_t y;
  std::uint8_t code;
};

struct Contour {
  int start;    // index of the first point
  int length;   // points of the contour proper; 4 E repeated points follow
  bool hole;    // traced from an inner boundary
};

// Working record of one extraction. Plain data: callers may allocate it any
// way (it is about 55 KB). Everything is overwritten by each call.
struct CharFeatureWork {
  CharGrid grid;                              // the character after widening
  std::uint8_t marks[kGridSize][kGridSize];   // tracing copy: 1 untraced, 2/3 traced
  std::uint8_t labels[kGridSize][kGridSize];  // chain code mod 4 of contour pixels, kNoLabel elsewhere
  ContourPoint points[kPointCapacity];
  Contour contours[kContourLimit];
  int contourCount;
  int holeCount;
  int left, right, top, bottom;   // box after widening, inclusive
  double gx, gy;                  // centroid
  double sigmaX, sigmaY;          // standard deviations after the elongation correction
  double sx, sy;                  // scales 15 / sigma
  int chordStep;                  // E
  std::uint8_t mapX[64], mapY[64];               // 64 x 64 sample -> grid column / row
  std::uint8_t inverseX[kGridSize], inverseY[kGridSize];  // grid column / row -> 0..63
  std::uint8_t features[kFeatureCount];
};

inline constexpr std::uint8_t kNoLabel = 0xFF;

// Computes the 574 feature bytes of the character in `grid` into
// work.features. The grid is copied into the work record first (any non-zero
// cell counts as black; the outer rows and columns are taken as white).
// Returns 1, or kCeNoBlack (-201), kCeNoBlackAfterWidening (-202),
// kCeNoLongContour (-203), kCeTooManyContours (-204), kCeTooManyPoints (-205);
// the features are incomplete after an error.
QUVEL_EXPORT std::int16_t extractCharFeatures(const CharGrid& grid, CharFeatureWork& work);

// Cuts the box x1..x2, y1..y2 (inclusive) of a 1-bit page into a cleared
// grid from row 1, column 1. A box larger than 64 pixels on a side is shrunk
// to 64 by the image library first; grey levels above 100 become black.
// Returns 1, kCeBadBox (-103) for a negative extent or a box outside the
// page, kCeBadImage (-3) for a record without pixels, kCeOutOfMemory (-111),
// or the failing result of the image library.
QUVEL_EXPORT std::int16_t makeCharGrid(const CPICT_INFO& page, int x1, int y1, int x2, int y2, CharGrid& grid);

}  // namespace quvel::wendrill
