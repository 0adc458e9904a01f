#pragma once
// The ideographic full stop lost altogether in light print: 。's thin ring
// may vanish from a pale page and leave only the empty cell it stood in
// between two letters of a horizontal line.
//   - letterPitch: a line's character pitch, from its Japanese letters.
//   - readInCells: whether a line was read letter by letter at that pitch.
//   - lostStopCell: whether the room between two boxes is such an empty cell.
//   - restoreLostStops: puts 。 back into those cells of a chosen list.
//   - allocStopBox: a new box reading 。 alone.
//   - cellBar: the flat stroke a seemingly empty cell may hold.
//   - shatteredRing / restoreShatteredStops: the same cell of a vertical
//     line, where 。's ring broke into specks too small to be kept as boxes
//     or vanished.
//   - readStopRemnants: a speck left of the ring after a closing sentence.
//   - mendRingPieces: the same cell where pieces of the broken ring were
//     kept as boxes and read as a comma or another arc.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// A new box over `rect` reading 。 alone at distance 0, linked nowhere;
// nullptr when it cannot be allocated.
Recg* allocStopBox(const Rect& rect);

// The character pitch of a horizontal chosen list (sentinel `head`) in
// pixels: the median distance between the centres of neighbouring boxes
// that both read Japanese letters, or 0 when fewer than four such pairs
// stand in the list.
int letterPitch(const Recg* head);

// Whether at least four fifths of the neighbouring Japanese letters of the
// chosen list (sentinel `head`) stand `pitch` apart, within a tenth: a line
// whose letters were read in their cells (light print or clean), not one a
// noisy page broke into pieces. False for a pitch of 0.
bool readInCells(const Recg* head, int pitch);

// Whether a box read `prev` and the next box read `next`, their centres
// `centres` pixels apart and `blank` pixels of white between them, leave
// the cell of a lost 。 in a line of character pitch `pitch`: both
// readings Japanese letters but not a dash (一 ー lose their ends in light
// print and leave room that is no cell), the centres about two pitches
// apart and the white at least half a pitch.
bool lostStopCell(int centres, int blank, int pitch, std::uint16_t prev, std::uint16_t next);

// The flat stroke in the columns x1..x2 of `line` on `image`: the longest
// run of ink along a row of the middle half of the line's height, drawn
// out to the rows above and below that continue it at its middle column.
// A ー or 一 too thin to be cut into a box leaves such a stroke in a cell
// that looks empty. An empty rectangle (x2 < x1) when the columns hold no
// run at least `minLength` long, or there is no image.
Rect cellBar(const CPICT_INFO* image, const TextLine* line, int x1, int x2, int minLength);

// Puts a box reading 。 into every cell of the horizontal chosen list
// (sentinel `head`) of `line` that lostStopCell takes for a lost stop,
// when the line was read in its cells (readInCells at letterPitch). The
// box sits at the bottom left of the empty cell, as 。 does. A cell that
// holds a flat stroke at least half a pitch long (cellBar) lost no stop
// but a bar: it gets a box over the stroke reading ー after a katakana,
// else 一. Between a kana a sentence ends with (す い ん う た) and a Latin
// letter, digit or opening bracket, at least half a pitch apart, a box
// reading 。 goes over the ink of the room between them when it is what a
// broken ring leaves (lineEndStopInk), or, after the kana that close a
// sentence (sentenceEndKana), a speck in the ring's place
// (stopRemnantInk); a room without ink narrower than nine tenths of a
// pitch is a word space. After the kana that close a sentence a room at
// least that wide whose stop's cell holds no ink, or only such a speck,
// gets 。 too, before any letter, sign or bracket and however wide the
// room (a justified line stretches the space after a stop); before an
// opening bracket, whose ink stands in the right half of its cell, the
// room must be a third of a pitch wider unless the page is light print. On a
// page of light print (`lightPrint`) a line whose letters broke out of
// their cells gets 。 in such a cell after a closing sentence
// (sentenceEndKana) all the same. Returns the number of boxes put in, or -1 when a box cannot be
// allocated (those put in so far stay).
int restoreLostStops(const CPICT_INFO* image, const TextLine* line, Recg* head, bool lightPrint);

