/*
 * Turns a region's two separator arrays into page fields, y-separators first, with one shared loop
 * that skips ruled lines and borders; the first field that cannot be had ends both passes.
 */
#include "engine/layout/rules/separator_fields.h"

#include "records/fld_list.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/rules/separator_items.h"

namespace {

// Orientation word of a separator field.
constexpr std::int16_t kHorizontalSeparatorFld = 1;
constexpr std::int16_t kVerticalSeparatorFld = 2;

// Flag 1 is tested before the non-zero case, so a derived separator (flag 2) gets class 8 and flag
// 0 falls through to class 2.
std::uint8_t separatorFldKind(std::int16_t flag) {
  if (flag == kSeparatorGiven) return kSeparatorFromArrays | kSeparatorClass4;
  if (flag != 0) return kSeparatorFromArrays | kSeparatorClass8;
  return kSeparatorFromArrays | kSeparatorClass2;
}

int storeArray(const LayoutState& s, const SeparatorItem* items, std::int32_t count, Fld** list,
               std::int16_t orientation) {
  for (std::int32_t i = 0; i < count; ++i) {
    const SeparatorItem& sep = items[i];
    if (sep.kind == kSeparatorRuledLine || sep.kind == kSeparatorBorder) continue;
    Fld* f = createFld(list);
    if (f == nullptr) return kSegmentNoMemory;
    f->x1 = sep.x1, f->y1 = sep.y1, f->x2 = sep.x2, f->y2 = sep.y2;
    f->fieldNo = 1;
    f->column = -1;
    // The copy comes before the kind is set, since it overwrites the whole attribute block, kind
    // included.
    f->attr = s.origAttrs;
    f->attr.kind = separatorFldKind(sep.flag);
    f->laidOut = orientation;
  }
  return kSegmentOk;
}

}  // namespace

int storeSeparatorFlds(LayoutState& state, LayoutFlds& layout) {
  const int r = storeArray(state, state.ySeps, state.ySepCount, &layout.list[kLayoutHSeparators], kHorizontalSeparatorFld);
  if (r != kSegmentOk) return r;
  return storeArray(state, state.xSeps, state.xSepCount, &layout.list[kLayoutVSeparators], kVerticalSeparatorFld);
}
