// Joins of the pieces of a line broken into pieces.

#include "engine/linerecog/broken_pieces.h"

#include "engine/linerecog/box_joins.h"
#include "engine/linerecog/line_box_terms.h"
#include "records/recg_list.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kBrokenBoxesTenths = 19;    // horizontal: boxes per character size, in tenths, above which a line is broken
constexpr int kCrowdedBoxesTenths = 15;   // ... above which a line reading poorly with few character-sized boxes is
constexpr int kFewWholePercent = 15;      // character-sized boxes below this share of the boxes, in percent, are few
constexpr int kBrokenMeanDistance = 750;  // mean first distance above which a line reads poorly
constexpr int kWholeBoxPercent = 60;      // a box at least this wide, in percent of the height, is character-sized
constexpr int kShortestJoinPercent = 50;  // a join spans at least this much of the character size (half-width
                                          // letters and digits, the narrow and the small kana are about half)
constexpr int kLongestJoinPercent = 110;  // ... and at most this much
constexpr int kAnyReading = 1 << 16;      // above every distance: a bound that takes any reading
constexpr int kTouchingBlankRows = 2;     // pieces this many blank rows apart or nearer touch: one sampled row
                                          // lost on a page of doubled rows
constexpr int kSliverPercent = 17;        // a piece at most this long, in percent of the character size, is a
                                          // sliver (one or two sampled rows of a page of doubled rows)

constexpr int kCellAnchorPercent = 75;    // a box at least this long, in percent of the character size, marks
                                          // a character cell of the line's pitch
constexpr int kAdjacentCellPercent = 160; // anchors whose starts lie at most this far apart, in percent of the
                                          // character size, stand in neighbouring cells
constexpr int kFewestPitchPairs = 4;      // fewer neighbouring anchors give no pitch
constexpr int kCellSlackPercent = 20;     // an anchor may start this far off its cell, in percent of the pitch
constexpr int kMostCellsBetween = 10;     // anchors at most this many pitches apart lay the cells between them

// On a page of doubled rows: boxes per character size, in hundredths, above
// which a line is broken however its boxes read.
constexpr int kDoubledRowBrokenBoxesHundredths = 175;

// The bounds a join must read below: `touching` for a run of pieces each
// touching the next (touches), `any` for the others.
struct JoinBounds {
  int any = 0;
  int touching = 0;
};

struct JoinChoice {
  Recg joined{};
  Recg* first = nullptr;  // the run's first box
  Recg* last = nullptr;   // the run's last box; null when no run qualifies
};

// Recognises the join of the boxes from `from` to `to` and keeps it in
// `choice` when it has candidates and reads below `bound` and better than
// the choice so far. 1, a recogniser failure or kNoMemory.
int keepBetterJoin(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, int direction,
                   Recg* from, Recg* to, int bound, JoinChoice* choice) {
  Recg out{};
  if (const int r = recognizeJoin(recognition, &out, from, to, image, line, direction); r < 1) return r;
  if (out.candidateCount < 1 || firstDistance(out) >= bound) return 1;
  if (choice->last == nullptr || firstDistance(out) < firstDistance(choice->joined)) {
    choice->joined = out;
    choice->first = from;
    choice->last = to;
  }
  return 1;
}

// The best-reading join of the runs of plain boxes from `first` whose span
// along the axis lies within the limits, or none. 1, a recogniser failure
// or kNoMemory.
int bestJoinFrom(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, const LineAxis& axis,
                 Recg* first, int shortest, int longest, JoinChoice* choice) {
  const Recg* head = line->recg;
  const int direction = recognitionDirectionOf(axis);
  for (Recg* last = first->next; last != head && isPlainBox(*last); last = last->next) {
    const int span = axis.span(*first, *last);
    if (span > longest) break;
    if (span < shortest) continue;
    const int r = keepBetterJoin(recognition, line, image, direction, first, last, kAnyReading, choice);
    if (r < 1) return r;
  }
  return 1;
}

