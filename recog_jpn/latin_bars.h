#pragma once
// Upright strokes beside Latin letters of a horizontal line that a reader
// took for a bar sign. A thin l (or I) of degraded print gives the Japanese
// classifier too little to measure and comes back as † ｜ │ ┃ at a distance
// that looks sure, so the English run search passes it by: a box read so
// next to a Latin letter whose ink is one unbroken stroke standing on the
// base line of its neighbours, as tall as an ascender, becomes l (I after a
// capital and before no small letter); a stroke as tall as a small letter
// with a dot apart over it (the box left the dot out) becomes i.

#include "records/records.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/latin_ink.h"

namespace quvel::kestrun {

// A code the readers give a thin upright stroke: † ｜ and the box-drawing
// lines and corners (│ ┃ ┴ ╂ ┌ ...).
bool isUprightBarSign(std::uint16_t code);

// Reads the bar signs of the chosen list `head` of a horizontal line as
// letters where the ink shows a letter's stroke: from the base line
// (baseLineAt, within 0.15 small-letter heights) up at least 1.25 and at
// most 1.7 small-letter heights, no wider than 0.45 of one, beside a Latin
// letter (bars in a row are taken left to right, so "ll" read as two bars
// goes too), or i where the stroke is 0.7 to 1.2 small-letter heights tall
// with a dot apart over it. `h` are the line's heights (latinHeights); nothing is done
// without a small-letter or capital height. Returns the count of boxes
// changed.
int readBarsAsLettersH(const BitPicture& page, const TextLine* line, Recg* head, const LatinHeights& h);

}  // namespace quvel::kestrun
