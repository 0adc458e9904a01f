#pragma once
// Character-size statistics of one recognised line: the standard character
// width and height, gap and pitch, whether the width came from a recognised
// kanji, and the distance under which a recognition counts as good. Every
// later stage of the line reads them from the TextLine (stdWidth, stdHeight,
// kanjiSized, stdGap, stdPitch, goodDistance).
//
// The sizes are taken from "stable" boxes: boxes whose first distance is at
// most a ceiling and whose candidates are all codes that tell the line's
// character size (isStableSizeChar of the common recogniser library).
// Where nothing can be measured the line's own height (its width, in
// vertical writing) stands in. LineSizes holds the statistics apart from
// a line, to keep and put back.

#include <cstdint>

#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Constants of the measures, on the recogniser's distance scale.
inline constexpr int kGoodDistanceFloor = 1100;   // first goodDistance, and its floor
inline constexpr int kGoodDistanceFactor = 170;   // percent of the reference distance
inline constexpr int kStableCandidateCut = 2000;  // candidates past one above this are not examined

// Whether the box is stable at `ceiling`: its first distance is at most the
// ceiling and every candidate examined is of stable size. Candidates are
// examined from the first up to the count, stopping before the first one
// after the first whose distance exceeds 2000. A box without candidates is
// not stable.
bool isStableBox(const Recg& box, int ceiling);

// A line's statistics apart from the line: what a caller keeps to put back
// on a line later, or gives a line it builds. Sizes are in page pixels.
struct LineSizes {
  std::int16_t stdWidth = 0;      // standard character width
  std::int16_t stdHeight = 0;     // standard character height
  std::int16_t stdGap = 0;        // gap between characters along the line
  std::int16_t stdPitch = 0;      // one character and its gap
  std::int16_t goodDistance = 0;  // recogniser's distance under which a reading is good
  std::int16_t kanjiSized = 0;    // 1 when the width came from a recognised kanji
};

// The line's statistics.
LineSizes lineSizesOf(const TextLine& line);

// Gives the line the statistics; its rectangle and boxes stay.
void setLineSizes(TextLine* line, const LineSizes& sizes);

// Measures a horizontal line whose work list holds recognised boxes.
// `attributes` is the field's attribute block (area code 255, an automatic
// area, gives short lines the line's height) or null; `image` gives the
// working resolution or is null. Returns 1.
int measureLineH(TextLine* line, const AreaAttributes* attributes, const CPICT_INFO* image);

// The vertical twin: along the line is y, across it x.
int measureLineV(TextLine* line, const AreaAttributes* attributes, const CPICT_INFO* image);