// Whether `a` and `b` (a before b along the axis) follow each other with
// at most kTouchingBlankRows blank rows (or columns) between them.
bool touches(const LineAxis& axis, const Recg& a, const Recg& b) {
  return axis.start(b) - axis.end(a) - 1 <= kTouchingBlankRows;
}

// Whether each of the pieces from `first` to `last` touches the next.
bool isTouchingRun(const LineAxis& axis, const Recg& first, const Recg& last) {
  for (const Recg* b = &first; b != &last; b = b->next) {
    if (!touches(axis, *b, *b->next)) return false;
  }
  return true;
}

// The walk of both directions: from the line's start along `axis`, the best
// join of pieces spanning 50-110 % of `size` is grouped when it reads below
// its bound.
int joinPiecesAlong(const RecognitionPort& recognition, TextLine* line, const JoinBounds& bounds,
                    const CPICT_INFO* image, const LineAxis& axis, int size) {
  Recg* head = line->recg;
  const int shortest = size * kShortestJoinPercent / 100;
  const int longest = size * kLongestJoinPercent / 100;
  for (Recg* b = head->next; b != head;) {
    if (!isPlainBox(*b)) {
      b = b->next;
      continue;
    }
    JoinChoice choice;
    if (const int r = bestJoinFrom(recognition, line, image, axis, b, shortest, longest, &choice); r < 1) return r;
    const int bound =
        choice.last != nullptr && isTouchingRun(axis, *b, *choice.last) ? bounds.touching : bounds.any;
    if (choice.last == nullptr || firstDistance(choice.joined) >= bound) {
      b = b->next;
      continue;
    }
    Recg* group = groupBoxes(choice.joined, b, choice.last, head);
    if (group == nullptr) return kGroupNoMemory;
    b = group->next;
  }
  return 1;
}

// Of the joins of `piece` with the box just before it and with the one
// just after it, the best-reading one below the bound `boundFor` gives the
// neighbour (a negative bound leaves that neighbour out), or none (`last`
// null). 1, a recogniser failure or kNoMemory.
template <class BoundFor>
int bestJoinWithNeighbour(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, int direction,
                          Recg* piece, BoundFor boundFor, JoinChoice* choice) {
  const Recg* head = line->recg;
  Recg* const neighbours[] = {piece->prev, piece->next};
  for (Recg* n : neighbours) {
    if (n == head) continue;
    Recg* from = n == piece->prev ? n : piece;
    Recg* to = n == piece->prev ? piece : n;
    const int bound = boundFor(*n, *from, *to);
    if (bound < 0) continue;
    if (const int r = keepBetterJoin(recognition, line, image, direction, from, to, bound, choice); r < 1) return r;
  }
  return 1;
}

// Every box `isPiece` takes joins the neighbour whose join reads best below
// the bound `boundFor` gives it (bestJoinWithNeighbour), when there is one.
template <class IsPiece, class BoundFor>
int joinPiecesToNeighbours(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image,
                           const LineAxis& axis, IsPiece isPiece, BoundFor boundFor) {
  Recg* head = line->recg;
  const int direction = recognitionDirectionOf(axis);
  for (Recg* b = head->next; b != head; b = b->next) {
    if (!isPiece(*b)) continue;
    JoinChoice choice;
    if (const int r = bestJoinWithNeighbour(recognition, line, image, direction, b, boundFor, &choice); r < 1)
      return r;
    if (choice.last == nullptr) continue;
    Recg* group = groupBoxes(choice.joined, choice.first, choice.last, head);
    if (group == nullptr) return kGroupNoMemory;
    b = group;
  }
  return 1;
}

