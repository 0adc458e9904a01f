// The segmentation path choice of one line.

#include "recog_jpn/segment_path.h"

#include <algorithm>

#include "records/record_lists.h"
#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/letter_rules.h"
#include "recog_jpn/rule_codes.h"
#include "recog_jpn/shape_weight.h"

namespace quvel::kestrun {
namespace {

// A speck is smaller on both sides than 1 / kSpeckFraction of the line's
// standard character size.
constexpr std::int64_t kSpeckFraction = 10;
// boxZone's zone of 、。，．: the bottom of a horizontal line, the right of a vertical one.
constexpr std::int16_t kZoneOfStops = 2;

// Sizes of marks as shares of the line's standard size. A ・ spans 0.15 to
// 0.2 of it, a ： about 0.55 to 0.65 with dots of 0.11 to 0.16. A ・ under
// about three quarters of the smallest, a ： that short or that thin, or one
// longer than the tallest by a sixth, is something else.
constexpr float kMiddleDotSmallest = 0.11f;
constexpr float kColonShortest = 0.35f;
constexpr float kColonLongest = 0.75f;
constexpr float kColonThinnest = 0.09f;
// A ・ sits centred in a cell of its own, about 0.4 of the standard size
// from the characters before and after it. A dot nearer than a fifth of it
// to a neighbour is a piece of that neighbour (the dot of an i or a j, a
// stroke of a cut character).
constexpr float kMiddleDotNearestGap = 0.2f;
// A 、 or 。 sits at the start corner of a cell of its own (bottom left in
// a horizontal line, top right in a vertical one), so at least half the
// standard size lies between it and the character after it. One nearer
// than a fifth of it to the box after it is a stroke of that box's
// character that thin print cut off: the dot of ン, the dots of a voiced
// mark.
constexpr float kStopNearestGapAfter = 0.2f;

// A stroke that thin print cut off the left of a kanji (the stem of 亻, the
// left wall of 冂) is narrower along the line than a third of the standard
// size, at least half of it high, and nearer than a fifth of it to the box
// after it; the kanji it was cut from, joined again, spans at least three
// quarters of the standard size and at most a fifth more than it.
constexpr float kCutStrokeWidest = 1.0f / 3;
constexpr float kCutStrokeLowest = 0.5f;
constexpr float kCutStrokeNearestGap = 0.2f;
constexpr float kCutKanjiNarrowest = 0.75f;
constexpr float kCutKanjiWidest = 1.2f;
// The kanji joined again reads below this share of the line's good distance.
constexpr float kCutKanjiGoodShare = 0.8f;
constexpr std::uint16_t kOpenParen = 0x8169;   // （
constexpr std::uint16_t kOpenSquare = 0x816D;  // ［
constexpr std::uint16_t kOpenCorner = 0x8175;  // 「, first of 「 」 『 』
constexpr std::uint16_t kCloseWhite = 0x8178;  // 』, last of them

float firstDistance(const Recg& r) { return static_cast<std::int16_t>(r.distances[0]); }

// Whether two codes are the small and full-size forms of one kana (ぃ い,
// っ つ, ヵ カ), which share one shape.
bool kanaSizeTwins(std::uint16_t a, std::uint16_t b) {
  return (a != 0 && fullFormOfSmallKana(a) == b) || (b != 0 && fullFormOfSmallKana(b) == a);
}

// The distance the path weighs a reading by: the first distance, or its
// second candidate's when that is the first's size twin and nearer. Size
// rules put the form a box's size calls for first with that template's own
// distance, which in swollen print is often far worse than its twin's (い
// read at 1,717 where ぃ read at 1,072): the whole kana then lost to its
// strokes read apart (い read もヽ), though its shape matched well.
float shapeDistance(const Recg& r) {
  const float d = firstDistance(r);
  if (r.candidateCount < 2 || !kanaSizeTwins(r.codes[0], r.codes[1])) return d;
  return std::min(d, static_cast<float>(static_cast<std::int16_t>(r.distances[1])));
}

// The longer and the shorter side of a box, each as a share of the line's
// standard size along its own axis.
struct RelativeSides {
  float longer, shorter;
};
RelativeSides relativeSides(const TextLine& line, const Recg& box) {
  const float w = static_cast<float>(box.x2 - box.x1 + 1) / line.stdWidth;
  const float h = static_cast<float>(box.y2 - box.y1 + 1) / line.stdHeight;
  return {std::max(w, h), std::min(w, h)};
}

// The boxes of the line before and after a box or alternative, null at
// the line's ends and for specks, which say nothing about the spacing.
struct RecgNeighbours {
  const Recg* before;
  const Recg* after;
};
RecgNeighbours neighboursOf(const TextLine* line, const Recg* boxList, const Recg* first, const Recg& r) {
  const auto usable = [&](const Recg* n) { return n == nullptr || n == boxList || isSpeckBox(line, *n) ? nullptr : n; };
  return {usable(first->prev), usable(r.next)};
}

// The gap along the line between two boxes, in pixels.
float gapAlongLine(const Recg& a, const Recg& b) {
  return static_cast<float>(rcg__.direction == 0 ? b.x1 - a.x2 - 1 : b.y1 - a.y2 - 1);
}

// True when `r` reads as ・ and lies nearer than kMiddleDotNearestGap of the
// standard size along the line to the box before or after it, or reads as
// 、 or 。 and lies nearer than kStopNearestGapAfter of it to the box after
// it, unless that box reads well as a Latin letter or digit or the box
// before it reads as one.
bool markCrowdsNeighbour(const TextLine* line, const Recg& r, const RecgNeighbours& around) {
  if (line->stdWidth <= 0 || line->stdHeight <= 0) return false;
  const float standard = rcg__.direction == 0 ? line->stdWidth : line->stdHeight;
  if (r.codes[0] == sj::kIdeoComma || r.codes[0] == sj::kIdeoStop) {
    // A period or comma of a Latin run (.deb, 1.0) stands close before a
    // letter or digit that reads well, or after a letter or digit; a stroke
    // cut from a kanji may read as a letter too, but poorly.
    const Recg* after = around.after;
    if (after == nullptr || (isLatinOrDigit(after->codes[0]) && firstDistance(*after) < line->goodDistance))
      return false;
    if (around.before != nullptr && isLatinOrDigit(around.before->codes[0])) return false;
    return gapAlongLine(r, *after) < kStopNearestGapAfter * standard;
  }
  if (r.codes[0] != sj::kMiddleDot) return false;
  const float nearest = kMiddleDotNearestGap * standard;
  return (around.before != nullptr && gapAlongLine(*around.before, r) < nearest) ||
         (around.after != nullptr && gapAlongLine(r, *around.after) < nearest);
}

// The distance the path counts for a box or alternative: its first
// distance, but at least the line's good distance when it reads as a mark
// its box does not fit (markFitsLine), or as a ・, 、 or 。 that crowds a
// neighbour (markCrowdsNeighbour). A small mark template matches any small blot
// closely, so such a reading is no evidence that the piece is a character
// of its own. Specks keep their distance: they are left out.
float pathDistance(const TextLine* line, const Recg& r, const RecgNeighbours& around) {
  const float d = shapeDistance(r);
  if (line == nullptr || isSpeckBox(line, r)) return d;
  if (markFitsLine(line, r) && !markCrowdsNeighbour(line, r, around)) return d;
  return std::max(d, static_cast<float>(line->goodDistance));
}

// The alternatives of a box: a chain that ends at null or at the list head.
template <class Visit>
void forEachAlternative(Recg* box, const Recg* boxList, Visit visit) {
  for (Recg* a = box->alternatives; a != nullptr && a != boxList; a = a->alternatives) visit(a);
}

// True when the plain box `box` of a horizontal line has the shape of a
// stroke cut off the left of a kanji (kCutStrokeWidest, kCutStrokeLowest,
// kCutStrokeNearestGap) and one of its alternatives reads as a kanji below
// kCutKanjiGoodShare of the line's good distance, from kCutKanjiNarrowest
// to kCutKanjiWidest of the standard size wide. Such a stroke reads closely
// as a bar, a letter or a bracket, so its own distance says nothing of
// whether it stands alone. Narrow characters of their own are left out: a
// box read as kana, within the good distance as a digit or a corner bracket
// (「 」 『 』), as an opening parenthesis or square bracket (which open
// notes and Latin words), or as ： or ・ (the marks' own rules judge them);
// a box after a Latin letter or digit (the l, I or 1 of a word); a box
// before a digit (the bracket of a note number); and a box no nearer to
// the box after it than to a narrow box before it (both pieces of one
// character, which the union would cut).
bool isStrokeCutOffKanji(const TextLine* line, const Recg* boxList, Recg* box, const RecgNeighbours& around) {
  if (rcg__.direction != 0 || line->stdWidth <= 0 || line->stdHeight <= 0 || around.after == nullptr) return false;
  const float width = static_cast<float>(box->x2 - box->x1 + 1) / line->stdWidth;
  const float height = static_cast<float>(box->y2 - box->y1 + 1) / line->stdHeight;
  const std::uint16_t code = box->codes[0];
  if (width >= kCutStrokeWidest || height < kCutStrokeLowest || isKanaCode(code) ||
      codeOneOf(code, {kOpenParen, kOpenSquare, sj::kColon, sj::kMiddleDot}))
    return false;
  if ((isDigitCode(code) || codeIn(code, kOpenCorner, kCloseWhite)) && firstDistance(*box) < line->goodDistance)
    return false;
  const float gapAfter = gapAlongLine(*box, *around.after);
  if (gapAfter >= kCutStrokeNearestGap * line->stdWidth) return false;
  if (around.before != nullptr) {
    const Recg& before = *around.before;
    if (isLatinOrDigit(before.codes[0])) return false;
    const bool narrowBefore = static_cast<float>(before.x2 - before.x1 + 1) < kCutStrokeWidest * line->stdWidth;
    if (narrowBefore && gapAlongLine(before, *box) <= gapAfter) return false;
  }
  if (isDigitCode(around.after->codes[0])) return false;
  bool kanji = false;
  forEachAlternative(box, boxList, [&](const Recg* a) {
    const float joined = static_cast<float>(a->x2 - a->x1 + 1) / line->stdWidth;
    kanji = kanji || (isKanjiCode(a->codes[0]) && firstDistance(*a) < kCutKanjiGoodShare * line->goodDistance &&
                      joined >= kCutKanjiNarrowest && joined <= kCutKanjiWidest);
  });
  return kanji;
}

// Frees the boxes of a partly built chosen list and its sentinel. Its
// kind-60 copies share their rings with the box list, which keeps them.
void freeChosenCopies(Recg** list) { dorvane::listFreeAll(list, dorvane::freeRecord<Recg>); }

// Work array of one line: one entry per box plus two, cleared per run.
class WorkArray {
 public:
  explicit WorkArray(int boxes)
      : count_(static_cast<std::size_t>(boxes) + 2),
        entries_(static_cast<SegmentPosition*>(CALLOC(count_, sizeof(SegmentPosition)))) {}
  ~WorkArray() { FREE(entries_, count_ * sizeof(SegmentPosition)); }
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;

