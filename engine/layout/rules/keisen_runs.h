#pragma once
// Raw ruled-line candidates of a 1-bit image: horizontal runs grown byte by
// byte along each row and joined over neighbouring rows, vertical runs grown
// byte column by byte column down the image. Lengths come from the scaled
// ruled-line parameters (keisen_params.h); the image's width is its bytes
// per row x 8.

#include <array>
#include <cstdint>

#include "records/keisen.h"
#include "platform/imageio/cpict_info.h"

// The three byte tables of the run extraction, bit 7 the leftmost pixel:
// black pixels of a byte, white pixels before its first black pixel from the
// left and after its last one (8 for a white byte). Black pixels at a byte's
// ends are the white ones of its complement.
struct KeisenByteTables {
  std::array<std::uint8_t, 256> fill;
  std::array<std::uint8_t, 256> lead;
  std::array<std::uint8_t, 256> trail;
};
const KeisenByteTables& keisenByteTables();

// Appends the horizontal runs of every row to *list (created when null),
// row by row from the top: a byte belongs to a run when at least
// minRunFill of its pixels are black; a white gap of at least
// 8 - minRunFill pixels between two such bytes, a byte with fewer black
// pixels, and the row's end close the run. A run of at least minHRunLength
// (end - start) becomes a line (start, y)-(end, y) with flag 1. A run closed
// at a wide gap ends on its last black pixel; one closed at a sparse byte or
// at the row's end ends one pixel beyond its last black pixel.
// Returns 1, or kNoMemory when a line cannot be made (the lines so far stay).
int extractHKeisenRuns(Keisen** list, const CPICT_INFO& image);

// Joins runs of neighbouring rows. `list` is in row order; for each line N
// the window is N.x1 - alongReach .. N.x2 + alongReach by N.y1 - acrossReach
// .. N.y2 + acrossReach; every later-scanned line meeting it is absorbed: N
// takes the smallest x1, the largest x2 and the smaller y1 and y2 of the two
// (so a stroke's line stays on its top row), the window is recomputed and
// the other line deleted. Ends with sortHKeisen. A null list does nothing.
void mergeHKeisenRuns(Keisen* list, std::int32_t alongReach, std::int32_t acrossReach);

// The across reach that detection gives mergeHKeisenRuns: 0.2 mm, at least
// 3 pixels.
std::int32_t keisenRowMergeReach(std::int32_t dpi);

// Appends the vertical runs of every byte column to *list (created when
// null): a byte with any black pixel continues its column's run, a white
// byte closes it. A run from row s that is closed at row y (its first white
// row) becomes a line when y - s >= minVRunLength - 1: y1 = s, y2 = y, x1 and
// x2 the left edges of the line's pixels in the byte at rows s + d and y - d
// (d = 2.0 mm), flag 1. A run reaching the image's bottom ends at
// height - 1, its x2 sampled at row height - d.
// Returns 1, or kNoMemory (the lines so far stay).
int extractVKeisenRuns(Keisen** list, const CPICT_INFO& image);
