#pragma once
// The ideographic full stop 。 in light print: its thin ring read as a
// round letter (Ｏ ｏ ０ 〇 ○ ◯), or broken at top and bottom into two arcs
// that were read as two marks side by side (、， ，， ．）...), or as one
// mark whose left arc went into the letter before it, or broken open by a
// noisy threshold into a hollow of arcs, or left with only its top and
// bottom arcs one above the other, and read as a comma or a period.

#include <cstdint>

struct CPICT_INFO;
struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Whether `code` is one a ring of 。's size may be read as.
bool roundLetterCode(std::uint16_t code);

// Whether `code` is one an arc of a broken 。 may be read as.
bool stopArcCode(std::uint16_t code);

// Whether a box read as a round letter is 。: about as wide as high,
// sized as 。 against the line's standard size, in the band of the stops,
// after a Japanese letter and not before a Latin letter or digit (`prev`
// and `next` are the neighbouring readings).
bool roundLetterIsStop(const TextLine* line, const Recg* box, std::uint16_t prev, std::uint16_t next);

// Whether a box read as a round letter is 。 standing alone: the only box
// of its line, not after a Latin letter or digit `prev` (the stop that
// closes a paragraph on a line of its own, or a table cell that holds only
// the stop of a sentence the cells cut apart). The line is measured on that
// box alone, so the field's character size takes the line's place: a ring
// about as wide as high whose longer side is 。's share of it.
bool loneRingIsStop(const Fld* field, const TextLine* line, const Recg* box, std::uint16_t prev);

// Joins the box and the one after it into 。 when both read as arcs, lie
// side by side with a gap of at most a sixth of the standard size, and
// together are sized and placed as roundLetterIsStop asks, up to twice as
// wide as high (the thin top and bottom of the ring are lost), after a
// Japanese letter `prev`. On a page whose rows came in pairs
// (recogSettings().doubledRows) two marks sharing rows may be the specks
// left of the ring's lowest rows: then the gap may reach three tenths of
// the standard size and the pair may be as flat as it is, measured by its
// width alone. Horizontal lines only (rcg__.direction 0). True
// when joined: the box then holds both rectangles and reads 。, the second
// box is unlinked and freed.
bool joinBrokenStop(const TextLine* line, Recg* head, Recg* box, std::uint16_t prev);

// Whether the box, read as an arc after a Japanese letter `prev` in a
// horizontal line, is the right arc of 。 whose left arc went into the
// letter's box: ink within the arc gap to its left with a blank column
// before it, about as high as the box and not running past its rows, the
// two together sized and placed as joinBrokenStop asks. Anywhere in the
// line (the letter's own strokes run past the arc's rows); before another
// box of the list `head` only with a blank column between the ink and the
// box (the ring's hollow).
bool rightArcIsStop(const CPICT_INFO* image, const TextLine* line, const Recg* head, const Recg* box,
                    std::uint16_t prev);

// Whether the box, read as a comma or a period after `prev` (no Latin
// letter or digit), is the ring of 。 broken open: its middle third blank
// and ink in the outer quarter of at least three of its four sides (a
// comma's or a period's stroke fills its middle), at most 1.7 times as
// long one way as the other, 0.2 to 0.5 of the line's standard size, in
// the band of the stops.
bool hollowRingIsStop(const CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t prev);

// Whether the box, read as a comma or a period after a Japanese letter
// `prev` in a horizontal line, is the ring of 。 whose sides the threshold
// lost, leaving its top and bottom arcs one above the other: two runs of
// inked rows, each at most half the box's height, with blank rows of at
// least a fifth of it between them, each run at least three quarters as
// wide as high (a comma's tail is an upright stroke) and the two sharing
// at least half of the narrower one's columns; the box at most as wide as
// high, 0.2 to 0.45 of the line's standard size high, in the band of the
// stops.
bool stackedArcsAreStop(const CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t prev);

// Whether the box is the ring of 。 broken open, with or without its
// sides (hollowRingIsStop or stackedArcsAreStop).
bool openRingIsStop(const CPICT_INFO* image, const TextLine* line, const Recg* box, std::uint16_t prev);

// Reads the box as 。 when it and the next are the arcs of a broken one
// (joinBrokenStop) or it is a right arc after a letter (rightArcIsStop).
// True when the box now reads 。.
bool mendBrokenStop(const CPICT_INFO* image, const TextLine* line, Recg* head, Recg* box, std::uint16_t prev);

}  // namespace quvel::kestrun
