#pragma once
// Hiragana whose strokes stand apart and which the segmenter cut into two
// boxes: に as an upright bar and the こ beside it, い as a し and its short
// right stroke (read ヽ or 、). Ragged or swollen print reads the whole
// letter poorly (as a kanji, far from every template), so the path keeps
// the two parts; their shape tells the letter.
//   - NiPairShape, niPairJoins: the shape test of a bar and a こ
//   - joinCutNi: joins such a pair of a horizontal chosen list into に
//   - iPairJoins, joinCutI: the same for い

#include <cstdint>

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Rectangles (inclusive pixel corners) of a bar and the box after it, the
// line's standard size (the smaller of its standard width and height) and
// the largest of its standard width, height and pitch.
struct NiPairShape {
  int barX1, barY1, barX2, barY2;
  int restX1, restY1, restX2, restY2;
  int standard;
  int along = 0;
};

// Shares of the standard size that the test uses.
inline constexpr double kNiBarWide = 0.3;     // the bar at most this wide
inline constexpr double kNiBarHigh = 0.7;     // and at least this high
inline constexpr double kNiStrokeGap = 0.15;  // the two at most this far apart
inline constexpr double kNiWide = 0.95;       // and together at most this wide
inline constexpr double kNiTopBelow = 0.1;    // the bar's top at most this far below the こ's
inline constexpr double kNiFootAbove = 0.15;  // its foot at most this far above the こ's

// Whether the pair is に's two parts: the bar at most kNiBarWide standard
// sizes wide and at least kNiBarHigh high, its top no lower than
// kNiTopBelow below the rest's top and its foot no higher than kNiFootAbove
// above the rest's foot, the gap between them from -1 pixel up to
// kNiStrokeGap, the two together at most kNiWide wide. A bracket or a Latin
// letter before こ keeps half a cell or more between their inks and fails
// the last two.
bool niPairJoins(const NiPairShape& s);

// Whether `box` (read こ or ご) and the box before it in the chosen list
// `head` of a horizontal line (rcg__.direction 0) pass niPairJoins. When
// they do, `box` reads に (its other candidates kept behind), holds both
// rectangles, and the bar is unlinked and freed.
bool joinCutNi(const TextLine* line, Recg* head, Recg* box);

// Shares of the standard size for い: the right stroke's top at most
// kIStrokeTop below the left part's (a comma after し sits in the lower
// half), its foot at least kIStrokeFoot above the left part's, the gap
// from -kIStrokeGap to kIStrokeGap and the two together at most kIWide
// wide. The gap and the width are measured against the larger size
// (`along`): swollen print on a line of wide letters (its standard height
// well below its width) spreads い wider than the smaller size allows, and
// a line whose standard width came out narrow holds い as wide as high.
inline constexpr double kIStrokeTop = 0.25;
inline constexpr double kIStrokeFoot = 0.08;
inline constexpr double kIStrokeGap = 0.15;
inline constexpr double kIWide = 1.2;

// Whether the pair (the left part in bar*, the right stroke in rest*) is
// い's two strokes by the shares above.
bool iPairJoins(const NiPairShape& s);

// Whether `box` (read ヽ, 、, 丶 or ヾ) and the box before it (read し or
// も, or a Latin letter when `box` reads no 、) in the chosen list `head` of
// a horizontal line pass iPairJoins. When
// they do, the box before reads い (its other candidates kept behind) and
// holds both rectangles; `box` is unlinked and freed and updated to the
// joined box.
bool joinCutI(const TextLine* line, Recg* head, Recg*& box);

}  // namespace quvel::kestrun
