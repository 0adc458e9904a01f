#pragma once
// Box normalisation: every character box becomes a 48 x 48 sampling of its
// pixels, held as a 50 x 50 map of neighbourhood patterns. The sampled box
// fills rows and columns 1..48 of the map's grid; the border is white. Each
// cell's byte says which of its eight neighbours is a black sample (the
// cell's own sample is not recorded).
//
// Small boxes are first enlarged with the common library's zoom, and boxes
// of degraded print are first repaired (while the engine's low-quality
// switch is on). The enlarged or repaired box is kept until the next
// normalisation, for the fine feature of the same box.

#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "recog_jpn/feature_tables.h"

namespace quvel::kestrun {

inline constexpr int kSampleCount = 48;  // samples along each axis
// Boxes with a side below this are enlarged before sampling.
inline constexpr std::int32_t kZoomBelowSide = 30;
// The grey level below which an enlarged pixel is black (a little bolder
// than half coverage).
inline constexpr std::int16_t kZoomThreshold = 144;

// Bits of a map cell: the neighbour that is a black sample.
enum NeighbourBit : std::uint8_t {
  kNeighbourWest = 0x01,
  kNeighbourSouthWest = 0x02,
  kNeighbourSouth = 0x04,
  kNeighbourSouthEast = 0x08,
  kNeighbourEast = 0x10,
  kNeighbourNorthEast = 0x20,
  kNeighbourNorth = 0x40,
  kNeighbourNorthWest = 0x80,
};

// The process-wide neighbourhood map of the last normalisation:
// kGridCells bytes, row by row (row stride kGridSize).
std::uint8_t* neighbourMap();

// The enlarged or repaired box of the last normalisation: its picture, and
// a copy of the work record whose rectangle locates the box in it (the
// buffer pointers are those of the normalised record).
struct KeptBoxImage {
  CPICT_INFO image;
  BoxWorkRecord box;
};
// The kept box image, or null when the last normalisation sampled the page
// itself (or none has run since the last release).
const KeptBoxImage* keptBoxImage();
// Releases the kept box image, if any.
void releaseKeptBoxImage();

// Normalises the box of `box` (x, y, width, height) on the 1-bit picture
// `image` into the neighbourhood map. Only the picture's pixels, bytes per
// row and height are read: its width counts as bytes per row x 8. A box
// reaching past the picture is cut to it.
// Returns 1; -10 (kRcgBlankBox) for a box without width, height or black
// pixel, or outside the picture; or the zoom's failure result.
[[nodiscard]] std::int16_t normaliseBox(const CPICT_INFO& image, const BoxWorkRecord& box);

// Samples the rectangle of `box` (which must lie inside `image`) at 48 x 48
// positions into the neighbourhood map. Returns 1, or -10 when the
// rectangle holds no black pixel (the map is then untouched).
[[nodiscard]] std::int16_t buildNeighbourMap(const CPICT_INFO& image, const BoxWorkRecord& box);

// The 48 sample positions over `extent` (>= 1) pixels from `first`:
// position k is first + floor(k x (extent - 1) / 47), so the first and the
// last pixel are always sampled.
void samplePositions(std::int32_t first, std::int32_t extent, std::int32_t (&positions)[kSampleCount]);

}  // namespace quvel::kestrun
