#pragma once
// Noise decisions on the lines of the blocks, and the ruby marks: lines of
// dots and specks, thin picture slivers, lines of nothing but tiny marks,
// single characters that no recogniser reads, and small lines standing
// over a taller line.
//
// A line's second flag byte (aux2) is its ruby mark. Sizes: h =
// charHeight, p = charWidth + hGap, H = lineHeight, S = lineGap, u = 1 mm;
// thresholds tinySize, speckSize and lineSplitPercent. Each returns 1, or
// -111 when memory runs out (also from the region classifier); blocks
// left without lines go at the end of each step (fitBlocks).

#include <cstdint>

#include "engine/layout/measures/layout_state.h"

// Ruby marks of a line (aux2).
enum : std::uint8_t {
  kRubyNone = 0,
  kRubyAlone = 1,      // a small line with no taller line under it
  kRubyAboveBase = 2,  // a ruby line above its base line
};

// Non-automatic areas: a line not taller than 2h goes when it holds more
// than 6 x max(1, width / p) characters no larger than tinySize either way,
// or when it is not taller than speckSize and narrower than twice that.
// Returns 1.
int deleteDotLines(LayoutState& state);

// Non-European areas: a line narrower or lower than 0.3 mm goes when the
// classifier calls it a picture.
[[nodiscard]] int deleteThinPictureLines(LayoutState& state);

// A line none of whose characters is taller than 0.7 mm goes. Returns 1.
int deleteLowLines(LayoutState& state);

// In every block whose aux byte is 0, a line lower than H x
// lineSplitPercent / 100 with characters, holding at most 40 of them or
// covered by them to at most 35 %, is a small line. It gets mark 2 when a
// later line of the block overlapping it across, starting less than H / 2
// under it and more than 1.6 times taller, comes before one starting more
// than S under it; otherwise mark 1. Outside automatic areas a small line
// that would get mark 2 is removed instead when the area's ruby-removal
// switch (removeSmallLines) is 1. Returns 1.
int markRubyLines(LayoutState& state);

// Non-automatic areas that are not keep-all: every line of one character
// about as wide as tall is recognised on its own; a first distance above
// 1700 removes it, and a line that stays but meets a picture component
// (kind 101) is removed when its characters cover less than 35 % of it and
// the classifier calls it a picture. A recogniser that cannot be set up or
// does not answer ends the pass with 1; the recogniser's grade, character
// kinds and zoom stay as set here.
[[nodiscard]] int deleteNoiseOutlineByRecog(LayoutState& state);
