// Merging of overlapping component boxes along the lines of a field.

#include "engine/linerecog/overlap_merge.h"

#include <algorithm>

#include "engine/core/line_axis.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "records/box_corners.h"
#include "records/recg_list.h"

namespace {

// A percentage of the line's threshold set (the first four indices name
// the same roles in both sets).
std::int32_t percentOf(const LineAxis& axis, int index, std::int32_t e) {
  return axis.vertical ? vRecgPercentOf(index, e) : hRecgPercentOf(index, e);
}

// The limits of one line, in pixels.
struct MergeLimits {
  std::int32_t unionMax;        // H0 of E
  std::int32_t reach;           // H1 of E: reach, small size and tight overlap
  std::int32_t largeOverlap;    // H2 of E
  std::int32_t smallProximity;  // H3 of E
};

MergeLimits limitsFor(const LineAxis& axis, std::int32_t e) {
  return {percentOf(axis, kHUnionWidth, e), percentOf(axis, kHReach, e), percentOf(axis, kHLargeOverlap, e),
          percentOf(axis, kHSmallProximity, e)};
}

struct Size {
  std::int32_t w, h;
};

Size sizeOf(const Recg& b) { return {b.x2 - b.x1 + 1, b.y2 - b.y1 + 1}; }

bool oneHoldsOther(const LineAxis& ax, const Recg& a, const Recg& b) {
  return (ax.start(b) >= ax.start(a) && ax.end(b) <= ax.end(a)) || (ax.start(b) <= ax.start(a) && ax.end(b) >= ax.end(a));
}

bool disjoint(const LineAxis& ax, const Recg& a, const Recg& b) { return ax.end(b) < ax.start(a) || ax.start(b) > ax.end(a); }

std::int32_t unionExtent(const LineAxis& ax, const Recg& a, const Recg& b) {
  return std::max(ax.end(a), ax.end(b)) - std::min(ax.start(a), ax.start(b)) + 1;
}

std::int32_t overlapExtent(const LineAxis& ax, const Recg& a, const Recg& b) {
  return std::min(ax.end(a), ax.end(b)) - std::max(ax.start(a), ax.start(b)) + 1;
}

// Both sizes above the limit / at least one above it.
bool bothAbove(Size s, std::int32_t limit) { return s.w > limit && s.h > limit; }
bool eitherAbove(Size s, std::int32_t limit) { return s.w > limit || s.h > limit; }

// A takes the union of both rectangles; B is unlinked and freed. Returns the
// box before B, so that a walk goes on with its next.
Recg* absorb(Recg* a, Recg* b) {
  dorvane::uniteCorners(*a, *b);
  return freeRecgBp(b);
}

// Offers every box after A within reach (its start at most A's end plus the
// reach, A growing as it absorbs) to `decide`, for every box A of the list.
// decide(a, sizeOfAAsItWas, b) says whether A absorbs B.
template <class Decide>
void mergePass(Recg* list, const LineAxis& ax, std::int32_t reach, Decide decide) {
  for (Recg* a = list->next; a != list; a = a->next) {
    const Size a0 = sizeOf(*a);
    for (Recg* b = a->next; b != list && ax.start(*b) <= ax.end(*a) + reach;) {
      b = decide(*a, a0, *b) ? absorb(a, b)->next : b->next;
    }
  }
}

void finishLine(Recg* list, const LineAxis& ax) {
  for (Recg* b = list->next; b != list; b = b->next) b->segKind = kSegPlain;
  if (ax.vertical) {
    sortRecgByY(list);
  } else {
    sortRecgByX(list);
  }
}

void tightPasses(Recg* list, const LineAxis& ax, const MergeLimits& m) {
  mergePass(list, ax, m.reach, [&](const Recg& a, Size a0, const Recg& b) {
    if (oneHoldsOther(ax, a, b)) return true;
    if (disjoint(ax, a, b)) return false;
    if (unionExtent(ax, a, b) > m.unionMax) return false;
    return !(bothAbove(a0, m.reach) && bothAbove(sizeOf(b), m.reach));
  });
  mergePass(list, ax, m.reach, [&](const Recg& a, Size, const Recg& b) {
    return oneHoldsOther(ax, a, b) || overlapExtent(ax, a, b) >= m.reach;
  });
}

void loosePass(Recg* list, const LineAxis& ax, const MergeLimits& m) {
  mergePass(list, ax, m.reach, [&](const Recg& a, Size a0, const Recg& b) {
    if (oneHoldsOther(ax, a, b)) return true;
    if (unionExtent(ax, a, b) > m.unionMax) return false;
    if (eitherAbove(a0, m.reach) && eitherAbove(sizeOf(b), m.reach)) {
      return ax.end(b) >= ax.start(a) + m.largeOverlap && ax.start(b) <= ax.end(a) - m.largeOverlap;
    }
    return ax.end(b) >= ax.start(a) - m.smallProximity && ax.start(b) <= ax.end(a) + m.smallProximity;
  });
}

// Runs `passes` on every line of the field until its box count stays.
template <class Passes>
int mergeFieldLines(Fld* field, bool vertical, Passes passes) {
  if (field == nullptr || field->lines == nullptr) return 1;
  const LineAxis ax{vertical};
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    Recg* list = line->recg;
    if (list == nullptr) continue;
    const std::int32_t e = vertical ? vExpectedCharHeight(*field, *line) : expectedCharWidth(*field, *line);
    const MergeLimits m = limitsFor(ax, e);
    int before = 0;
    do {
      before = numberOfRecgs(list);
      passes(list, ax, m);
      finishLine(list, ax);
    } while (numberOfRecgs(list) != before);
  }
  return 1;
}

// size × (lineSize × 100 / refHeight) / 100; the model's size when
// refHeight is below 1.
std::int32_t scaledToLine(std::int32_t size, std::int32_t lineSize, std::int32_t refHeight) {
  if (refHeight < 1) return size;
  return static_cast<std::int32_t>(std::int64_t{size} * (std::int64_t{lineSize} * 100 / refHeight) / 100);
}

}  // namespace

std::int32_t expectedCharWidth(const Fld& field, const TextLine& line) {
  return scaledToLine(field.charWidth, line.y2 - line.y1 + 1, field.refHeight);
}

std::int32_t vExpectedCharHeight(const Fld& field, const TextLine& line) {
  return scaledToLine(field.charHeight, line.x2 - line.x1 + 1, field.refHeight);
}

int mergeOverlapsTight(Fld* field) { return mergeFieldLines(field, false, tightPasses); }
int vMergeOverlapsTight(Fld* field) { return mergeFieldLines(field, true, tightPasses); }
int mergeOverlapsLoose(Fld* field) { return mergeFieldLines(field, false, loosePass); }
int vMergeOverlapsLoose(Fld* field) { return mergeFieldLines(field, true, loosePass); }
