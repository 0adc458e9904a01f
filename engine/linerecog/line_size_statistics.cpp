// Standard sizes, gap, pitch and good-distance bound of a recognised line.

#include "engine/linerecog/line_size_statistics.h"

#include <algorithm>
#include <limits>

#include "engine/linerecog/shift_jis_classes.h"
#include "records/recg_list.h"
#include "platform/brennick/brennick.h"

namespace {

constexpr int kMeanDistanceFactor = 70;   // percent: the width search starts here
constexpr int kWidthSearchFloor = 900;
constexpr int kCeilingStep = 100;
constexpr int kSecondSearchStart = 700;   // the height (width) search's first ceiling
constexpr int kCountingCap = 200;         // boxes counted as kanji or not
constexpr int kShortLineMillimetres = 30;
constexpr int kNoBoxesMeanDistance = 2000;
constexpr std::int16_t kHighKindLimit = 1004;

int boxWidth(const Recg& b) { return b.x2 - b.x1 + 1; }
int boxHeight(const Recg& b) { return b.y2 - b.y1 + 1; }
int lineWidth(const TextLine& l) { return l.x2 - l.x1 + 1; }
int lineHeight(const TextLine& l) { return l.y2 - l.y1 + 1; }

// Line values are shorts: out-of-range sizes are held at the nearest end.
std::int16_t toShort(long long v) {
  return static_cast<std::int16_t>(std::clamp<long long>(v, std::numeric_limits<std::int16_t>::min(),
                                                         std::numeric_limits<std::int16_t>::max()));
}

int goodDistanceFrom(int distance) { return std::max(distance * kGoodDistanceFactor / 100, kGoodDistanceFloor); }

void resetHighKinds(Recg* list) {
  for (Recg* b = list->next; b != list; b = b->next) {
    if (b->segKind > kHighKindLimit) b->segKind = kSegPlain;
  }
}

int meanFirstDistance(const Recg* list) {
  long long sum = 0;
  int n = 0;
  for (const Recg* b = list->next; b != list; b = b->next, ++n) sum += b->distances[0];
  return n == 0 ? kNoBoxesMeanDistance : static_cast<int>(sum / n);
}

// The stable box at `ceiling` with the greatest measure (the first of
// equals), or null.
template <class Measure>
const Recg* largestStableBox(const Recg* list, int ceiling, Measure measure) {
  const Recg* best = nullptr;
  for (const Recg* b = list->next; b != list; b = b->next) {
    if (isStableBox(*b, ceiling) && (best == nullptr || measure(*b) > measure(*best))) best = b;
  }
  return best;
}

// The first of the ceilings 700, 800, 900, 1000 with a stable box picks
// the one with the greatest measure; null when there is none.
template <class Measure>
const Recg* largestStableBoxFromSecondStart(const Recg* list, Measure measure) {
  for (int ceiling = kSecondSearchStart; ceiling < kGoodDistanceFloor; ceiling += kCeilingStep) {
    if (const Recg* b = largestStableBox(list, ceiling, measure)) return b;
  }
  return nullptr;
}

// The gap of a box to its neighbours along the line: to the next box when
// it is first, to the previous one when it is last, else the smaller one.
// `start` and `end` give a box's first and last coordinate along the line.
template <class Start, class End>
int gapToNeighbours(const Recg* box, const Recg* list, Start start, End end) {
  const bool first = box->prev == list;
  const bool last = box->next == list;
  if (first && last) return 0;
  const int after = last ? 0 : start(*box->next) - end(*box) + 1;
  const int before = first ? 0 : start(*box) - end(*box->prev) + 1;
  if (first) return after;
  if (last) return before;
  return std::min(after, before);
}

// A line's lone box wider than this share of its height (percent) holds
// several characters run together.
constexpr int kRunTogetherWidthPercent = 130;

// Sets the four sizes of a line not measured on a kanji.
void setSizes(TextLine& line, int width, int height, int gap, int pitch) {
  line.kanjiSized = 0;
  line.stdWidth = toShort(width);
  line.stdHeight = toShort(height);
  line.stdGap = toShort(gap);
  line.stdPitch = toShort(pitch);
}

// The line's own size `size` decides every value.
void useLineSize(TextLine& line, int size) { setSizes(line, size, size, size / 2, size + size / 2); }

// Sets the first values of a measure; the number of boxes (0 without a line).
int startMeasure(TextLine* line) {
  if (line == nullptr) return 0;
  line->goodDistance = kGoodDistanceFloor;
  line->kanjiSized = 1;
  return numberOfRecgs(line->recg);
}

// Short lines of automatically laid-out areas are measured by their own
// size: `length` along the line against 30 mm at the working resolution.
bool isShortAutomaticLine(const AreaAttributes* attributes, const CPICT_INFO* image, int length) {
  if (attributes == nullptr || attributes->code != kAreaCodeAuto || image == nullptr) return false;
  return length < kShortLineMillimetres * (image->workResolution * 4 / 100);
}

// A short automatic line: both sizes from `size`; gap and pitch stay.
void useShortLineSize(TextLine& line, int size) {
  line.stdWidth = line.stdHeight = toShort(size);
  line.kanjiSized = 0;
}

// Seven boxes or fewer: sizes from `size`, the pitch at least size + gap.
void useFewBoxSize(TextLine& line, int size) {
  line.kanjiSized = 0;
  line.stdWidth = line.stdHeight = toShort(size);
  if (line.stdPitch < size + line.stdGap) line.stdPitch = toShort(size + line.stdGap);
}

struct WidthSearch {
  const Recg* widest = nullptr;
  int counted = 0;
  int kanji = 0;
  int other = 0;
};

// Raises the ceiling from the mean distance until the widest stable box is
// a kanji or reads worse than 700; the widest box and the counts carry over.
WidthSearch searchWidestBox(const Recg* list, int meanDistance) {
  WidthSearch s;
  for (int ceiling = std::max(meanDistance * kMeanDistanceFactor / 100, kWidthSearchFloor);
       ceiling < kGoodDistanceFloor; ceiling += kCeilingStep) {
    for (const Recg* b = list->next; b != list; b = b->next) {
      if (!isStableBox(*b, ceiling)) continue;
      if (s.widest == nullptr || boxWidth(*b) > boxWidth(*s.widest)) s.widest = b;
      if (s.counted < kCountingCap) {
        ++s.counted;
        ++(isKanjiCode(b->codes[0]) ? s.kanji : s.other);
      }
    }
    if (s.widest != nullptr &&
        (isKanjiCode(s.widest->codes[0]) || s.widest->distances[0] > kSecondSearchStart))
      break;
  }
  return s;
}

void takeWidthFrom(TextLine& line, const WidthSearch& s) {
  const Recg& w = *s.widest;
  const std::uint16_t code = w.codes[0];
  if (isFullWidthLatinCode(code) || isFullWidthDigitCode(code) || s.kanji < s.other) {
    line.stdWidth = toShort(boxWidth(w));
  } else {
    line.stdWidth = toShort(getStdWidth(code, boxWidth(w)));
  }
  if (!isKanjiCode(code)) line.kanjiSized = 0;
  line.stdGap = toShort(gapToNeighbours(
      &w, line.recg, [](const Recg& b) { return b.x1; }, [](const Recg& b) { return b.x2; }));
  line.stdPitch = toShort(line.stdWidth + line.stdGap);
}

}  // namespace

