#pragma once
// Slanted (italic) horizontal lines: the slant estimate of a line, the
// line sheared upright into an image of its own, the boxes of a line read
// there mapped back onto the page, and the pass that lays such a line out
// again, reads it and keeps the better reading.
//
// Process-wide: the tangent table of whole degrees 0..40, filled once by
// initTanTable when the dictionaries are opened.

#include <array>
#include <cstdint>

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

inline constexpr int kMaxSlantDegrees = 40;
// Lines slanted by this many degrees or less are left as they are.
inline constexpr int kUprightSlantDegrees = 3;

// Fills the tangent table: entry i is tan(i degrees). 0.
int initTanTable();
// The tangent table (zeros until initTanTable has run).
const std::array<double, kMaxSlantDegrees + 1>& tanTable();

// The slant of the line's rectangle on the 1-bit page in whole degrees
// (0..40), from the projections of its black pixels sheared by every
// angle. Pixels outside the page count as white. 1 with *slant set, or
// kNoMemory when the work tables cannot be allocated.
int estimateSlant(const TextLine& line, const CPICT_INFO* image, int* slant);

// A new 1-bit image, as high as the line, holding the line's pixels with
// row r (from the top) moved right by s(0) - s(r), where s(r) =
// (int)((H - 1 - r) tan slant) is the shift estimateSlant measured the row
// with: a line leaning right by `slant` degrees comes out upright, and a
// line leaning by exactly those shifts comes out with its strokes exactly
// as wide as before (no one-pixel steps). `sheared` receives the image
// (its resolutions those of the page); the caller clears it. 1, or 0 when
// the image cannot be created.
int shearLineImage(const TextLine& line, int slant, const CPICT_INFO* image, CPICT_INFO* sheared);

// Maps the boxes of the line's result list, read on the sheared image,
// back into page coordinates: each box is unsheared on a work image of its
// own and trimmed to its black columns, then moved by the old line's left
// and top. Code boxes (kind 30 without a rectangle) are left alone.
// 1, or 0 when a work image cannot be created.
int unshearBoxes(TextLine* line, const CPICT_INFO* sheared, int slant, std::int32_t oldLeft, std::int32_t oldTop);

// The weighted mean first distance of the old and of the new reading of a
// line and the number of boxes counted for each.
struct ObliqueMeans {
  std::int32_t oldMean = 0;
  std::int32_t oldCount = 0;
  std::int32_t newMean = 0;
  std::int32_t newCount = 0;
};

// Weighted means of result lists: symbols (0x8140..0x81FF), and in the old
// reading of a mixed-Western field full-width Latin letters, weigh 1.2.
// The old reading leaves out inserted spaces; 5000 when nothing counts.
void obliqueOldMean(const Recg* chosen, bool mixedWestern, std::int32_t* mean, std::int32_t* count);
void obliqueNewMean(const Recg* chosen, std::int32_t* mean, std::int32_t* count);

// Whether the new reading of a line sheared by `slant` degrees replaces the
// old one: never when its mean is above the old; otherwise when the old
// mean is 1200 or more, either reading has 10 boxes or more, or the new
// mean beats the old by a margin that grows with the slant.
bool obliqueReadingAccepted(const ObliqueMeans& means, int slant);

// The oblique pass of a recognised horizontal field: every line slanted by
// more than 3 degrees is sheared upright, laid out and read again, and its
// new reading takes the old line's place when it is accepted (the page's
// layout main lays the line out, its recognisers read it). `option` is
// the recogniser's option word. 1 done; kNoMemory when the layout of a line ran
// out of memory; a failing result of the spacing, line-feed, ruby or
// unshear steps of an accepted line.
int recognizeObliqueLines(const PageContext& page, CPICT_INFO* image, Fld* field, std::uint32_t option);
