#pragma once
// Specks read as punctuation between two letters of a horizontal line.
// A full-width mark (、。，．・) takes a cell of its own, so the letters
// around a real one stand about two pitches apart; a speck of a noisy page
// that fell between two letters of one word sits in their gap, and the
// letters keep their single pitch.
//   - speckMarkBetween: whether a mark box between two letters is such a speck.
//   - dropSpeckMarks: removes those boxes from a chosen list.
// A speck over a long vowel mark makes it read as ニ:
//   - speckOverBar: whether a box read ニ is such a bar.
// A speck may also be far smaller than any printed mark, wherever it falls:
//   - tinySpeckMark: whether a mark box in Japanese text is that small.
//   - dropTinySpeckMarks: removes those boxes from a chosen list.
// A speck that small read as a kanji or † (shapes that fill a cell when
// printed) is no letter either:
//   - tinySpeckLetter: whether a letter box in Japanese text is a speck.
//   - dropTinySpeckLetters: removes those boxes from a chosen list.
// The passes above judge boxes between two others; a line's first and last
// box (a speck at a table cell's edge, say) has a neighbour on one side only:
//   - edgeSpeckMark: whether a mark box at a line's end is a speck.
//   - dropEdgeSpeckMarks: removes such boxes from a chosen list's ends.
// A line of one box (a speck alone in a table cell) has no neighbour at all
// and its standard size is the box's own; the field's character size judges it:
//   - loneSpeck: whether a line's only box is a speck.
//   - dropLoneSpeck: removes that box.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Whether a box reading `mark`, `width` pixels wide, between a box reading
// `prev` and one reading `next` whose centres stand `centres` pixels apart,
// in a line of character pitch `pitch`, is a speck and no mark: `mark` one
// of 、。，．・, both neighbours Japanese letters, their centres at most
// 1.35 pitches apart (no room for a cell) and the mark at most half a pitch
// wide. False for a pitch of 0.
bool speckMarkBetween(std::uint16_t mark, int width, int centres, int pitch, std::uint16_t prev, std::uint16_t next);

// Unlinks and frees every box of the horizontal chosen list (sentinel
// `head`) that speckMarkBetween takes for a speck, when the line's letters
// stand in their cells (readInCells at letterPitch). Returns the number of
// boxes removed.
int dropSpeckMarks(Recg* head);

// Whether the box, read ニ after a katakana or ー `prev`, is ー with a
// speck over it: its lowest run of inked rows spans at least four fifths of
// its width, blank rows stand above it, and the ink over them fills at most
// a quarter of its columns (specks, where ニ's upper stroke fills over
// half). False without the page.
bool speckOverBar(const CPICT_INFO* image, const Recg* box, std::uint16_t prev);

// Whether a box reading `mark`, `longSide` pixels on its longer side,
// between a box reading `prev` and one reading `next`, in a line of
// standard size `standard` (the lesser of its standard width and height),
// is a speck: `mark` a sign of the first row (、。，．・ the quotes and
// accents; the dashes are left to the bar passes, which join their
// pieces), each neighbour a Japanese letter, ー, 、 or 。, and the longer
// side at most 0.13 of the standard size (printed signs are 0.15 of it or
// more, even in light print). A light print's middle dot may come near that
// size, so ・ is a speck only beside 、 or 。. False for a standard size of 0.
bool tinySpeckMark(std::uint16_t mark, int longSide, int standard, std::uint16_t prev, std::uint16_t next);

// Unlinks and frees every box of the chosen list (sentinel `head`) of
// `line`, in either writing direction, that tinySpeckMark takes for a
// speck. Returns the number of boxes removed.
int dropTinySpeckMarks(const TextLine* line, Recg* head);

// Whether a box reading `letter`, `longSide` by `shortSide` pixels, between
// a box reading `prev` and one reading `next`, in a line of standard size
// `standard`, is a speck: `letter` a kanji other than 一, or †, each
// neighbour a Japanese letter, ー, 、 or 。, and the longer side at most a
// fifth of the standard size, or 0.15 of it for a bar (the shorter side at
// most a third of the longer: a bar near a fifth may be a piece of a dash,
// which the bar passes join). A printed kanji or † spans most of its cell
// even in the smallest print. False for a standard size of 0.
bool tinySpeckLetter(std::uint16_t letter, int longSide, int shortSide, int standard, std::uint16_t prev,
                     std::uint16_t next);

// Unlinks and frees every box of the chosen list (sentinel `head`) of
// `line`, in either writing direction, that tinySpeckLetter takes for a
// speck. Returns the number of boxes removed.
int dropTinySpeckLetters(const TextLine* line, Recg* head);

// Whether a box reading `mark`, `longSide` pixels on its longer side, at
// one end of a line of standard size `standard`, `gap` pixels from the
// line's next box inward, which reads `neighbour`, is a speck: `mark` a
// sign of the first row other than the dashes, and either at most a fifth
// of the standard size and a standard size and a half or more away from
// the text (no printed sign stands that far off) or as small as
// tinySpeckMark takes for a speck beside Japanese text, that last not for
// 。 or ・. False for a standard size of 0.
bool edgeSpeckMark(std::uint16_t mark, int longSide, int gap, int standard, std::uint16_t neighbour);

// Unlinks and frees the first and the last box of the chosen list (sentinel
// `head`) of `line` when edgeSpeckMark takes it for a speck, along the line
// (`vertical` for a column) and while two boxes or more stay. Returns the
// number of boxes removed.
int dropEdgeSpeckMarks(const TextLine* line, Recg* head, bool vertical);

// Whether a line's only box, reading `code` and `longSide` pixels on its
// longer side, in a field of character size `fieldStandard` (the smaller of
// its character width and height), is a speck: under a fifth of that size
// (the smallest lone 。) and no dash nor ・ (a short rule or a bullet may
// stand alone). False for a size of 0.
bool loneSpeck(std::uint16_t code, int longSide, int fieldStandard);

// Unlinks and frees the only box of the chosen list (sentinel `head`) of a
// line of `field` when loneSpeck takes it for a speck, leaving the list
// empty. Returns the number of boxes removed.
int dropLoneSpeck(const Fld* field, Recg* head);

}  // namespace quvel::kestrun
