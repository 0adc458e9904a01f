#include "engine/layout/segmentation/field_order.h"

#include <algorithm>

#include "engine/layout/measures/layout_results.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "platform/alloc/alloc_array.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr int kMaxReorderedFlds = 100;
constexpr std::int16_t kWholeSeparator = 16;
constexpr double kVirtualShare = 0.7;
constexpr std::int32_t kLeastCoverage = 10;

bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }
std::int32_t span(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) {
  return std::min(a2, b2) - std::max(a1, b1) + 1;
}
bool overlapsY(const Outline& o, const Fld& f) { return span(o.y1, o.y2, f.y1, f.y2) > 0; }
bool overlapsX(const Outline& o, const Fld& f) { return span(o.x1, o.x2, f.x1, f.x2) > 0; }

// A vertical line or separator between P (left) and Q beside either.
bool columnBetween(const Outline* list, const Fld& p, const Fld& q) {
  if (!hasNodes(list)) return false;
  for (const Outline* s : dorvane::listNodes(list)) {
    if (s->x1 > p.x2 && s->x2 < q.x1 && (overlapsY(*s, p) || overlapsY(*s, q))) return true;
  }
  return false;
}

// A horizontal line or separator between Q (above) and P across either.
bool rowBetween(const Outline* list, const Fld& p, const Fld& q) {
  if (!hasNodes(list)) return false;
  for (const Outline* s : dorvane::listNodes(list)) {
    if (s->y1 > q.y2 && s->y2 < p.y1 && (overlapsX(*s, p) || overlapsX(*s, q))) return true;
  }
  return false;
}

bool movesAhead(const Fld& p, const Fld& q, const LayoutState& state) {
  if (p.attr.direction != 1 || q.attr.direction != 1 || q.laidOut == 1 || p.x1 >= q.x1) return false;
  if (span(p.y1, p.y2, q.y1, q.y2) <= 0 && q.y2 >= p.y1) return false;
  return !columnBetween(state.vLines, p, q) && !columnBetween(state.vVirtualSeps, p, q) &&
         !rowBetween(state.hLines, p, q) && !rowBetween(state.hVirtualSeps, p, q);
}

// Q lies left of P, beside or above it, with no line between them.
bool movesBehind(const Fld& p, const Fld& q, const LayoutState& state, bool* blocked) {
  *blocked = false;
  if (q.laidOut == 1 || q.attr.direction != 0 || q.x1 >= p.x1) return false;
  if (span(p.y1, p.y2, q.y1, q.y2) <= 0 && q.y2 >= p.y1) return false;
  *blocked = columnBetween(state.vLines, q, p) || columnBetween(state.vVirtualSeps, q, p) ||
             rowBetween(state.hLines, p, q) || rowBetween(state.hVirtualSeps, p, q);
  return !*blocked;
}

// A field overlapping the box across it, or fields on both its sides.
bool bridged(const Fld* fields, const Outline& box) {
  bool left = false, right = false;
  for (const Fld* f : dorvane::listNodes(fields)) {
    if (f->y1 > box.y2) break;
    if (span(f->y1, f->y2, box.y1, box.y2) <= 0) continue;
    if (f->x1 < box.x1 && f->x2 > box.x2) return true;
    left = left || f->x2 < box.x1;
    right = right || f->x1 > box.x2;
  }
  return left && right;
}

// Raises the share from the separators of a list; a whole separator sets
// (100, 0) and ends the list. `across` picks the vertical list.
void virtualShares(const Outline* list, const quvel::Rect& r, bool across, std::int32_t& mine, std::int32_t& other) {
  if (!hasNodes(list)) return;
  const std::int32_t extent = across ? r.y2 - r.y1 + 1 : r.x2 - r.x1 + 1;
  for (const Outline* s : dorvane::listNodes(list)) {
    const std::int32_t ox = span(s->x1, s->x2, r.x1, r.x2), oy = span(s->y1, s->y2, r.y1, r.y2);
    if (ox <= 0 || oy <= 0) continue;
    if (s->kind == kWholeSeparator) {
      mine = 100;
      other = 0;
      return;
    }
    const auto share = static_cast<std::int32_t>((across ? oy : ox) * 100 * kVirtualShare / extent);
    mine = std::max(mine, share);
  }
}

void ruledShares(const Outline* list, const quvel::Rect& r, bool across, std::int32_t& mine) {
  if (!hasNodes(list)) return;
  const std::int32_t extent = across ? r.y2 - r.y1 + 1 : r.x2 - r.x1 + 1;
  for (const Outline* s : dorvane::listNodes(list)) {
    const std::int32_t ox = span(s->x1, s->x2, r.x1, r.x2), oy = span(s->y1, s->y2, r.y1, r.y2);
    if (ox <= 0 || oy <= 0) continue;
    mine = std::max(mine, (across ? oy : ox) * 100 / extent);
  }
}