  SegmentPosition* get() const { return entries_; }
  void clear() {
    for (std::size_t i = 0; i < count_; ++i) entries_[i] = SegmentPosition{};
  }

 private:
  std::size_t count_;
  SegmentPosition* entries_;
};

// The run of undecided boxes that starts at `start`: its end and length.
const Recg* runEndOf(const Recg* start, const Recg* boxList, int& length) {
  length = 0;
  const Recg* r = start;
  while (r != boxList && r->segKind == kSegPlain) {
    r = r->next;
    ++length;
  }
  return r;
}

// Appends a copy of `box` unless it is a speck of the line.
std::int16_t appendChosenBox(const TextLine* line, Recg* list, const Recg* box) {
  return isSpeckBox(line, *box) ? std::int16_t{kRcgOk} : appendRecgCopy(list, box);
}

std::int16_t copyPlainPath(Recg* boxList, const AreaAttributes* attributes, const TextLine* line, Recg* chosen,
                           WorkArray& work) {
  for (Recg* b = boxList->next; b != boxList;) {
    if (b->segKind != kSegPlain) {
      if (appendChosenBox(line, chosen, b) != kRcgOk) return kRcgNoMemoryLoading;
      b = b->next;
      continue;
    }
    int length = 0;
    const Recg* runEnd = runEndOf(b, boxList, length);
    work.clear();
    scoreSegmentRun(attributes, line, boxList, b, runEnd, work.get());
    if (traceSegmentPath(line, runEnd, work.get(), length, chosen) != kRcgOk) return kRcgNoMemoryLoading;
    b = const_cast<Recg*>(runEnd);
  }
  return kRcgOk;
}

}  // namespace

bool isSpeckBox(const TextLine* line, const Recg& box) {
  if (line == nullptr || line->stdWidth <= 0 || line->stdHeight <= 0 || box.segKind == kSegRing) return false;
  // Both sides against a tenth of the standard size, in whole pixels: w < stdWidth / 10.
  const std::int64_t w = std::int64_t{box.x2} - box.x1 + 1, h = std::int64_t{box.y2} - box.y1 + 1;
  if (w * kSpeckFraction >= line->stdWidth || h * kSpeckFraction >= line->stdHeight) return false;
  return !(codeIn(box.codes[0], sj::kIdeoComma, sj::kPeriod) && boxZone(line, &box) == kZoneOfStops);
}

bool markFitsLine(const TextLine* line, const Recg& box) {
  if (line == nullptr || line->stdWidth <= 0 || line->stdHeight <= 0) return true;
  const RelativeSides s = relativeSides(*line, box);
  switch (box.codes[0]) {
    case sj::kMiddleDot:
      return s.longer >= kMiddleDotSmallest;
    case sj::kColon:
      return s.longer >= kColonShortest && s.longer <= kColonLongest && s.shorter >= kColonThinnest &&
             2 * s.shorter <= s.longer;
    default:
      return true;
  }
}

std::int16_t appendRecgCopy(Recg* list, const Recg* box) {
  Recg* copy = dorvane::allocRecord<Recg>();
  if (copy == nullptr) return kRcgNoMemoryLoading;
  *copy = *box;
  if (copy->segKind != kSegRing) copy->alternatives = nullptr;
  dorvane::listLinkBefore(list, copy);
  return kRcgOk;
}

void scoreSegmentPosition(const AreaAttributes* attributes, const TextLine* line, Recg* boxList, Recg* box,
                          const Recg* runEnd, SegmentPosition* work, int position) {
  // Positions at or past the run's end cost nothing: work[] is cleared there.
  const auto rest = [&](const Recg* next, int at) { return next != runEnd ? work[at].best : 0.0f; };
  SegmentPosition& here = work[position];
  here.choice = box;
  const RecgNeighbours around = neighboursOf(line, boxList, box, *box);
  float distance = pathDistance(line, *box, around);
  if (line != nullptr && isStrokeCutOffKanji(line, boxList, box, around))
    distance = std::max(distance, static_cast<float>(line->goodDistance));
  here.best = getBoxShapeWeight(attributes, line, box, box) * distance + rest(box->next, position + 1);
  forEachAlternative(box, boxList, [&](Recg* a) {
    // k: the run boxes from here up to the alternative's next box, or to
    // the run's end when that box is not met in the run.
    int k = 0;
    for (int j = position; work[j].box != nullptr && work[j].box != a->next; ++j) ++k;
    if (k == 0) return;  // covers nothing: no path goes through it
    const float score =
        getBoxShapeWeight(attributes, line, a, box) * pathDistance(line, *a, neighboursOf(line, boxList, box, *a)) *
            static_cast<float>(k) +
        rest(a->next, position + k);
    if (score < here.best) {
      here.best = score;
      here.choice = a;
    }
  });
}

void scoreSegmentRun(const AreaAttributes* attributes, const TextLine* line, Recg* boxList, Recg* runStart,
                     const Recg* runEnd, SegmentPosition* work) {
  int m = 0;
  for (Recg* b = runStart; b != runEnd; b = b->next) work[m++].box = b;
  for (int i = m - 1; i >= 0; --i) scoreSegmentPosition(attributes, line, boxList, work[i].box, runEnd, work, i);
}

std::int16_t traceSegmentPath(const TextLine* line, const Recg* runEnd, const SegmentPosition* work, int runLength,
                              Recg* chosenList) {
  if (runLength <= 0) return kRcgOk;
  int position = 0;
  const Recg* choice = work[0].choice;
  for (;;) {
    if (appendChosenBox(line, chosenList, choice) != kRcgOk) return kRcgNoMemoryLoading;
    if (choice->next == runEnd) return kRcgOk;
    // The path goes on at the position whose box follows the choice; the
    // search looks past the current position only, so the walk always ends.
    int next = position + 1;
    while (next < runLength && work[next].box != choice->next) ++next;
    if (next >= runLength) return kRcgOk;
    position = next;
    choice = work[position].choice;
  }
}

std::int16_t selectSegmentPath(const AreaAttributes* attributes, const TextLine* line, Recg* boxList,
                               Recg** chosenList) {
  *chosenList = nullptr;
  const int n = dorvane::listCount(boxList);
  WorkArray work(n);
  Recg* chosen = dorvane::allocRecord<Recg>();
  if (work.get() == nullptr || chosen == nullptr) {
    dorvane::freeRecord(chosen);
    return kRcgNoMemoryLoading;
  }
  dorvane::listMakeEmpty(chosen);
  *chosenList = chosen;
  if (boxList == nullptr) return kRcgOk;
  if (copyPlainPath(boxList, attributes, line, chosen, work) != kRcgOk) {
    freeChosenCopies(chosenList);
    return kRcgNoMemoryLoading;
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
