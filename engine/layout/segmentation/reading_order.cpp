/*
 * Settles block directions before fields are ordered, lays vertical text fields of mixed areas out
 * again, and folds separator classes in finished fields. The three steps are called separately and
 * share no state of their own; they change the blocks and fields they are given in place. Lack of
 * memory ends the first two at once, with the changes made so far kept.
 */
#include "engine/layout/segmentation/reading_order.h"

#include "engine/layout/measures/layout_results.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "engine/layout/segmentation/area_merges.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/field_relayout.h"
#include "engine/layout/segmentation/vertical_direction.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;

// A circular list without elements is a sentinel that points to itself.
bool hasNodes(const auto* list) { return list != nullptr && list->next != list; }

}  // namespace

int markBlockDirections(LayoutState& state) {
  Outline* blocks = state.outlines;
  if (!hasNodes(blocks)) return kOk;
  const std::uint8_t direction = state.attrs.direction;
  if (state.attrs.code == kAreaCodeAuto) {
    const std::uint8_t aux = (direction == 1 || direction == 3) ? 1 : 0;
    for (Outline* b : dorvane::listNodes(blocks)) b->aux = aux;
    return kOk;
  }
  if (direction != kDirectionDecidedHorizontal) {
    for (Outline* b : dorvane::listNodes(blocks)) b->aux = 0;
    return kOk;
  }
  // Every block is judged before the first join, because the joins and the removal work on the
  // whole list.
  for (Outline* b = blocks->next; b != blocks; b = b->next)
    if (decideVBlockDirection(*b, state) == kNoMemory) return kNoMemory;
  if (joinKeptBlocks(state) == kNoMemory || joinNearBlocksBesideColumns(state) == kNoMemory) return kNoMemory;
  (void)deleteBlocksInKeptBlock(state);
  return kOk;
}

int relayoutVerticalFldsInMixedArea(LayoutFlds* out, LayoutState& state) {
  Fld* list = out->list[kLayoutFields];
  if (!hasNodes(list)) return kOk;
  for (Fld* f = list->next; f != list;) {
    // Taken before the relayout, which puts its results where f stood; the walk thus goes on
    // behind them and does not lay them out again.
    Fld* next = f->next;
    if (f->attr.code != kAreaCodeAuto && f->attr.kind == kFldKindText && f->attr.direction == kDirectionVertical &&
        relayoutFld(f, state) == kNoMemory)
      return kNoMemory;
    f = next;
  }
  (void)setFieldNum(list);
  return kOk;
}

int foldSeparatorClass(Fld* hSeparators, Fld* vSeparators) {
  for (Fld* list : {hSeparators, vSeparators}) {
    if (list == nullptr) continue;
    for (Fld* s : dorvane::listNodes(list)) {
      if ((s->attr.kind & kSeparatorClass8) == 0) continue;
      // Only the class bits change, and other bits of kind stay. A second run finds no class 8 bit
      // and changes nothing.
      s->attr.kind = static_cast<std::uint8_t>((s->attr.kind & ~(kSeparatorClass8 | kSeparatorClass2)) |
                                               kSeparatorClass4);
    }
  }
  return kOk;
}
