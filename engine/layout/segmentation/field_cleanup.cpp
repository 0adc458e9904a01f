/*
 * Prunes a region's field and separator lists in place by comparing pixel rectangles whose edges
 * are inclusive. The public functions each apply one reason for removal and keep no state between
 * calls. Most of them go through two loops: removeWhere tests fields one by one, removeOthers
 * tests them against a field that must survive. Nodes are freed while the circular list is being
 * walked, so the walk resumes from the node freeFldBp returns. A list reduced to its sentinel is
 * then freed through the caller's head pointer.
 */
#include "engine/layout/segmentation/field_cleanup.h"

#include <algorithm>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "engine/layout/measures/segment_area.h"

namespace {

constexpr double kLargePictureMm = 150;
constexpr double kInnerPictureMarginMm = 3;
constexpr std::int32_t kThinRatio = 20;
constexpr std::int32_t kTextLineMargin = 2;
constexpr std::int32_t kImageEdgeBand = 3;

struct Box {
  std::int32_t x1, y1, x2, y2;
};

Box boxOf(const Fld* f) { return {f->x1, f->y1, f->x2, f->y2}; }
Box widened(Box b, std::int32_t m) { return {b.x1 - m, b.y1 - m, b.x2 + m, b.y2 + m}; }
// Edges count as part of a box: one ending at column 10 overlaps one starting at column 10, but
// not one starting at column 11.
bool overlaps(const Box& a, const Box& b) { return a.x1 <= b.x2 && a.x2 >= b.x1 && a.y1 <= b.y2 && a.y2 >= b.y1; }
bool inside(const Box& in, const Box& out) {
  return in.x1 >= out.x1 && in.y1 >= out.y1 && in.x2 <= out.x2 && in.y2 <= out.y2;
}
bool sameBox(const Box& a, const Box& b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; }
bool isPicture(const Fld* f) { return f->attr.kind == kFldKindPicture; }
bool isEmpty(const Fld* list) { return list == nullptr || list->next == list; }

// Frees the list when it holds no field.
void dropEmptyList(Fld** list) {
  // A null head is left alone; only a sentinel linked to itself is freed, so callers must not use
  // an old copy of the head afterwards.
  if (*list != nullptr && isEmpty(*list)) freeFldList(list);
}

// Removes every field after or before `keep` for which `doomed` holds,
// leaving `keep` in place.
template <class Doomed>
void removeOthers(Fld* list, const Fld* keep, Doomed doomed) {
  // The caller is usually standing on `keep` in its own walk of the same list. Skipping that node
  // keeps the caller's position valid, whichever neighbours are freed on either side of it.
  for (Fld* f = list->next; f != list; f = f->next) {
    if (f != keep && doomed(f)) f = freeFldBp(f);
  }
}

// Removes every field for which `doomed` holds.
template <class Doomed>
void removeWhere(Fld* list, Doomed doomed) {
  for (Fld* f = list->next; f != list; f = f->next) {
    if (doomed(f)) f = freeFldBp(f);
  }
}

// A missing list counts as no overlap, so callers need not check for one.
bool anyOverlap(const Fld* list, const Box& box, bool (*wanted)(const Fld*)) {
  if (list == nullptr) return false;
  for (const Fld* f : dorvane::listNodes(list)) {
    if (wanted(f) && overlaps(boxOf(f), box)) return true;
  }
  return false;
}

bool isText(const Fld* f) { return f->attr.kind == kFldKindText; }
bool isTable(const Fld* f) { return f->attr.kind == kFldKindTable; }

bool onTextLine(const Fld* separator, const Fld* fields) {
  for (const Fld* f : dorvane::listNodes(fields)) {
    if (!isText(f) || f->lines == nullptr) continue;
    for (const TextLine* line : dorvane::listNodes(f->lines)) {
      // Only the text line is widened, not the separator. A line on rows 50 to 60 is tested as 48
      // to 62, so a separator on row 62 hits it and one on row 63 does not.
      if (overlaps(boxOf(separator), widened({line->x1, line->y1, line->x2, line->y2}, kTextLineMargin))) return true;
    }
  }
  return false;
}

// Whether the span [a1, a2] lies within the edge bands of an extent.
bool atEdge(std::int32_t a1, std::int32_t a2, std::int32_t extent) {
  // Touching a band is enough, and spans wholly outside the extent match neither half. With an
  // extent of 1000 the bands are 0 to 3 and 996 to 999.
  return (a1 <= kImageEdgeBand && a2 >= 0) || (a1 <= extent - 1 && a2 >= extent - 1 - kImageEdgeBand);
}

}  // namespace

// The field reached first in list order survives, because it removes its duplicates before the
// walk gets to them.
int deleteSamePictureFlds(Fld** fields) {
  if (fields == nullptr || *fields == nullptr) return kRecordOk;
  for (Fld* p = (*fields)->next; p != *fields; p = p->next) {
    if (!isPicture(p)) continue;
    const Box b = boxOf(p);
    removeOthers(*fields, p, [&](const Fld* f) { return isPicture(f) && sameBox(boxOf(f), b); });
  }
  dropEmptyList(fields);
  return kRecordOk;
}

