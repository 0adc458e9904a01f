#pragma once
// Typeface class and weight of recognised characters from their strokes.
//
// Mincho faces draw thin horizontal bars and thick vertical stems; Gothic
// faces draw both alike, whatever their weight. At print sizes a single
// character shows little of either, so the line decides: the mean
// thickness of all stems of its characters against that of all their bars
// gives the line's class. A character keeps its line's class unless its own
// contrast is far beyond anything Gothic print shows (it is Mincho then);
// a line without enough bars and stems takes its field's class, the class
// of most characters of the field. The weight follows from the median
// stroke width against the median character size of the line, with a bold
// level per class (regular and bold Gothic are heavier than Mincho); a character
// far heavier or far lighter than its line's median stands apart from it.
//
// Results go into the recognised boxes: byte 107 (fontClass) the class of
// the character, byte 108 (fontValueB) the class of its field, byte 109
// (fontValueA) the class of its line, and work byte 106 the weight.

#include <cstddef>
#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"
#include "platform/ostrel/stroke_measure.h"

namespace quvel::ostrel {

// Classes: the typeface classes of the text cells, less one.
enum : std::uint8_t {
  kTypefaceMincho = 0,
  kTypefaceGothic = 1,
};

// The box's weight lies in Recg::work[kWeightWorkIndex] (byte 106).
inline constexpr std::size_t kWeightWorkIndex = 16;
enum : std::uint8_t {
  kWeightRegular = 0,
  kWeightBold = 1,
};

// What one box shows of its face.
struct CharEvidence {
  bool inked = false;           // the box holds ink
  bool typefaceShown = false;   // enough bars and stems to compare
  double contrast = 0;          // stem thickness / bar thickness
  double width = 0;             // mean stroke width, pixels
  double size = 0;              // the box's longer side, pixels
  StrokeMeasure strokes;
};

QUVEL_EXPORT CharEvidence charEvidence(const StrokeMeasure& m, const Rect& box);

// Classifies every recognised box (the chosen list of each line) of the
// fields of `fields` (a list sentinel; null is an empty list) on `image`.
// Picture fields are skipped; an automatic table is classified cell by
// cell, each cell as a field of its own.
QUVEL_EXPORT void classifyFieldList(const CPICT_INFO& image, Fld* fields);

}  // namespace quvel::ostrel
