#pragma once
// Blots of a few pixels on a 1-bit page of speckled paper: specks of black
// beside print and pinholes of white inside its strokes. Grey paper noise
// thresholded leaves both, and those within a character's reach are read
// as part of it: a speck beside a kana as its voicing mark, a stroke with a
// hole as two. Print has no marks as small at the sizes the engine reads.
// Specks far from all ink are speckled_paper.h's to clear.

#include "platform/imageio/cpict_info.h"

namespace quvel::readpage {

// Largest speck or pinhole cleared (pixels, at 300 dpi): paper noise
// leaves dots of one to five pixels, while a full stop of 10.5 point print
// covers some thirty. Above five, pieces of thin print broken by the noise
// go too and thin print reads worse on training-face pages.
inline constexpr int kBlotPixels300 = 5;
// Gap (pixels, at 300 dpi) to ink on both sides of a speck, along a row,
// down a column or along a diagonal, within which the speck is kept: a
// piece of a stroke that the noise cut on either side of it rather than a
// speck beside one. Without the diagonals, the pieces of slanting
// hairlines and thin curves of light print (a full stop's ring among them)
// went, and their characters read broken.
inline constexpr int kBlotBridgedGap300 = 3;
// Groups of a row's whole byte (eight pixels) are never blots.
inline constexpr int kMaxBlotPixels = 7;

struct BlotSizes {
  int pixels = 0;  // largest blot, 0 for none
  int gap = 0;     // kBlotBridgedGap300 at the page's resolution
};

// kBlotPixels300 and kBlotBridgedGap300 at `dpi`: pixels by area, the gap
// by length, rounded, the pixels at most kMaxBlotPixels and at least one.
// {0, 0} for a resolution that is not positive.
BlotSizes blotSizesAt(int dpi);

// Which blots clearSmallBlots takes. Swollen print keeps its pinholes:
// there they are the gaps between strokes that the ink nearly closed, and
// filling them made heavy print of training faces read worse.
enum class Blots { Specks, SpecksAndPinholes };

// Clears every group of black pixels (joined across sides and corners) of
// at most `sizes.pixels` pixels unless ink lies within `sizes.gap` pixels
// of it on both sides along a row, down a column or along a diagonal; with
// Blots::SpecksAndPinholes, then fills every group of white pixels (joined
// across sides) of at most `sizes.pixels` pixels that does not reach the
// page's edge. Each group is judged on the picture as it was before any
// was changed. Returns the pixels changed; a picture that is not 1-bit,
// sizes.pixels outside 1..kMaxBlotPixels, or no room for the work leaves
// the picture as it is (0).
long clearSmallBlots(CPICT_INFO& picture, const BlotSizes& sizes, Blots which);

// A page whose specks of a box of kCrowdSpeckLeast to kCrowdSpeckMost
// pixels (width plus height) number more than kCrowdedSpecks loses every
// component that small and smaller to the layout's extraction, wherever it
// lies. Clearing part of them there takes the count under and leaves the
// rest to be read as text, so such a page is not cleared. The largest such
// box (four by five) holds kCrowdSpeckPixels.
inline constexpr int kCrowdSpeckLeast = 5;
inline constexpr int kCrowdSpeckMost = 9;
inline constexpr long kCrowdedSpecks = 5000;
inline constexpr int kCrowdSpeckPixels = 20;

// Whether `picture` (1-bit) holds more than kCrowdedSpecks black groups
// (joined across sides and corners) of a box of kCrowdSpeckLeast to
// kCrowdSpeckMost pixels. False for any other picture or no room for the
// work.
bool crowdedWithSpecks(CPICT_INFO& picture);

}  // namespace quvel::readpage
