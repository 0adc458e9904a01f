#include "engine/layout/regions/result_cleanup.h"

#include <algorithm>

#include "engine/layout/regions/region_classifier.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"

namespace {

constexpr std::uint32_t kNoGap = 0x7FFFFFFF;
constexpr double kSurePicture = 0.7;

template <typename A, typename B>
bool overlaps(const A& a, const B& b) {
  return a.x2 >= b.x1 && b.x2 >= a.x1 && a.y2 >= b.y1 && b.y2 >= a.y1;
}

// a lies inside b, borders included.
template <typename A, typename B>
bool liesInside(const A& a, const B& b) {
  return b.x1 <= a.x1 && a.x2 <= b.x2 && b.y1 <= a.y1 && a.y2 <= b.y2;
}

bool isEmpty(const Fld* list) { return list == nullptr || list->next == list; }

// The rectangle of a record rebuilt from its parts: it starts from the old
// one with its sides swapped and is widened by every part.
template <typename R, typename P>
void refitFromParts(R* record, const P* parts) {
  std::int32_t x1 = record->x2, x2 = record->x1, y1 = record->y2, y2 = record->y1;
  for (const P* p = parts->next; p != parts; p = p->next) {
    x1 = std::min(x1, p->x1);
    y1 = std::min(y1, p->y1);
    x2 = std::max(x2, p->x2);
    y2 = std::max(y2, p->y2);
  }
  record->x1 = x1;
  record->y1 = y1;
  record->x2 = x2;
  record->y2 = y2;
}

bool insideSomeBox(const Recg* box, const Recg* boxes) {
  for (const Recg* b = boxes->next; b != boxes; b = b->next)
    if (liesInside(*box, *b)) return true;
  return false;
}

// Boxes of t inside boxes of s go when t's spacing is the closer one.
// Returns false when the spacing rule does not apply; else true with
// *dropped telling whether a box went.
bool dropRepeatedBoxes(const TextLine* s, int sDirection, TextLine* t, int tDirection, bool* dropped) {
  std::uint32_t sMean = 0, tMean = 0;
  const int g = avgCharGapOfLine(s, sDirection, &sMean);
  const int f = avgCharGapOfLine(t, tDirection, &tMean);
  *dropped = false;
  if (g < 0 || f < 0 || !(f < g || sMean < tMean)) return false;
  for (Recg* b = t->recg->next; b != t->recg; b = b->next) {
    if (!insideSomeBox(b, s->recg)) continue;
    b = freeRecgBp(b);
    *dropped = true;
  }
  return true;
}

// The lines of q that repeat lines of r lose their repeated boxes or go.
// Returns true when a line of q went or was refitted.
bool removeRepeatedLines(const Fld* r, Fld* q) {
  bool touched = false;
  for (const TextLine* s = r->lines->next; s != r->lines; s = s->next) {
    for (TextLine* t = q->lines->next; t != q->lines; t = t->next) {
      if (!overlaps(*s, *t)) continue;
      bool dropped = false;
      if (liesInside(*t, *s)) {
        t = freeTextLineBp(t);
        touched = true;
      } else if (dropRepeatedBoxes(s, r->attr.direction, t, q->attr.direction, &dropped)) {
        if (numberOfRecgs(t->recg) == 0) {
          t = freeTextLineBp(t);
          touched = true;
        } else if (dropped) {
          refitFromParts(t, t->recg);
          touched = true;
        }
      }
    }
  }
  return touched;
}

// One pass over the text fields; true when a field changed.
bool overlapPass(Fld* list) {
  bool changed = false;
  for (Fld* r = list->next; r != list; r = r->next) {
    if (r->attr.kind != kFldKindText || r->lines == nullptr) continue;
    for (Fld* q = list->next; q != list; q = q->next) {
      if (q == r || q->attr.kind != kFldKindText || !overlaps(*r, *q) || q->lines == nullptr) continue;
      const bool touched = removeRepeatedLines(r, q);
      if (numberOfTextLines(q->lines) == 0) {
        q = freeFldBp(q);
        changed = true;
      } else if (touched) {
        refitFromParts(q, q->lines);
        changed = true;
      }
    }
  }
  return changed;
}

}  // namespace

int avgCharGapOfLine(const TextLine* line, int direction, std::uint32_t* mean) {
  std::uint32_t unused = 0;
  if (mean == nullptr) mean = &unused;
  if (line->recg == nullptr) {
    *mean = 0;
    return -1;
  }
  const Recg* boxes = line->recg;
  std::uint32_t sum = 0;
  int counted = 0;
  for (const Recg* b = boxes->next; b != boxes && b->next != boxes; b = b->next) {
    const Recg* n = b->next;
    const std::int32_t gap = direction == 0 ? n->x1 - b->x2 : n->y1 - b->y2;
    if (gap < 0) continue;
    sum += static_cast<std::uint32_t>(gap);
    ++counted;
  }
  if (counted == 0) {
    *mean = kNoGap;
    return 0;
  }
  *mean = sum / static_cast<std::uint32_t>(counted);
  return counted;
}

void unionRect(quvel::Rect& rect, const quvel::Rect& other) {
  rect.x1 = std::min(rect.x1, other.x1);
  rect.y1 = std::min(rect.y1, other.y1);
  rect.x2 = std::max(rect.x2, other.x2);
  rect.y2 = std::max(rect.y2, other.y2);
}

int removeOverlappingTextLines(Fld** fields) {
  if (isEmpty(*fields)) {
    freeFldList(fields);
    return 1;
  }
  while (overlapPass(*fields)) {
  }
  if (isEmpty(*fields)) freeFldList(fields);
  return 1;
}

int deleteFldsInsidePicture(LayoutState& state, Fld** fields) {
  if (isEmpty(*fields)) {
    freeFldList(fields);
    return 1;
  }
  Fld* list = *fields;
  for (Fld* p = list->next; p != list; p = p->next) {
    if (p->attr.kind != kFldKindPicture) continue;
    std::int16_t kind = 0;
    double p1 = 0.0, p2 = 0.0;
    const quvel::Rect rect{p->x1, p->y1, p->x2, p->y2};
    if (classifyAreaKind(kind, state.image, rect, p1, p2, state.page) != kClassifyOk) continue;
    if (kind != kFldKindPicture || p1 < kSurePicture) continue;
    for (Fld* t = list->next; t != list; t = t->next)
      if (t != p && liesInside(*t, *p)) t = freeFldBp(t);
  }
  return 1;
}
