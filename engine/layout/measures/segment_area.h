#pragma once
// What the segmentation steps ask of the area being segmented and of its
// measured sizes: the area switches read from the working attributes, and
// the pitches and lengths derived from the layout state's statistics.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// The switches of an area that the segmentation steps test.
struct SegmentArea {
  bool automatic;     // area code 255: the layout found the area itself
  bool european;      // European flag 1, or 0 with language 1 (English)
  bool keepAll;       // attribute byte 1 is 2: pictures and tables are not looked for
  bool singleColumn;  // byte 24: one field for the whole area
  bool findColumns;   // byte 21: x-separator switch
  bool findRows;      // byte 20: y-separator switch
  std::uint8_t code;  // area code
  std::int16_t textColumns;   // first column-count setting (bytes 38-39)
  std::int16_t tableColumns;  // second column-count setting (bytes 40-41)
};

// The switches of `attrs`.
SegmentArea segmentAreaOf(const AreaAttributes& attrs);

// The switches of the state's working attributes.
inline SegmentArea segmentAreaOf(const LayoutState& state) { return segmentAreaOf(state.attrs); }

// Character pitch (charWidth + hGap) and line pitch (charHeight + vGap) in
// pixels. A degenerate region can leave them at 0 or below; where a step
// divides by one, it uses the ...Divisor form, which counts such a value as 1.
inline std::int32_t charPitchOf(const LayoutState& s) { return s.charWidth + s.hGap; }
inline std::int32_t linePitchOf(const LayoutState& s) { return s.charHeight + s.vGap; }
inline std::int32_t asDivisor(std::int32_t v) { return v < 1 ? 1 : v; }

// Pixels per millimetre of the state's page (u = dpi x 4 / 100, real); 0
// without a page image.
double segmentUnitOf(const LayoutState& state);
