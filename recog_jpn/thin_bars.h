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

#include <cstdint>

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Whether a box of `length` along a horizontal line and `thickness` across
// it, in a line of standard width `standard`, is a one-pixel bar.
bool isOnePixelBar(std::int32_t length, std::int32_t thickness, std::int32_t standard);

// Puts the first bar candidate (ー － 一) first on each one-pixel bar of
// the chosen list from `first` that lies across the middle half of the box
// before or after it and whose first code is no such bar (neither those
// nor ― ‐ ─ ━): a ＿ or ￣ read there is a dash too.
// Vertical lines are left as they are. Returns how many boxes changed.
int readOnePixelBars(const TextLine* line, Recg* head, Recg* first, bool horizontal);

}  // namespace quvel::kestrun
