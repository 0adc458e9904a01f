#pragma once
// Lines broken into pieces: when the print of a line lost its thin strokes
// (under-sampled fax pages), the recogniser cuts each character into
// strokes and specks that read cheaply as punctuation. Runs of pieces that
// together make a box of about the character size are joined into one box
// when the joined box reads well enough. One walk serves both directions:
// a horizontal line loses its horizontal strokes between pieces side by
// side along x, a vertical line loses them between pieces stacked along y.

#include "engine/core/line_axis.h"
#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Whether the horizontal line holds more than 1.9 boxes per character size
// along its length, the character size being the line's height (a
// horizontal line of full-width characters holds about one box per height
// when the print is whole, up to about 1.6 with the left and right parts of
// split kana and kanji); or more than 1.5 boxes per height when fewer than
// 15 % of its boxes are as wide as 60 % of the height and its boxes read
// above 750 on average (as isBrokenLineV). Pieces of characters whose
// horizontal strokes are lost are mostly narrower than that, where whole
// print keeps most boxes at least that wide; a line of narrow Latin letters
// and digits of whole print reads well.
//
// On a page of doubled rows (RowSampling::Doubled) the share of wide boxes
// is not asked: the set-up widened every stroke of such a page sideways,
// and the dense strokes of kanji run together into wide blobs that break
// apart from their neighbours at the lost thin strokes, so a broken line
// of it holds many wide boxes too. Its line is broken with more than 1.5
// boxes per height reading above 750 on average, or with more than 1.75
// boxes per height however they read: the specks and bars left of its lost
// strokes read cheaply as punctuation, and whole print holds up to about
// 1.6.
bool isBrokenLineH(const TextLine& line, RowSampling rows = RowSampling::Full);

// Whether the horizontal line's standard width (stdWidth) is narrower than
// 60 % of its height, the least width of a character-sized box: on a broken
// line (isBrokenLineH) the width was then measured on a piece of a
// character, which the pieces' joins make whole.
bool isMeasuredOnPieceH(const TextLine& line);

// Whether the vertical line's boxes read above 750 on average (the mean of
// the first distances of the boxes with candidates). A vertical line cut
// top/bottom holds hardly more boxes than a whole one, as only the glyphs
// whose horizontal strokes hold their parts together fall apart; but its
// print reads poorly throughout, where lines of intact print read below
// about 730 on average.
bool isBrokenLineV(const TextLine& line);

// On a broken horizontal line (isBrokenLineH), walks the plain boxes from
// the left: of the runs starting at a box that span from 50 % to 110 % of
// the line's height (half-width letters and digits and the narrow and
// small kana are about half as wide as high), the one whose join reads
// best is grouped (kind 60, the pieces as its ring) when that reading is
// below `threshold` (the pipeline gives its loose bound, 1.5 x
// goodDistance: a whole character of broken print reads worse than one of
// intact print); the walk goes on after the group, or after the box when no
// run qualifies. After the walk, a plain box narrower than half the height
// beside a group joins that group when the two read below `threshold` and
// better than the group alone (the end pieces of a character the walk left
// out). Other lines are left alone; `rows` as isBrokenLineH. A line that is
// broken only by the rules of a page of doubled rows holds whole characters
// among its pieces: its joins must read below its goodDistance as well as
// below `threshold`. Returns 1, or at once a recogniser failure or
// kNoMemory (groups made before stay).
int joinBrokenPieces(const RecognitionPort& recognition, TextLine* line, int threshold, const CPICT_INFO* image,
                     RowSampling rows = RowSampling::Full);

// The vertical twin: on a broken vertical line (isBrokenLineV) the walk
// goes from the top, the runs span from 50 % to 110 % of the line's
// standard character width (stdWidth; the line's width when unset: specks
// beside a column widen the line, not its characters) and the joins are
// read standing (direction 2). On a page of doubled rows
// (RowSampling::Doubled) every vertical line is walked: the sideways
// widening of such a page closes gaps across a column, not those between
// pieces stacked along it, and glyphs whose thin horizontal strokes fell
// between the sampled rows come apart top from bottom (う, ジ, こ) on lines
// that still read well on average. A line that reads poorly joins below
// `threshold`; any other only below its goodDistance, as whole characters
// stand among its pieces, except on a page of doubled rows a run of pieces
// with at most one sampled row (two pixel rows) blank between each and the
// next, which joins below `threshold`: the gaps between characters are
// wider, and a thin slanting or curved stroke sampled on every other row
// falls apart where its runs of adjacent sampled rows no longer overlap.
// After the walk, on such a page, a sliver (a plain box or an unjoined
// mark, kind 5, at most 17 % of the character size long: one or two
// sampled rows) joins the box or group it touches that way before or after
// it when the join spans at most 110 % of the character size and reads
// below `threshold`, the better-reading join of the two. Then, on such a
// page, between two boxes at least 75 % of the character size long that
// start a whole number of the line's pitches apart (linePitch; two to ten,
// within a fifth of a pitch) the characters stand in the cells of the
// pitch: two or more plain boxes, unjoined marks or groups the joins
// before made (kind 60) whose centres fall in one cell join when they span
// at most 110 % of the character size and read below `threshold`: the
// earlier joins take the pieces that touch or fit a character's size from
// the column's start, and part of a character may be left beside them.
// A glyph of strokes stacked along the line (こ, と, i, :) falls apart
// there at a gap as wide as those between characters.
// Results as joinBrokenPieces.
int vJoinBrokenPieces(const RecognitionPort& recognition, TextLine* line, int threshold, const CPICT_INFO* image,
                      RowSampling rows = RowSampling::Full);

// The line's character pitch along `axis`: the median start-to-start step
// of neighbouring boxes at least 75 % of `size` long whose starts lie at
// most 160 % of `size` apart (characters in neighbouring cells); 0 when
// fewer than four such steps are found.
int linePitch(const TextLine& line, const LineAxis& axis, int size);