// The specks of a shattered 。 in the cell of a vertical line whose first
// row is `top` and last `bottom`: the bounds of all ink of the line's
// columns in those rows, when it lies in the right half of the line and
// the cell's first half pitch (where 。 stands in vertical text), has
// between 0.15 and 0.5 of `pitch` for each side, is at most 1.7 times as
// long one way as the other, leaves its middle third blank and holds ink
// in the outer quarter of all four of its sides and in each of its
// quarters: a ring. An empty rectangle (x2 < x1) otherwise (loose specks
// of a speckled page, a blank cell, a letter's part, no image).
Rect shatteredRing(const CPICT_INFO* image, const TextLine* line, int top, int bottom, int pitch);

// What a fax left of the ring of 。 in the cell of a vertical line whose
// first row is `top` and last `bottom`: the bounds of all ink of the line's
// columns in those rows, when it is one speck of at least four pixels, its
// longer side at most a fifth of `pitch`, in the right half of the line
// and the cell's first half pitch. An empty rectangle otherwise.
Rect ringSpeck(const CPICT_INFO* image, const TextLine* line, int top, int bottom, int pitch);

// Puts a box reading 。 over every shattered ring (shatteredRing) in a
// cell of the vertical chosen list (sentinel `head`) of `line` that
// lostStopCell takes for a lost stop, measured down the line, when the
// line was read in its cells; the rows of a tenth of the pitch under the
// letter before the cell are left out (ends of its strokes). A cell whose
// ring is gone altogether, blank in all the line's columns, gets 。 at its
// top right when the letter before it is a hiragana after a Japanese
// letter (a sentence's end, not a Latin word's last letter read as a
// kana) and the letter after it is followed by a Japanese letter too (not
// a hyphen read as a letter before a Latin word). Before a Latin letter or
// digit, at least half a pitch after a kana a sentence ends with, only a
// shattered ring gets 。. After the line's last box, when it reads a Japanese letter other
// than a dash, the pitch below it is searched for a ring too (the stop
// that ends the line). Returns the number of boxes put in, or -1 when a
// box cannot be allocated (those put in so far stay).
int restoreShatteredStops(const CPICT_INFO* image, const TextLine* line, Recg* head);

// Reads 。 in every box of the chosen list (sentinel `head`) of `line` read
// as a stop's arc (stopArcCode: 、 ， ． ( ) ...) right after す い ん う
// or た (the kana sentences end with; the particles a comma follows are
// none of them), when the line was read in its cells and all ink of the
// cell after that kana, up to the next box that is no arc and within seven
// tenths of the pitch, is a ring holding the box: a piece of 。 that light
// print kept while the rest of its ring broke into specks. A real 、 fills
// its ring's middle and leaves two of its quarters blank. In a horizontal
// line (`vertical` false) the ring lies in the lower half of the line and
// starts in the cell's first half pitch; in a vertical one it is found as
// shatteredRing finds it, the rows of a tenth of the pitch under the kana
// left out. The box takes the ring's bounds and the other pieces inside
// the ring are freed. Without a ring, a box read 、 after す or ん (where a
// sentence ends and a comma all but never stands) whose longer side is
// under 0.15 of the line's standard size, too small for a comma, reads 。
// too: the one speck of the ring that was kept. Returns the number of
// boxes mended.
int mendRingPieces(const CPICT_INFO* image, const TextLine* line, Recg* head, bool vertical);

// Reads 。 in every box of the vertical chosen list (sentinel `head`) of
// `line` that is what a fax or light print left of a stop's ring after a
// closing sentence: a box read as neither a Japanese letter nor a comma,
// quote or bracket (a speck read ｜, ５, ”), its longer side under 0.45 of
// the line's standard size, in the line's right half, right after kana
// that close a sentence (sentenceEndsAt) and before a Japanese letter.
// For pages where stops may vanish only. Returns the number of boxes read.
int readStopRemnants(const TextLine* line, Recg* head);

}  // namespace quvel::kestrun
