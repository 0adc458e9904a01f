#pragma once
// The ideographic full stop at the end of a horizontal line of light print
// whose thin ring broke into specks too small to make a box of their own:
// the line ends on a kana and the specks lie in the stop's place after it;
// or a ring that left only a speck or two after the closing sentence of a
// paragraph, whose last line ends well short of its column. A line with no
// ink at all after it gets a stop only on a page of light print, where it
// ends short with another line of its field after it, or in a field whose
// other lines already lost stops without a trace (blurred print); elsewhere
// nothing shows that one was printed.
//   - lineEndStopInk: whether the ink after a line's last box is such a ring.
//   - sentenceEndKana: whether a line's last kana close a sentence of prose.
//   - stopRemnantInk: whether ink after a line's last box is no more than
//     what a stop could leave.
//   - paragraphEndStopGone: whether a line with such ink after it ends a
//     paragraph on such a sentence.
//   - lineStopGone: whether a line with no ink after it that another line
//     of its field follows ends on such a sentence short of its column:
//     the stop's cell, empty.
//   - inklessStops: the stops over no ink a field's lines hold so far;
//     pageInklessStops: those of the page's fields read so far.
//   - restoreLineEndStop: puts 。 after the last box of such a line.
//   - restoreColumnEndStop: the same under the last box of a vertical
//     paragraph's last line, over such specks only.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Whether `ink`, the bounding box of `pixels` inked pixels found right of a
// line's last box (right edge `lastX2`) within one pitch, is what is left of
// a broken 。: at least four pixels; starting within half of `pitch` after
// the box and ending within it; its longer side 0.2..0.45 of the line's
// standard size (the smaller of its standard width and height) and its
// shorter side at least 0.6 of the longer (a ring, not a stroke or a dash);
// its top in the line's lower half and its foot at most two pixels below
// the line's foot.
bool lineEndStopInk(const TextLine* line, const Rect& ink, int pixels, int lastX2, int pitch);

// Whether the chosen list (sentinel `head`) ends on kana that close a
// sentence: です, ます, ません, しょう, ください, ました, である; also てす
// and しよう, as light print reads です and しょう before its voicing marks
// and small kana are settled.
bool sentenceEndKana(const Recg* head);

// Whether the boxes of the chosen list (sentinel `head`) up to and with
// `last` end on such kana.
bool sentenceEndsAt(const Recg* head, const Recg* last);

// Whether `ink` found right of a line's last box (right edge `lastX2`)
// within one pitch could be what a stop left: its longer side at most 0.45
// of the line's standard size, starting within half of `pitch` after the
// box, its top in the line's lower half and its foot at most two pixels
// below the line's foot.
bool stopRemnantInk(const TextLine* line, const Rect& ink, int lastX2, int pitch);

// Whether the horizontal chosen list (sentinel `head`) of `line`, a line of
// the ordinary text field `field` (not a table cell), ends on
// sentenceEndKana at least two pitches short of the right end of the
// field's other lines: the last line of a paragraph, which prose closes
// with 。.
bool paragraphEndStopGone(const Fld* field, const TextLine* line, const Recg* head, int pitch);

// Whether the horizontal chosen list (sentinel `head`) of `line`, a line of
// the ordinary text field `field` that another line of the field follows,
// ends on sentenceEndKana at least 1.1 pitches short of the right end of
// the field's other lines: the cell of a 。 that light print lost without
// a trace, inside a paragraph or at its end (where the stop did not fit,
// it opens the next line and this line ends full).
bool lineStopGone(const Fld* field, const TextLine* line, const Recg* head, int pitch);

// The same whether or not another line of the field follows.
bool closesShort(const Fld* field, const TextLine* line, const Recg* head, int pitch);

// The boxes reading 。 over no ink in the chosen lists of the lines of
// `field` read so far: stops put back into the empty cells a lost ring
// left (restoreLostStops and the line-end rules below).
int inklessStops(const CPICT_INFO* image, const Fld* field);

// The same over `field` and the fields linked with it: the page's fields
// (or a table's cells), of which only those read so far hold chosen lists.
int pageInklessStops(const CPICT_INFO* image, const Fld* field);

// When the horizontal chosen list (sentinel `head`) of `line` ends on a kana
// and the ink right of its last box within one pitch (letterPitch, or the
// standard width and a quarter for a line too short for one) passes
// lineEndStopInk, appends a box reading 。 over that ink; when that ink is
// only stopRemnantInk and paragraphEndStopGone holds, appends one in the
// stop's place (three tenths of the pitch, on the line's foot, an eighth
// of a pitch after the box); when no ink follows at all and the line
// closesShort, likewise when the page's stops may leave no ink
// (`lightPrint`: light print, its strokes broken under a light threshold,
// or a page received with its rows in pairs) and another line of the field
// follows, or when the page's fields read so far hold an inklessStop
// (blurred print that lost its thin rings, last line or not). Returns 1
// when a stop was put back, 0 when not, -1 when a box cannot be allocated.
int restoreLineEndStop(const CPICT_INFO* image, const Fld* field, const TextLine* line, Recg* head,
                       bool lightPrint);

// The same for the vertical chosen list of `line`: when it ends on
// sentenceEndKana two pitches or more above the foot of the field's other
// lines and the pitch below its last box holds only specks smaller than a
// stop, in the line's right half, appends a box reading 。 at the top
// right of the cell below the box; where no ink follows, likewise only on
// a page whose stops may leave no ink (`lightPrint`: light print, or a page
// received with its rows in pairs) when the line ends 1.1 pitches or more
// above that foot and another line of the field follows, or on any page
// whose fields read so far show an inklessStop.
int restoreColumnEndStop(const CPICT_INFO* image, const Fld* field, const TextLine* line, Recg* head,
                         bool lightPrint);

}  // namespace quvel::kestrun
