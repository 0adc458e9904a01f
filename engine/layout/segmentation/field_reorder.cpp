// Reordering of a finished layout.

#include "engine/layout/segmentation/field_reorder.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline.h"
#include "engine/layout/segmentation/field_order.h"

using dorvane::listNodes;

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
// Sizes taken when no field tells them.
constexpr std::int32_t kDefaultSize = 50;
// Marks of the line nodes made from separator fields.
constexpr std::int16_t kHLineKind = 1;
constexpr std::int16_t kVLineKind = 2;
constexpr std::int16_t kSeparatorLineMark = -1;

std::int64_t fieldArea(const Fld& f) {
  return std::int64_t{f.x2 - f.x1 + 1} * std::int64_t{f.y2 - f.y1 + 1};
}

// The three field sizes whose means the reorder takes: character size,
// character gap and line height (column width in vertical writing).
struct SizeMeans {
  std::int32_t size = kDefaultSize;
  std::int32_t gap = kDefaultSize;
  std::int32_t pitch = kDefaultSize;
};

SizeMeans meanFieldSizes(Fld* fields, bool vertical) {
  std::int64_t size = 0, gap = 0, pitch = 0, n = 0;
  for (const Fld* f : listNodes(fields)) {
    if (f->attr.kind == kFldKindTable || f->attr.kind == kFldKindPicture) continue;
    size += vertical ? f->charHeight : f->charWidth;
    gap += f->charGap;
    pitch += f->refHeight;
    ++n;
  }
  if (n == 0) return {};
  return {static_cast<std::int32_t>(size / n), static_cast<std::int32_t>(gap / n),
          static_cast<std::int32_t>(pitch / n)};
}

// Adds a line node for every separator field; false when a node cannot be made.
bool addSeparatorLines(Fld* separators, Outline** lines, std::int16_t kind) {
  for (const Fld* f : listNodes(separators)) {
    Outline* o = createOutline(lines);
    if (o == nullptr) return false;
    o->x1 = f->x1;
    o->y1 = f->y1;
    o->x2 = f->x2;
    o->y2 = f->y2;
    o->kind = kind;
    o->mark = kSeparatorLineMark;
  }
  return true;
}

// The work state of a reorder: the fields' bounding box, their mean sizes
// and the separators as line components. A node that cannot be made ends
// the preparation; the reorder goes on with what there is.
void prepareReorderState(LayoutState& state, const LayoutFlds& flds, bool vertical) {
  Fld* fields = flds.list[kLayoutFields];
  bool first = true;
  for (const Fld* f : listNodes(fields)) {
    if (first) {
      state.workRect = quvel::Rect{f->x1, f->y1, f->x2, f->y2};
      first = false;
      continue;
    }
    state.workRect.x1 = std::min(state.workRect.x1, f->x1);
    state.workRect.y1 = std::min(state.workRect.y1, f->y1);
    state.workRect.x2 = std::max(state.workRect.x2, f->x2);
    state.workRect.y2 = std::max(state.workRect.y2, f->y2);
  }
  const SizeMeans means = meanFieldSizes(fields, vertical);
  if (vertical) {
    state.charHeight = means.size;
    state.vGap = means.gap;
    state.columnGap = means.pitch;
  } else {
    state.charWidth = means.size;
    state.hGap = means.gap;
    state.lineGap = means.pitch;
  }
  if (!addSeparatorLines(flds.list[kLayoutHSeparators], &state.hLines, kHLineKind)) return;
  addSeparatorLines(flds.list[kLayoutVSeparators], &state.vLines, kVLineKind);
}

int reorder(LayoutFlds* flds, bool vertical) {
  if (flds == nullptr) return kOk;
  Fld** fields = &flds->list[kLayoutFields];
  if (vertical) {
    sortFldByRightDesc(*fields);
  } else {
    sortFldByY(*fields);
  }
  sortFldByY(flds->list[kLayoutHSeparators]);
  sortFldByX(flds->list[kLayoutVSeparators]);
  if (numberOfFlds(*fields) == 0) return kOk;
  ScopedLayoutState state;
  if (state.init() != kOk) return kNoMemory;
  prepareReorderState(*state, *flds, vertical);
  if (vertical) {
    if (addVirtualSeparatorBetweenFlds(*fields, *state) == kNoMemory) return kNoMemory;
    return vsortFldsInReadingOrder(*fields, *state) == kNoMemory ? kNoMemory : kOk;
  }
  if (addVirtualSeparators(*fields, *state) == kNoMemory) return kNoMemory;
  return orderResultFlds(fields, *state) == kNoMemory ? kNoMemory : kOk;
}

}  // namespace

int decideReadingDirection(std::int16_t* direction, Fld* fields) {
  std::int64_t horizontal = 0, vertical = 0;
  for (const Fld* f : listNodes(fields)) {
    if (f->attr.kind != kFldKindText) continue;
    (f->attr.direction == kDirectionHorizontal ? horizontal : vertical) += fieldArea(*f);
  }
  if (direction != nullptr) *direction = vertical <= horizontal ? kReadingHorizontal : kReadingVertical;
  return kOk;
}

int reorderHorizontal(LayoutFlds* flds) { return reorder(flds, false); }

int reorderVertical(LayoutFlds* flds) { return reorder(flds, true); }