int deleteLargeOrInnerPictureFlds(Fld** fields, const LayoutState& state) {
  if (fields == nullptr || *fields == nullptr) return kRecordOk;
  const double u = segmentUnitOf(state);
  // The unit converts millimetres to pixels and the products are truncated. At 8 pixels per mm the
  // limit is 1200 and the margin 24.
  const std::int32_t large = static_cast<std::int32_t>(kLargePictureMm * u);
  const std::int32_t margin = static_cast<std::int32_t>(kInnerPictureMarginMm * u);
  // Oversized pictures must go before the nesting pass, or they would first swallow the smaller
  // pictures lying inside them. Both sides have to exceed the limit, so a long but narrow picture
  // stays.
  removeWhere(*fields, [&](const Fld* f) {
    return isPicture(f) && f->y2 - f->y1 + 1 > large && f->x2 - f->x1 + 1 > large;
  });
  for (Fld* p = (*fields)->next; p != *fields; p = p->next) {
    if (!isPicture(p)) continue;
    // With the margin, two nearly equal pictures can each lie inside the other's reach; the
    // earlier one in the list then wins.
    const Box reach = widened(boxOf(p), margin);
    removeOthers(*fields, p, [&](const Fld* f) { return isPicture(f) && inside(boxOf(f), reach); });
  }
  dropEmptyList(fields);
  return kRecordOk;
}

int mergeOverlappedPictureFlds(Fld** fields) {
  if (fields == nullptr || *fields == nullptr) return kRecordOk;
  Fld* list = *fields;
  for (Fld* p = list->next; p != list; p = p->next) {
    if (!isPicture(p)) continue;
    // The inner walk starts from the head again, so p can also absorb fields that stand before it
    // in the list.
    for (Fld* q = list->next; q != list; q = q->next) {
      if (q == p || !isPicture(q) || !overlaps(boxOf(p), boxOf(q))) continue;
      const Box u{std::min(p->x1, q->x1), std::min(p->y1, q->y1), std::max(p->x2, q->x2), std::max(p->y2, q->y2)};
      // The whole union is tested, not just the two pictures, since it can cover corners that
      // belong to neither and may hold text. A refused pair stays as two overlapping fields.
      if (anyOverlap(list, u, isText)) continue;
      // p grows at once, so the fields that follow in this inner walk are tested against the
      // enlarged rectangle.
      p->x1 = u.x1, p->y1 = u.y1, p->x2 = u.x2, p->y2 = u.y2;
      q = freeFldBp(q);
    }
  }
  // The list cannot become empty here, because p survives each merge.
  return kRecordOk;
}

int deleteThinPictureFlds(Fld** fields) {
  if (fields == nullptr || *fields == nullptr) return kRecordOk;
  removeWhere(*fields, [](const Fld* f) {
    // The 64-bit sizes keep the products below from overflowing. A picture 10 wide and 200 high
    // stays, while one 201 high goes, as 201 exceeds 20 x 10.
    const std::int64_t w = f->x2 - f->x1 + 1;
    const std::int64_t h = f->y2 - f->y1 + 1;
    return isPicture(f) && (h > kThinRatio * w || w > kThinRatio * h);
  });
  dropEmptyList(fields);
  return kRecordOk;
}

int deleteInnerFldsOfKind(Fld** fields, std::uint8_t kind) {
  if (fields == nullptr || *fields == nullptr) return kRecordOk;
  for (Fld* q = (*fields)->next; q != *fields; q = q->next) {
    if (q->attr.kind != kind) continue;
    const Box outer = boxOf(q);
    removeOthers(*fields, q, [&](const Fld* f) { return f->attr.kind == kind && inside(boxOf(f), outer); });
  }
  dropEmptyList(fields);
  return kRecordOk;
}

int deleteSeparatorInPicture(Fld** separators, Fld* fields) {
  if (separators == nullptr || *separators == nullptr) return kRecordOk;
  removeWhere(*separators, [&](const Fld* s) {
    // Separators carrying the class 4 bit are exempt, even when they lie right across a picture.
    return (s->attr.kind & kSeparatorClass4) == 0 && anyOverlap(fields, boxOf(s), isPicture);
  });
  dropEmptyList(separators);
  return kRecordOk;
}

int deleteSeparatorInFld(Fld** separators, Fld* fields) {
  if (separators == nullptr || *separators == nullptr || fields == nullptr) return kRecordOk;
  removeWhere(*separators, [&](const Fld* s) {
    // The field's kind does not matter here, and a separator lying exactly on the field's border
    // counts as inside.
    for (const Fld* f : dorvane::listNodes(fields)) {
      if (inside(boxOf(s), boxOf(f))) return true;
    }
    return false;
  });
  dropEmptyList(separators);
  return kRecordOk;
}

int deleteSeparatorOnTextLine(Fld** separators, Fld* fields) {
  if (separators == nullptr || *separators == nullptr || fields == nullptr) return kRecordOk;
  // Marking runs over the full list first and does not protect a separator: a marked one is still
  // removed below if it meets a text line.
  for (Fld* s : dorvane::listNodes(*separators)) {
    if (anyOverlap(fields, boxOf(s), isTable)) s->attr.kind |= kSeparatorFromArrays;
  }
  removeWhere(*separators, [&](const Fld* s) { return onTextLine(s, fields); });
  dropEmptyList(separators);
  return kRecordOk;
}

int deleteSeparatorAtImageEdge(LayoutFlds* flds, const LayoutState& state) {
  if (flds == nullptr || state.image == nullptr) return kRecordOk;
  const std::int32_t height = state.image->height;
  // The width comes from the row stride at eight pixels to a byte, so padding at the end of a row
  // counts as image when the right edge is located.
  const std::int32_t width = state.image->bytesPerRow * 8;
  if (Fld* h = flds->list[kLayoutHSeparators]) {
    removeWhere(h, [&](const Fld* s) { return atEdge(s->y1, s->y2, height); });
    dropEmptyList(&flds->list[kLayoutHSeparators]);
  }
  if (Fld* v = flds->list[kLayoutVSeparators]) {
    removeWhere(v, [&](const Fld* s) { return atEdge(s->x1, s->x2, width); });
    dropEmptyList(&flds->list[kLayoutVSeparators]);
  }
  return kRecordOk;
}