bool isStableBox(const Recg& box, int ceiling) {
  if (box.candidateCount < 1 || box.distances[0] > ceiling) return false;
  const int count = std::min<int>(box.candidateCount, kRecgCandidates);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && box.distances[i] > kStableCandidateCut) break;
    if (isStableSizeChar(box.codes[i]) == 0) return false;
  }
  return true;
}

LineSizes lineSizesOf(const TextLine& line) {
  return {line.stdWidth, line.stdHeight, line.stdGap, line.stdPitch, line.goodDistance, line.kanjiSized};
}

void setLineSizes(TextLine* line, const LineSizes& sizes) {
  line->stdWidth = sizes.stdWidth;
  line->stdHeight = sizes.stdHeight;
  line->stdGap = sizes.stdGap;
  line->stdPitch = sizes.stdPitch;
  line->goodDistance = sizes.goodDistance;
  line->kanjiSized = sizes.kanjiSized;
}

int measureLineH(TextLine* line, const AreaAttributes* attributes, const CPICT_INFO* image) {
  const int count = startMeasure(line);
  if (count == 0) return 1;
  Recg* list = line->recg;
  if (count == 1) {
    const int w = boxWidth(*list->next), h = boxHeight(*list->next);
    // A lone box much wider than high holds characters run together (a
    // short table cell of heavy print, す。 on a line of its own): they are
    // about as wide as high.
    const int size = 100 * w > kRunTogetherWidthPercent * h ? h : w;
    setSizes(*line, size, h, size / 2, size + size / 2);
    return 1;
  }
  resetHighKinds(list);
  const int meanDistance = meanFirstDistance(list);
  if (count <= 7) {
    int tallest = 0;
    for (const Recg* b = list->next; b != list; b = b->next) tallest = std::max(tallest, boxHeight(*b));
    useFewBoxSize(*line, tallest);
    return 1;
  }
  if (isShortAutomaticLine(attributes, image, lineWidth(*line))) {
    useShortLineSize(*line, lineHeight(*line));
    return 1;
  }
  const WidthSearch widths = searchWidestBox(list, meanDistance);
  if (widths.widest != nullptr) takeWidthFrom(*line, widths);
  if (const Recg* t = largestStableBoxFromSecondStart(list, boxHeight)) {
    line->stdHeight = toShort(boxHeight(*t));
    line->goodDistance = toShort(goodDistanceFrom(t->distances[0]));
  }
  const int h = lineHeight(*line);
  if (line->stdHeight == 0 || line->stdHeight < h * 60 / 100) useLineSize(*line, h);
  return 1;
}

