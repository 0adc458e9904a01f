// One-line text fields from the caller's areas.

#include "engine/layout/segmentation/one_line_fields.h"

#include <algorithm>
#include <climits>

#include "engine/layout/measures/layout_results.h"
#include "engine/core/components.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/regions/writing_direction.h"
#include "records/box_corners.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "records/recg_list.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/measures/outline_tree.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr std::int32_t kExtractionLimit = 1000000;
// An ordinary text line.
constexpr std::int16_t kOrdinaryLine = 1;
constexpr std::int16_t kPlainBlock = 0;
// keep values of the one-line layout.
constexpr std::int16_t kKeepState = 100;
// With this value makeOneLineFld clears the state itself; layoutUserfldAsOneLine clears it
// afterwards for any value but 100.
constexpr std::int16_t kClearAfterFields = 1;

// About 1 mm at the image's working resolution.
std::int32_t oneMillimetre(const CPICT_INFO& image) { return image.workResolution * 4 / 100; }

// A list is a ring around a head node, so a head that points to itself is empty.
bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

}  // namespace

int makeOneLineFld(LayoutState& state, LayoutFlds* out, std::int16_t keep) {
  if (!hasNodes(state.outlines)) return kOk;
  Outline* blocks = nullptr;
  Outline* block = createOutline(&blocks);
  Outline* line = block != nullptr ? createOutline(&block->children) : nullptr;
  if (line == nullptr) {
    freeOutlineList(&blocks);
    return kNoMemory;
  }
  // The inverted start lets the first component set all four sides; the hasNodes test above
  // guarantees that there is one.
  quvel::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const Outline* c : dorvane::listNodes(state.outlines)) {
    box.x1 = std::min(box.x1, c->x1);
    box.y1 = std::min(box.y1, c->y1);
    box.x2 = std::max(box.x2, c->x2);
    box.y2 = std::max(box.y2, c->y2);
  }
  // The components move into the line in their order; the emptied list goes.
  line->children = state.outlines;
  // The line must have taken the component list before state.outlines is pointed at the new block,
  // or the components would be lost.
  state.outlines = blocks;
  dorvane::copyCorners(*line, box);
  dorvane::copyCorners(*block, box);
  line->kind = kOrdinaryLine;
  block->kind = kPlainBlock;
  (void)mergeInnerCharOutline(state);
  // The field writer turns an automatic area into a table; its one line is
  // text like that of any other area.
  const std::uint8_t code = state.attrs.code;
  const bool automaticText = code == kAreaCodeAuto && state.attrs.table == 0;
  if (automaticText) state.attrs.code = kAreaCodeText;
  Fld* fields = nullptr;
  int made = makeFldsFromBlocks(state, &fields);
  // The area's own code comes back whether or not the fields were made, and the fields get it too,
  // so the switch to text does not show outside.
  state.attrs.code = code;
  if (automaticText) {
    for (Fld* f : dorvane::listNodes(fields)) f->attr.code = code;
  }
  if (addFldList(&fields, &out->list[kLayoutFields]) != kRecordOk) made = kRecordNoMemory;
  freeFldList(&fields);
  freeOutlineList(&state.outlines);
  freeOutlineList(&state.pictures);
  if (keep == kClearAfterFields) clearLayoutState(state);
  // Any other result of makeFldsFromBlocks counts as success, even if no field came out.
  return made == kRecordNoMemory ? kNoMemory : kOk;
}

int layoutUserfldAsOneLine(const quvel::Rect* rects, LayoutFlds* out, CPICT_INFO* image, CPICT_INFO* rcgImage,
                           AreaAttributes* attrs, Fld* childFlds, Recg* recgs, std::int16_t keep, LayoutState& state) {
  if (startAreaLayout(state, rects, image, rcgImage, nullptr, nullptr, *attrs, childFlds, recgs) != kOk) {
    return kNoMemory;
  }
  const int found = extractOutlineList(&state.outlines, image, state.workRect, 1,
                                       scaledLayoutThresholds.minOutlineSize, kExtractionLimit, 0);
  if (found == kComponentNoMemory) return kNoMemory;
  // Too many components is not an error: the area yields no field and the caller can go on with
  // the next one.
  if (found == kComponentLimitReached) return kOk;
  // Components in excluded fields leave before the direction is decided, so they can neither sway
  // it nor enter the line.
  deleteOutlineInFldList(state.excludedFlds, state.outlines);
  if (decideWritingDirection(state, state.areaRect) == kNoMemory) return kNoMemory;
  deleteInnerSmallOutline(state);
  // makeOneLineFld keeps the list order, so this sort sets the order of the characters in the
  // line.
  sortOutlineByX(state.outlines);
  // One line of text reads left to right, whatever the measurements said.
  state.attrs.direction = kDirectionHorizontal;
  const int made = makeOneLineFld(state, out, keep);
  if (keep != kKeepState) clearLayoutState(state);
  return made == kNoMemory ? kNoMemory : kOk;
}

int layoutOneLineFlds(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, std::int16_t keep,
                      const RecognitionPort& recognition, const TrialLayout& trials) {
  if (flds == nullptr || image == nullptr) return kOk;
  LayoutFlds local{};
  // Failure also frees the caller's lists, including the areas being walked, so the loop must be
  // left at once.
  auto failed = [&] {
    freeLayoutFlds(&local);
    freeLayoutFlds(flds);
    return kNoMemory;
  };
  for (Fld* area : dorvane::listNodes(flds->list[kLayoutAreas])) {
    if (area->attr.code == kAreaCodeExcluded) continue;
    const std::int32_t margin = area->attr.code == kAreaCodeAuto ? oneMillimetre(*image) : 0;
    // The first rectangle has the margin, the second is the area itself. At a workResolution of
    // 400 an automatic area grows by 16 pixels on each side, which can pass the image edge, hence
    // the clipping of both.
    quvel::Rect rects[2] = {{area->x1 - margin, area->y1 - margin, area->x2 + margin, area->y2 + margin},
                            {area->x1, area->y1, area->x2, area->y2}};
    clipRectToImage(rects[0], *image);
    clipRectToImage(rects[1], *image);
    // Empties the previous area's results so that they are not appended to flds a second time.
    freeLayoutFlds(&local);
    ScopedLayoutState state;
    if (state.init() != kOk) return failed();
    state->page.recognition = &recognition;
    state->trialLayout = &trials;
    const int r = layoutUserfldAsOneLine(rects, &local, image, rcgImage, &area->attr, area->children, area->recg,
                                         keep, *state);
    if (r == kNoMemory) return failed();
    if (r != 0 && addFldList(&local.list[kLayoutFields], &flds->list[kLayoutFields]) != kRecordOk) return failed();
  }
  freeLayoutFlds(&local);
  (void)setFieldNumOfKind(flds->list[kLayoutFields], kFldKindText);
  // The areas go last, since each round passes pointers into their nodes to the layout.
  freeFldList(&flds->list[kLayoutAreas]);
  return kOk;
}
