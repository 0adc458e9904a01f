#pragma once
// Bars one pixel thick: a long vowel, minus or kanji one of light print at
// 200 dpi may be a single row of ink. Its box holds no shape the features
// can tell apart, so any class may come first at a distance next to 0 (a
// kanji as often as the bar), and the box rules pass it over (they judge
// boxes with some height only). Such a box in a horizontal line, as long
// as a fair part of the line's standard width, reads the first bar among
// its candidates (ー, － or 一, as the later passes know them): the
// look-alike pass then picks among them by context, and the bar pass
// turns a long one between words into ―.
// In a vertical line, a short thin stroke may also come off a letter as a
// box of its own (a 言's first stroke off its 記), read 玉 or 一 as any
// such box is: it joins the letter it meets.

#include <cstdint>

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Whether a box `length` pixels across a vertical line and `thickness`
// along it, in a line of standard width `standard`, is shaped as a stroke
// split off a letter: at most an eighth of the standard width thick, at
// most half of it long (a printed 一 or ― spans most of it) and longer
// than thick. False for a standard width of 0.
bool isSplitStroke(std::int32_t length, std::int32_t thickness, std::int32_t standard);

// In a vertical line, a box shaped as a split stroke that lies within the
// columns of the letter before or after it and meets its rows (a 言's
// first stroke cut off its 記) joins that letter: the letter's box grows
// over it, its reading stays, and the stroke's box leaves the chosen list
// (sentinel `head`). Horizontal lines are left as they are. Returns how
// many boxes were joined.
int joinSplitStrokes(const TextLine* line, Recg* head, bool vertical);

// Whether a box of `length` along a horizontal line and `thickness` across
// it, in a line of standard width `standard`, is a one-pixel bar.
bool isOnePixelBar(std::int32_t length, std::int32_t thickness, std::int32_t standard);

// Puts the first bar candidate (ー － 一) first on each one-pixel bar of
// the chosen list from `first` that lies across the middle half of the box
// before or after it and whose first code is no such bar (neither those
// nor ― ‐ ─ ━): a ＿ or ￣ read there is a dash too.
// Vertical lines are left as they are. Returns how many boxes changed.
int readOnePixelBars(const TextLine* line, Recg* head, Recg* first, bool horizontal);

// Whether a box `width` pixels across a vertical line and `length` along
// it, in a line of standard width `standard`, is shaped as the upright bar
// of a vertical long vowel: at most 0.4 of the standard width wide and at
// least 0.6 of it long. False for a standard width of 0.
bool isUprightBar(std::int32_t width, std::int32_t length, std::int32_t standard);

// In a vertical line, a box shaped as an upright bar right after a katakana
// or ー reads ー when it was read as a sign or a kanji: heavy print faxed
// leaves the long vowel a thick stem that reads 」, ⊥, Ⅰ or a box-drawing
// line. Kana, Latin letters and digits stay as read. Horizontal lines are
// left as they are. Returns how many boxes changed.
int readUprightLongVowels(const TextLine* line, Recg* head, bool vertical);

// Whether `code` is one of the box-drawing lines and corners (─ to ╂).
bool isBoxDrawingCode(std::uint16_t code);

// In a horizontal line, a letter read as a box-drawing line or corner
// beside a kana or kanji is a misread of degraded print, not a drawn table
// (whose lines meet each other or white space): the long vowel or the
// kanji 一 whose ends noise or the Mincho serif bent reads ━, ┯ or ┥, and
// the corner bracket 「 reads ┌ or ┏. A box at least half the standard
// width wide and no taller than wide, with no small kana among its
// candidates (they are short and wide too), reads ー after a katakana or ー
// and 一 elsewhere (the look-alike pass then picks between them by
// context); such a corner reads 「, unless a Latin letter or digit follows
// (the ［ of a footnote mark). Other boxes, and every box of a vertical line, are left as
// they are. Returns how many boxes changed.
int readBoxDrawingLetters(const TextLine* line, Recg* head, bool horizontal);

}  // namespace quvel::kestrun