int measureLineV(TextLine* line, const AreaAttributes* attributes, const CPICT_INFO* image) {
  const int count = startMeasure(line);
  if (count == 0) return 1;
  Recg* list = line->recg;
  if (count == 1) {
    const int h = boxHeight(*list->next);
    setSizes(*line, boxWidth(*list->next), h, h, 2 * h);
    return 1;
  }
  resetHighKinds(list);
  const int across = lineWidth(*line);
  if (count <= 7) {
    useFewBoxSize(*line, across);
    return 1;
  }
  if (isShortAutomaticLine(attributes, image, lineHeight(*line))) {
    useShortLineSize(*line, across);
    return 1;
  }
  if (const Recg* t = largestStableBoxFromSecondStart(list, boxHeight)) {
    line->stdHeight = toShort(std::max(boxHeight(*t), getStdHeight(t->codes[0], boxHeight(*t))));
    line->stdGap = toShort(gapToNeighbours(
        t, list, [](const Recg& b) { return b.y1; }, [](const Recg& b) { return b.y2; }));
    line->stdPitch = toShort(line->stdHeight + line->stdGap);
  }
  if (const Recg* w = largestStableBoxFromSecondStart(list, boxWidth)) {
    line->stdWidth = toShort(boxWidth(*w));
    line->goodDistance = toShort(goodDistanceFrom(w->distances[0]));
  }
  const bool stands = line->stdWidth > 0 && line->stdHeight > 0 && line->stdWidth >= across * 60 / 100 &&
                      line->stdHeight >= across * 50 / 100;
  if (!stands) useLineSize(*line, across);
  return 1;
}
