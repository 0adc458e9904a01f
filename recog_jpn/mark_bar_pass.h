#pragma once
// The third correction of a line's chosen list: small kana made large where
// Japanese allows none after the letter before them (a field's first box
// keeps the form its size gave it), voicing marks read as boxes of their own joined to
// the kana before them, く/〈/＜ chosen by the angle brackets later in the
// text, ノ between digits or letters as ／, 曰 as 日, ロ/口 between digits as
// ０, １/ｌ/！/／ told apart by the ink profile of the box, ヽ 丶 ｀ smaller
// than half a character in the band of the stops as 、 (heavy print's
// swollen comma), on a horizontal line ヽ 丶 taller than that but narrower
// than half a character reaching the line's foot after a letter one
// character wide as 、 (the swollen comma grown into ink above it), 、 whose ink is round as 。, a round dot read ．・● of 。's size in the band of the stops
// as 。 (its hole filled by heavy print), on a horizontal line a blot of
// that size narrower than 3/4 of a character after a Japanese letter as 。
// whatever it reads (the splitter cut it from the kana it ran into), a
// filled ring of 。's size read ｅ or ｃ between Japanese letters as 。, a lone
// ゜ after a Japanese letter in a vertical line as 。, on a horizontal line
// a dot read ． larger than a period between two Japanese letters as 。 or
// 、 by the letter before it, 。 read as a round
// letter or broken into two marks in light print (broken_stops.h) or kept
// only as a piece of its ring read as a comma or an arc (lost_stops.h), and,
// on a horizontal
// line, 。 put back into the empty cell light print left of it
// (lost_stops.h) or after the line's last kana where only specks of its
// ring are left (line_end_stops.h); on a vertical line, a small dot,
// comma, colon or hyphen at the right of the cell after a Japanese letter
// as 。 or 、 by its roundness and the letter before it. The letter before
// a line's first box is the previous line's last (prevCodeInField): the
// text runs on.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Walks the chosen list from `first` to `head`, then puts back the lost
// stops of the whole line. 1; -110 when the profile arrays or a stop's box
// cannot be had.
std::int16_t markAndBarPass(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first);

// Walking forward from the box over the field's chosen lists: 〉's or ＞'s
// code when one comes before any 〈 or ＜, else 0.
std::uint16_t nextAngleBracket(const TextLine* line, const Recg* box);

// 1 when both are 0, or both are non-zero and differ by less than 3.
std::int16_t valuesClose(std::int32_t a, std::int32_t b);

// Labels n values so that values linked by `close` (directly or through
// others, over all pairs) share one label: the largest index in the group.
void labelRuns(const std::int32_t* values, int n, std::int16_t (*close)(std::int32_t, std::int32_t),
               std::int32_t* labels);

}  // namespace quvel::kestrun
