#pragma once
// Letter boxes of Tesseract's line reader, each kept to its own letter
// (separateLetterSpans). Where letters run together (heavy print, swollen
// strokes) the reader now and then gives a letter the box of the whole run
// of touching ink, so that it covers its neighbours: such a box is cut back
// to the neighbours' edges and fitted to the ink left inside it.

#include <span>
#include <vector>

#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/tess_reader.h"

namespace quvel::ferrisk {

// A letter's box in picture coordinates, right and bottom exclusive.
struct LetterSpan {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The boxes of the letters of `words`, in reading order (along the
// picture's x axis). A box that reaches over more than half of the box
// before it (or after it), where that neighbour does not itself reach over
// the box's far end, starts at that neighbour's right edge (ends at its
// left edge); its top and bottom then close in on the ink between its new
// ends. A box that would be left empty keeps its own extent.
std::vector<LetterSpan> separateLetterSpans(std::span<const ReadWord> words, const BoxPicture& picture);

}  // namespace quvel::ferrisk