// After the walk: a plain box shorter along the axis than the shortest
// join, beside a group, joins that group when the two read below
// `threshold` and better than the group alone (the walk from the start
// leaves the end pieces of a character beside the group of its others).
int joinLeftoverPieces(const RecognitionPort& recognition, TextLine* line, int threshold, const CPICT_INFO* image,
                       const LineAxis& axis, int size) {
  const int shortest = size * kShortestJoinPercent / 100;
  const auto isLeftover = [&](const Recg& b) { return isPlainBox(b) && axis.span(b, b) < shortest; };
  const auto boundFor = [&](const Recg& group, const Recg&, const Recg&) {
    if (group.segKind != kSegRing || group.candidateCount < 1) return -1;
    return std::min(threshold, static_cast<int>(firstDistance(group)));
  };
  return joinPiecesToNeighbours(recognition, line, image, axis, isLeftover, boundFor);
}

// Whether `b` is a sliver: a plain box or an unjoined mark no longer along
// the axis than kSliverPercent of `size`.
bool isSliver(const Recg& b, const LineAxis& axis, int size) {
  return (isPlainBox(b) || b.segKind == kSegUnjoinedMark) && axis.length(b) * 100 <= size * kSliverPercent;
}

// On a page of doubled rows a thin slanting or curved stroke falls apart
// between sampled rows into slivers one or two rows long that touch the
// rest of their character: each sliver joins the plain box or group it
// touches (touches) before or after it when the join spans at most 110 %
// of `size` and reads below `bound`, the better-reading join of the two.
int joinTouchingSlivers(const RecognitionPort& recognition, TextLine* line, int bound, const CPICT_INFO* image,
                        const LineAxis& axis, int size) {
  const int longest = size * kLongestJoinPercent / 100;
  const auto isPiece = [&](const Recg& b) { return isSliver(b, axis, size); };
  const auto boundFor = [&](const Recg& n, const Recg& from, const Recg& to) {
    const bool joinable = isPlainBox(n) || n.segKind == kSegRing;
    return joinable && touches(axis, from, to) && axis.span(from, to) <= longest ? bound : -1;
  };
  return joinPiecesToNeighbours(recognition, line, image, axis, isPiece, boundFor);
}

// Whether `b` is long enough along the axis to mark the character cell it
// stands in: at least kCellAnchorPercent of `size`.
bool isCellAnchor(const Recg& b, const LineAxis& axis, int size) {
  return axis.length(b) * 100 >= size * kCellAnchorPercent;
}

// Joins the boxes from `first` to `last` (two or more, each plain, an
// unjoined mark or a group of pieces joined before) when they span at most 110 % of `size` and their join
// reads below `bound`. 1, a recogniser failure or kNoMemory.
int joinPiecesOfCell(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image,
                     const LineAxis& axis, Recg* first, Recg* last, int size, int bound) {
  if (first == last || axis.span(*first, *last) * 100 > size * kLongestJoinPercent) return 1;
  for (const Recg* b = first; b != last->next; b = b->next) {
    if (!isPlainBox(*b) && b->segKind != kSegUnjoinedMark && b->segKind != kSegRing) return 1;
  }
  JoinChoice choice;
  const int direction = recognitionDirectionOf(axis);
  if (const int r = keepBetterJoin(recognition, line, image, direction, first, last, bound, &choice); r < 1) return r;
  if (choice.last == nullptr) return 1;
  return groupBoxes(choice.joined, first, last, line->recg) == nullptr ? kGroupNoMemory : 1;
}

// The first anchor after `from`, or null.
Recg* nextAnchor(const TextLine& line, const LineAxis& axis, const Recg& from, int size) {
  for (Recg* b = from.next; b != line.recg; b = b->next) {
    if (isCellAnchor(*b, axis, size)) return b;
  }
  return nullptr;
}

// How many pitches `to` starts after `from`: the nearest whole number when
// the distance lies within kCellSlackPercent of the pitch of it, else 0.
int wholePitches(const LineAxis& axis, const Recg& from, const Recg& to, int pitch) {
  const int distance = axis.start(to) - axis.start(from);
  const int count = (distance + pitch / 2) / pitch;
  const int off = distance - count * pitch;
  return std::abs(off) * 100 <= pitch * kCellSlackPercent ? count : 0;
}

