#pragma once
// Typeface class and weight of recognised characters from their strokes.
//
// Mincho faces draw thin horizontal bars and thick vertical stems; Gothic
// faces draw both alike, and at the same weight more heavily. At print
// sizes a single character shows little of either, so the line decides:
// its median stem-to-bar contrast and its median stroke width against its
// median character size are compared with four kinds of print (Mincho and
// Gothic, regular and bold), and the nearest kind gives the line's class
// and weight. A character then keeps the line's class unless its own
// contrast is far beyond anything Gothic print shows (it is Mincho then),
// and the line's weight unless its own stroke width is far above or below
// the line's median.
//
// Results go into the recognised boxes: byte 107 (fontClass) the class of
// the character, byte 108 (fontValueB) the class of its field, byte 109
// (fontValueA) the class of its line, and work byte 106 the weight.

#include <cstddef>
#include <cstdint>

#include "engine/records/records.h"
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
};

QUVEL_EXPORT CharEvidence charEvidence(const StrokeMeasure& m, const Rect& box);

// The class and weight of a line's print.
struct LineFont {
  std::uint8_t typeface = kTypefaceMincho;
  bool bold = false;
};

// The nearest kind of print to a line's median contrast (contrastKnown
// false: none of its characters shows one) and median stroke width over
// median character size.
QUVEL_EXPORT LineFont nearestLineFont(bool contrastKnown, double contrast, double widthShare);

// Classifies every recognised box (the chosen list of each line) of the
// fields of `fields` (a list sentinel; null is an empty list) on `image`.
// Picture fields are skipped; an automatic table is classified cell by
// cell, each cell as a field of its own.
QUVEL_EXPORT void classifyFieldList(const CPICT_INFO& image, Fld* fields);

}  // namespace quvel::ostrel
