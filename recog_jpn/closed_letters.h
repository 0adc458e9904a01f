#pragma once
// Small Latin letters of heavy print whose counters closed. The eye of an e
// fills when the print swells, and the Japanese classifier reads the round
// blob left as ● at a distance the English run search does not question:
// "D●bian", "Packag●". A box read so beside a Latin letter of swollen
// strokes, sized as a small letter, is the letter e.
// - ClosedLetterShape, closedRoundLetter: whether a box read ● is such a
//   letter, from its size, the line's and its neighbours
// - readClosedLetters: reads those boxes of a line's chosen list as e

#include "platform/imageio/cpict_info.h"
#include "records/records.h"

namespace quvel::kestrun {

// Stroke share (measureBoxStrokes: mean stroke thickness over the box's
// longer side) of a Latin letter from which its strokes are swollen: printed
// letters measure about 0.08 to 0.12, letters of heavy scans whose counters
// close 0.15 and more.
inline constexpr double kSwollenLetterStrokeShare = 0.15;

// Share of the line's character size (the smaller of its standard width and
// height) within which a blob is a small letter: 。 with its hole filled
// measures at most half of it, a full-size ● more than three quarters.
inline constexpr double kClosedLetterShareMin = 0.5;
inline constexpr double kClosedLetterShareMax = 0.75;

// What closedRoundLetter weighs of a box read ●: its size, the line's
// character size, and the largest stroke share (measureBoxStrokes) of the
// Latin letters beside it, 0 when there is none.
struct ClosedLetterShape {
  int width = 0;
  int height = 0;
  int lineSize = 0;
  double latinStrokeShare = 0;
};

// A box read ● is a small letter whose counter closed when a Latin letter
// of swollen strokes stands beside it (kSwollenLetterStrokeShare), it is
// about as wide as high (neither side more than 1.5 times the other) and
// its longer side lies between kClosedLetterShareMin (excluded) and
// kClosedLetterShareMax (included) of the line's character size.
bool closedRoundLetter(const ClosedLetterShape& s);

// Reads as e the boxes of the chosen list `head` of `line` whose first code
// is ● and that closedRoundLetter takes for a letter, measuring the Latin
// letters beside them on `page` (the line driver's page, 1-bit): next to
// the box, or past one or two ー － ｜ (an i or l of heavy print read as a
// stroke sign: "conffil●s" read "conffーー●s"). Returns the count of boxes
// changed.
int readClosedLetters(const CPICT_INFO& page, const TextLine* line, Recg* head);

}  // namespace quvel::kestrun