// The cell of the grid laid from `anchor`'s start that `b`'s centre falls
// in: 0 the anchor's own, 1 the next; a cell runs from the middle of the
// gap before its character to the middle of the gap after it.
int cellOf(const LineAxis& axis, const Recg& anchor, const Recg& b, int size, int pitch) {
  const int centre = (axis.start(b) + axis.end(b)) / 2 - axis.start(anchor);
  const int firstBorder = (pitch + size) / 2;
  return centre < firstBorder ? 0 : (centre - firstBorder) / pitch + 1;
}

// Between the anchors `from` and `to`, `cells` pitches apart, the runs of
// two or more boxes whose centres fall in the same cell between the two
// join (joinPiecesOfCell). 1, a recogniser failure or kNoMemory.
int joinPiecesBetweenAnchors(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image,
                             const LineAxis& axis, const Recg& from, const Recg* to, int cells, int size, int pitch,
                             int bound) {
  for (Recg* first = from.next; first != to;) {
    const int cell = cellOf(axis, from, *first, size, pitch);
    Recg* last = first;
    while (last->next != to && cellOf(axis, from, *last->next, size, pitch) == cell) last = last->next;
    Recg* const next = last->next;
    if (cell >= 1 && cell < cells) {
      if (const int r = joinPiecesOfCell(recognition, line, image, axis, first, last, size, bound); r < 1) return r;
    }
    first = next;
  }
  return 1;
}

// On a page of doubled rows a glyph of separate strokes stacked along the
// line (こ, と, i, :) falls apart at a gap as wide as the one between
// characters, too wide for the other joins. Between two anchors a whole
// number of pitches apart (two to kMostCellsBetween) the characters stand
// in the cells of the pitch: the boxes of one cell join
// (joinPiecesBetweenAnchors).
int joinPiecesInPitchCells(const RecognitionPort& recognition, TextLine* line, int bound, const CPICT_INFO* image,
                        const LineAxis& axis, int size) {
  const int pitch = linePitch(*line, axis, size);
  if (pitch <= 0) return 1;
  for (Recg* b = nextAnchor(*line, axis, *line->recg, size); b != nullptr;) {
    Recg* const after = nextAnchor(*line, axis, *b, size);
    if (after == nullptr) break;
    const int cells = wholePitches(axis, *b, *after, pitch);
    if (cells >= 2 && cells <= kMostCellsBetween) {
      const int r = joinPiecesBetweenAnchors(recognition, line, image, axis, *b, after, cells, size, pitch, bound);
      if (r < 1) return r;
    }
    b = after;
  }
  return 1;
}

// Whether fewer than 15 % of the line's boxes are as wide as 60 % of
// `size`: a box of whole print is mostly that wide.
bool fewCharacterSizedBoxes(const TextLine& line, int size, long long boxes) {
  long long whole = 0;
  for (const Recg* b = line.recg->next; b != line.recg; b = b->next) {
    if (boxWidth(*b) * 100 >= size * kWholeBoxPercent) ++whole;
  }
  return whole * 100 < boxes * kFewWholePercent;
}

// Whether the line's boxes with candidates read above 750 on average.
bool readsPoorly(const TextLine& line) {
  long long sum = 0;
  long long count = 0;
  for (const Recg* b = line.recg->next; b != line.recg; b = b->next) {
    if (b->candidateCount < 1) continue;
    sum += firstDistance(*b);
    ++count;
  }
  return count > 0 && sum > count * kBrokenMeanDistance;
}

