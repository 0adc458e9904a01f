#pragma once
// Stops of heavy print run into the letter before them. On a swollen scan
// 、 and 。 grow into the kana they follow ("い。", "す。") and the pair is
// cut as one box that reads as neither ("し」", "〟", "気").
// - StopCutShape, stopCutColumn: where such a box may be cut, from its
//   column profile
// - StopBoxInk, detachedStopPiece: a stop that stands apart from the letter
//   but under the overhang of its top stroke (す's bar), from the box's ink
// - splitSwollenStops: cuts those boxes of a horizontal chosen list and
//   keeps the cut where both parts read well

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/imageio/cpict_info.h"
#include "records/records.h"

namespace quvel::kestrun {

// Stroke thickness (measureBoxStrokes' pixels) over the line's character
// size from which a box's print is swollen: printed kana measure about
// 0.08, heavy scans whose counters close 0.12 and more.
inline constexpr double kSwollenStopStrokeShare = 0.11;

// A merged box is wider than kMergedStopWidthMin of the line's character
// size (a kana with a stop beside it) and narrower than kMergedStopWidthMax.
inline constexpr double kMergedStopWidthMin = 1.1;
inline constexpr double kMergedStopWidthMax = 1.8;

// The left part of a cut box is kept as a letter only below this distance.
inline constexpr int kStopSplitLeftDistance = 1000;
// ... and below this one when the right part reads as an open ring (a
// swollen す or い beside a 。 whose counter shows).
inline constexpr int kStopSplitRingLeftDistance = 1200;

// A kana cut from its stop reads poorly itself (the stop's edge stays on
// its stroke ends, swollen as they are), often above both limits above,
// but far better than the merged box read as one character (す。 read 丸 at
// about 3,600, the す cut from it at 900 to 1,900): a kana reading at most
// 1 / kKanaBesideStopShare of the merged box's distance is kept as a letter
// at any distance.
inline constexpr int kKanaBesideStopShare = 2;

// The cut may leave the end of the kana's stroke (す's hook, い's tail) on
// top of the stop: beside such a kana the blob may be up to
// kTailedStopTallest / 4 times as high as it is wide.
inline constexpr int kTailedStopTallest = 7;

// What stopCutColumn weighs: for every column of the box (left to right)
// the rows of its topmost ink counted from the box's top (the box's height
// for a blank column), the box's height and the line's character size.
struct StopCutShape {
  std::vector<int> topInk;
  int height = 0;
  int lineSize = 0;
};

// The column (index from the box's left) at which the box is cut: the part
// right of it holds ink only in the stop band (the lower half of the
// character size above the box's bottom) and is at least a fifth of the
// character size wide (a part wider than three fifths is taken as three
// fifths from the right edge); at least a third of the character size is
// left of it; and the cut falls on the column of least ink height among the
// first eighth of the character size of that part. -1 when the box has no
// such part.
int stopCutColumn(const StopCutShape& s);

// The ink of a box, row by row from its top-left pixel: 1 inked, 0 blank.
struct StopBoxInk {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;
};

// A piece of ink inside a box, inclusive, counted from its top-left pixel.
struct InkPiece {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int pixels = 0;
  // Blank pixels inside its bounding box that it walls in (4-connected,
  // not reaching the bounding box's edge): a ring's counter.
  int hole = 0;
};

// The stop that stands apart (8-connected) from the letter beside it, when
// the letter's top stroke reaches over it so that no column cut parts them:
// the piece that reaches furthest right, lying wholly in the stop band
// (the lower half of the character size above the box's bottom), at least
// a third of the character size from the box's left and a fifth of it
// wide, whose bounding box holds no ink of another piece; specks smaller
// than a quarter of the character size each way are passed over. Empty
// when the box has no such piece.
std::optional<InkPiece> detachedStopPiece(const StopBoxInk& box, int lineSize);

// The part right of the cut, fitted to its ink: its size, the rows between
// its bottom and the merged box's, and the line's character size.
struct StopBlob {
  int width = 0;
  int height = 0;
  int bottomGap = 0;
  int lineSize = 0;
};

// Whether a piece standing apart (detachedStopPiece) with a counter of its
// own is a 。, whatever it reads: each side between a quarter and three
// fifths of the character size, up to kDetachedRingWidest / 4 times as
// wide as it is high (heavy print swells a ring sideways more than up and
// down) and no more than 5 / 4 times as high as wide, on the box's bottom
// (within a fifth of the size).
inline constexpr int kDetachedRingWidest = 7;
bool detachedRingStop(const StopBlob& b);

// The stop the part is, given its reading `code`: 。 for a filled or
// open ring (read 。 ・ ． ゛ ゜ ￠ ●, or ° Ｏ ｏ, Ｄ with the left side
// cut straight, № and э with a shred of the letter left on it), 、 for a drop (read 、 ， ´ ‘ ’), when it is
// sized as a swollen stop (each side between three tenths -- a quarter for
// an open ring read 。 ° Ｏ ｏ Ｄ -- and three fifths of the character
// size, neither more than 1.25 times the other) and sits on
// the box's bottom (within a fifth of the character size); 0 otherwise.
std::uint16_t swollenStopCode(const StopBlob& b, std::uint16_t code);

// The stop the part right of the cut is, when the part left of it reads
// `leftCode` at `leftDistance` and the merged box read at `boxDistance`:
// swollenStopCode; or, beside a kana kept by kKanaBesideStopShare, 。 for
// a blob sized and placed as an open ring, up to kTailedStopTallest high,
// whatever it reads (a swollen ring with the cut's shred reads ゅ ∋ ш σ or
// any mark) but a Latin letter or digit (a letter's piece). 0 when it is
// no stop.
std::uint16_t stopBesideLetter(const StopBlob& b, std::uint16_t code, std::uint16_t leftCode, int leftDistance,
                               int boxDistance);

// Whether the part left of the cut is kept as a letter: it reads a
// Japanese letter nearer than the merged box read, and below the left
// limit (kStopSplitRingLeftDistance beside an open ring, else
// kStopSplitLeftDistance) or, a kana, within kKanaBesideStopShare.
bool keepsLetterBesideStop(std::uint16_t leftCode, int leftDistance, int boxDistance, bool besideRing);

// Whether the box's ink is a ring: its largest piece walls in a counter of
// at least kRingCounterPixels blank pixels, and every other piece is
// smaller than a quarter of the character size each way (specks).
inline constexpr int kRingCounterPixels = 2;
bool inkIsRing(const StopBoxInk& box, int lineSize);

// inkIsRing on the ink of a box of the page.
bool boxInkIsRing(const CPICT_INFO* image, const Recg* box, int lineSize);

// Whether the ink of a box of the page lies in two or more pieces
// (8-connected): a ring broken open, where a drawn stroke is one piece.
bool boxInkIsBroken(const CPICT_INFO* image, const Recg* box);

// The left arc of a 。 broken in two whose right arc was cut as a box of
// its own (read ， 、 ’): `window` is the ink left of that box, over a
// reach of the character size's three fifths and the box's rows with one
// more above and below. The arc is the piece nearest the box (within a
// fifth of the character size of it), neither a speck nor wider than a
// quarter of the size, at least a fifth of the size high, reaching neither
// the window's top row (a stroke coming down from above) nor within two
// columns of another piece at its left (a letter's stroke end). Empty when
// there is none.
std::optional<InkPiece> brokenRingLeftArc(const StopBoxInk& window, int lineSize);

// A 。 alone in its box whose ring the print swelled or broke reads as
// another mark (， 、 ． ・ ° ゜ ゛ ● ￠ ○ ◎): such a box after a Japanese
// letter whose ink is a ring (inkIsRing), sized and placed as a stop
// (detachedRingStop, its bottom against the line's bottom on a horizontal
// line, its right side against the line's right on a `vertical` one),
// becomes 。. On a horizontal line a box read ， 、 ’ narrower than a
// quarter of the size becomes 。 too when the left arc of its ring stands
// beside it (brokenRingLeftArc) and the two arcs together are sized and
// placed as a stop. Returns the count of boxes changed.
int ringStopsFromCounters(const CPICT_INFO* image, const TextLine* line, Recg* head, bool vertical);

// Cuts, on a horizontal line, every box of the chosen list `head` of `line`
// that is swollen (kSwollenStopStrokeShare), sized as a kana with a stop
// (kMergedStopWidthMin, kMergedStopWidthMax) and reads no stop, at
// stopCutColumn; the two parts are read again, and the cut is kept when the
// right part is a stop (stopBesideLetter) and the left part a letter
// (keepsLetterBesideStop). A box whose column cut is not kept is tried once
// more with the stop standing apart under the letter's top stroke
// (detachedStopPiece): the letter is what lies left of that piece, the stop
// the piece itself, kept on the same terms or, a ring with its counter
// (detachedRingStop), whenever the letter reads a Japanese letter nearer
// than the merged box. Returns the count of cuts kept,
// or -1 when a box cannot be allocated.
int splitSwollenStops(CPICT_INFO* image, const TextLine* line, Recg* head);

}  // namespace quvel::kestrun