int whiteRuns(Outline** out, const Fld* fields, const LayoutState& state, bool rows) {
  const quvel::Rect& r = state.workRect;
  const std::int32_t from = rows ? r.y1 : r.x1, to = rows ? r.y2 : r.x2;
  if (to < from) return kOk;
  quvel::alloc::AllocArray<std::int32_t> counts;
  if (!counts.allocate(static_cast<std::size_t>(to - from + 1))) return kNoMemory;
  if (fields != nullptr) {
    for (const Fld* f : dorvane::listNodes(fields)) {
      if (f->x1 >= r.x2 || f->x2 <= r.x1 || f->y1 >= r.y2 || f->y2 <= r.y1) continue;
      const std::int32_t a1 = std::max(rows ? f->y1 : f->x1, from), a2 = std::min(rows ? f->y2 : f->x2, to);
      const std::int32_t add = rows ? f->x2 - f->x1 + 1 : f->y2 - f->y1 + 1;
      for (std::int32_t v = a1; v <= a2; ++v) counts[v - from] += add;
    }
  }
  for (std::int32_t v = from; v <= to;) {
    if (counts[v - from] != 0) {
      ++v;
      continue;
    }
    std::int32_t end = v;
    while (end + 1 <= to && counts[end + 1 - from] == 0) ++end;
    Outline* box = createOutline(out);
    if (box == nullptr) return kNoMemory;
    if (rows) {
      box->x1 = r.x1, box->x2 = r.x2, box->y1 = v, box->y2 = end;
    } else {
      box->x1 = v, box->x2 = end, box->y1 = r.y1, box->y2 = r.y2;
    }
    v = end + 1;
  }
  return kOk;
}

}  // namespace

int reorderVerticalFlds(Fld* list, const LayoutState& state) {
  if (list == nullptr) return kOk;
  const int n = dorvane::listCount(list);
  if (n > kMaxReorderedFlds) return kOk;
  const long limit = static_cast<long>(n) * n + 1;
  long moves = 0;
  for (Fld* p = list->next; p != list; p = p->next) {
    if (p->laidOut == 1) continue;
    for (Fld* q = p->next; q != list; q = q->next) {
      if (!movesAhead(*p, *q, state)) continue;
      dorvane::listUnlink(q);
      dorvane::listLinkBefore(p, q);
      if (++moves > limit) return kOk;
      break;
    }
  }
  return kOk;
}

int reorderHorizontalFlds(Fld* list, const LayoutState& state) {
  if (list == nullptr) return kOk;
  const int n = dorvane::listCount(list);
  if (n > kMaxReorderedFlds) return kOk;
  const long limit = static_cast<long>(n) * n + 1;
  long moves = 0;
  for (Fld* p = list->next; p != list;) {
    Fld* following = p->next;
    if (p->laidOut != 1 && p->attr.direction == 0) {
      for (Fld* q = p->next; q != list; q = q->next) {
        bool blocked = false;
        if (movesBehind(*p, *q, state, &blocked)) {
          dorvane::listUnlink(p);
          dorvane::listLinkAfter(q, p);
          if (++moves > limit) return kOk;
          break;
        }
        if (blocked) break;
      }
    }
    p = following;
  }
  return kOk;
}

int markBridgedSeparators(const Fld* fields, Outline* separators) {
  if (separators == nullptr) return kOk;
  for (Outline* box : dorvane::listNodes(separators)) {
    box->kind = -1;
    if (fields != nullptr && box->y2 - box->y1 >= box->x2 - box->x1 && bridged(fields, *box)) box->kind = 1;
  }
  return kOk;
}

int separatorCoverage(std::int32_t* horizontal, std::int32_t* vertical, const quvel::Rect& rect,
                      const LayoutState& state) {
  std::int32_t h = 0, v = 0;
  if (hasNodes(state.hLines) || hasNodes(state.vLines) || hasNodes(state.hVirtualSeps) ||
      hasNodes(state.vVirtualSeps)) {
    virtualShares(state.hVirtualSeps, rect, false, h, v);
    virtualShares(state.vVirtualSeps, rect, true, v, h);
    ruledShares(state.hLines, rect, false, h);
    ruledShares(state.vLines, rect, true, v);
  }
  if (horizontal != nullptr) *horizontal = h < kLeastCoverage ? 0 : h;
  if (vertical != nullptr) *vertical = v < kLeastCoverage ? 0 : v;
  return kOk;
}

int findWhiteRowsOverFlds(Outline** out, const Fld* fields, const LayoutState& state) {
  return whiteRuns(out, fields, state, true);
}

int findWhiteColumnsOverFlds(Outline** out, const Fld* fields, const LayoutState& state) {
  return whiteRuns(out, fields, state, false);
}