// The bound of the joins of a broken horizontal line: `threshold`; but a
// line broken only by the rules of a page of doubled rows, whose boxes are
// often as wide as a character, holds whole characters among its pieces,
// and a whole narrow character joined with a piece beside it reads under
// the loose bound as some kanji: its joins must read as well as intact
// print, below the line's goodDistance.
int joinBoundH(const TextLine& line, int threshold, RowSampling rows) {
  if (rows == RowSampling::Full || isBrokenLineH(line, RowSampling::Full)) return threshold;
  return std::min(threshold, static_cast<int>(line.goodDistance));
}

// A vertical line's character size across its axis.
int verticalCharacterSize(const TextLine& line) {
  return line.stdWidth > 0 ? line.stdWidth : kVerticalLine.thickness(line);
}

}  // namespace

bool isBrokenLineH(const TextLine& line, RowSampling rows) {
  const int size = lineHeight(line);
  const int length = line.x2 - line.x1 + 1;
  if (line.recg == nullptr || size <= 0 || length <= 0) return false;
  const long long boxes = numberOfRecgs(line.recg);
  const long long perLength = boxes * size * 10;
  if (perLength > static_cast<long long>(length) * kBrokenBoxesTenths) return true;
  if (perLength <= static_cast<long long>(length) * kCrowdedBoxesTenths) return false;
  if (rows == RowSampling::Full) return fewCharacterSizedBoxes(line, size, boxes) && readsPoorly(line);
  if (perLength * 10 > static_cast<long long>(length) * kDoubledRowBrokenBoxesHundredths) return true;
  return readsPoorly(line);
}

bool isMeasuredOnPieceH(const TextLine& line) {
  return line.stdWidth * 100 < lineHeight(line) * kWholeBoxPercent;
}

bool isBrokenLineV(const TextLine& line) { return line.recg != nullptr && readsPoorly(line); }

int joinBrokenPieces(const RecognitionPort& recognition, TextLine* line, int threshold, const CPICT_INFO* image,
                     RowSampling rows) {
  if (line == nullptr || !isBrokenLineH(*line, rows)) return 1;
  const int size = lineHeight(*line);
  const int bound = joinBoundH(*line, threshold, rows);
  if (const int r = joinPiecesAlong(recognition, line, {bound, bound}, image, kHorizontalLine, size); r < 1) return r;
  return joinLeftoverPieces(recognition, line, bound, image, kHorizontalLine, size);
}

int vJoinBrokenPieces(const RecognitionPort& recognition, TextLine* line, int threshold, const CPICT_INFO* image,
                      RowSampling rows) {
  if (line == nullptr || line->recg == nullptr) return 1;
  const bool broken = isBrokenLineV(*line);
  if (!broken && rows == RowSampling::Full) return 1;
  const int bound = broken ? threshold : std::min(threshold, static_cast<int>(line->goodDistance));
  const int size = verticalCharacterSize(*line);
  if (rows == RowSampling::Full) return joinPiecesAlong(recognition, line, {bound, bound}, image, kVerticalLine, size);
  if (const int r = joinPiecesAlong(recognition, line, {bound, threshold}, image, kVerticalLine, size); r < 1) return r;
  if (const int r = joinTouchingSlivers(recognition, line, threshold, image, kVerticalLine, size); r < 1) return r;
  return joinPiecesInPitchCells(recognition, line, threshold, image, kVerticalLine, size);
}

int linePitch(const TextLine& line, const LineAxis& axis, int size) {
  if (line.recg == nullptr || size <= 0) return 0;
  std::vector<int> steps;
  const Recg* previous = nullptr;
  for (const Recg* b = line.recg->next; b != line.recg; b = b->next) {
    if (!isCellAnchor(*b, axis, size)) continue;
    const int step = previous != nullptr ? axis.start(*b) - axis.start(*previous) : 0;
    if (previous != nullptr && step * 100 <= size * kAdjacentCellPercent) steps.push_back(step);
    previous = b;
  }
  if (static_cast<int>(steps.size()) < kFewestPitchPairs) return 0;
  auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  return *middle;
}
