#pragma once
// The underscore of Latin words. In horizontal lines a flat bar at the
// base line between two letters stands apart from the letters' boxes and
// is easily lost (too low and thin for the line, or read as a dash): where
// the gap beside a Latin letter, or a flat box between Latin letters, holds
// nothing but such a bar, the chosen list gets ＿ there. Vertical lines set
// Latin letters upright, one to a cell, and the underscore as a thin
// upright bar along the cell's left edge, often just outside the line's
// rectangle and lost with it: a gap beside a Latin letter that holds
// nothing but such a bar gets ＿ too.

#include <optional>

#include "records/records.h"
#include "platform/base/rect.h"
#include "recog_jpn/bit_picture.h"

namespace quvel::kestrun {

// The bar in columns x1..x2 of a line whose letters end on row `base` and
// whose small letters are `unit` pixels high: the columns' ink from row
// `top` down to well below the base line must be one flat bar (at most
// 0.35 unit high, at least half a unit wide and inked over 80 % of its
// width) that starts no higher than 0.15 unit above the base line.
// Its rectangle, or nothing.
std::optional<Rect> underscoreBar(const BitPicture& page, int x1, int x2, int top, int base, int unit);

// Puts ＿ into the chosen list `head` of a horizontal line wherever
// underscoreBar finds one: in a gap of at least 0.45 unit after or before a
// Latin letter (out to 1.3 units past the line's first and last box), on a
// flat box that is no Latin letter between two of them, or below the base
// line of a box between two of them read as a bottom corner of box drawing
// (┘ └ ┛ ┗: the bar joined to a stem) that is no square bracket. `unit` is the
// line's small-letter height (0: nothing is done). Returns the count of
// underscores put in; -111 when a box cannot be made.
int restoreUnderscoresH(const BitPicture& page, const TextLine* line, Recg* head, int unit);

// The upright bar in rows y1..y2 of a vertical line whose column runs from
// x1 to x2 (its width the em): the ink of those rows from a quarter em left
// of the column to its right edge must be one thin bar (at most 0.15 em or
// 2 pixels wide) of half an em to 1.2 em, inked over 70 % of its rows, that
// ends within the column's left fifth. Its rectangle, or nothing.
std::optional<Rect> uprightUnderscoreBar(const BitPicture& page, int y1, int y2, int x1, int x2);

// Puts ＿ into the chosen list `head` of a vertical line wherever
// uprightUnderscoreBar finds one in a gap of at least half an em between
// two boxes of which one at least is a Latin letter or digit. Returns the
// count of underscores put in; -111 when a box cannot be made.
int restoreUnderscoresV(const BitPicture& page, const TextLine* line, Recg* head);

}  // namespace quvel::kestrun
