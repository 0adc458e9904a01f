// The layout main, the copy of the laid-out text into the recognition
// image, and the void ruled lines of a table area.

#include "engine/layout/pipeline/layout_main.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/bit_rows.h"
#include "engine/core/scoped_picture.h"
#include "engine/imageprep/bit_image.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/pipeline/pipeline_trials.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/reading_order.h"
#include "engine/layout/rules/separator_measurement.h"
#include "engine/layout/segmentation/table_cells.h"
#include "records/box_corners.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "platform/imageio/imageio.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
// Flag bit of a separator field made from a ruled line.
constexpr std::uint8_t kFromRuledLine = 0x10;

// A field with the area's rectangle and attributes (no boxes, no lines).
Fld* appendAreaField(Fld** list, const Fld& area) {
  Fld* field = createFld(list);
  if (field == nullptr) return nullptr;
  dorvane::copyCorners(*field, area);
  field->attr = area.attr;
  return field;
}

int addPictureArea(const Fld& area, LayoutFlds& flds) {
  Fld* field = appendAreaField(&flds.list[kLayoutFields], area);
  if (field == nullptr) return kNoMemory;
  field->attr.code = kAreaCodePicture;
  field->attr.kind = kFldKindPicture;
  return kOk;
}

int addSeparatorArea(const Fld& area, LayoutFlds& flds) {
  // The longer side decides, whichever way round the corners are given: 200 by 5 pixels is
  // horizontal, while a square such as 30 by 30 goes to the vertical list.
  const bool horizontal = std::abs(area.x2 - area.x1) + 1 > std::abs(area.y2 - area.y1) + 1;
  Fld* field = appendAreaField(&flds.list[horizontal ? kLayoutHSeparators : kLayoutVSeparators], area);
  if (field == nullptr) return kNoMemory;
  field->attr.code = kAreaCodeSeparator;
  // Of the caller's kind only the bits in kCallerSeparatorKeptBits survive; class 4 is then set.
  field->attr.kind = static_cast<std::uint8_t>((area.attr.kind & kCallerSeparatorKeptBits) | kSeparatorClass4);
  return kOk;
}

// Runs the pipeline over one area with the separators found so far and
// moves its results into place. 1 or kNoMemory.
int layoutOneArea(Fld& area, LayoutFlds& flds, LayoutFlds& local, CPICT_INFO* image, CPICT_INFO* rcgImage,
                  KeisenLists* keisen, std::int16_t keep, LayoutState& state, CPICT_INFO* closedImage) {
  // `local` is reused from area to area, so it is emptied and then seeded with the separators
  // gathered so far; this is how an area's layout gets to see those of the areas before it.
  freeLayoutFlds(&local);
  if (copySeparatorFlds(&flds, &local) != kOk) return kNoMemory;
  // Only an automatic area gets a margin around its work rectangle, rects[0]; rects[1] keeps the
  // area's own corners. With d = 12, an area from x 100 to 500 is worked on from 88 to 512 before
  // clipping.
  const std::int32_t d =
      area.attr.code == kAreaCodeAuto ? truncatedUnits(1, pixelsPerMillimetre(image->workResolution)) : 0;
  quvel::Rect rects[2] = {{area.x1 - d, area.y1 - d, area.x2 + d, area.y2 + d}, {area.x1, area.y1, area.x2, area.y2}};
  clipRectToImage(rects[0], *image);
  clipRectToImage(rects[1], *image);
  const int laid = layoutArea(rects, &local, image, rcgImage, keisen, &area.attr, area.children, area.recg, keep, state,
                              closedImage);
  // Cleared before the result is looked at, so that the state is emptied on the failing paths as
  // well.
  clearLayoutState(state);
  if (laid == kNoMemory) return kNoMemory;
  // A result of 0 means the area gave no layout; that is no error, and the next areas are still
  // laid out.
  if (laid == 0) return kOk;
  for (int i = kLayoutFields; i < kLayoutLists; ++i) {
    // A failure here can leave some lists already extended; layoutFldList then frees the whole of
    // `flds`.
    if (addFldList(&local.list[i], &flds.list[i]) != kRecordOk) return kNoMemory;
  }
  return kOk;
}

// Lays out every area by its code. 1 or kNoMemory.
int layoutAreas(LayoutFlds& flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen, std::int16_t keep,
                LayoutState& state, CPICT_INFO* closedImage) {
  LayoutFlds local{};
  int result = kOk;
  for (Fld* area : dorvane::listNodes(flds.list[kLayoutAreas])) {
    clearLayoutState(state);
    switch (area->attr.code) {
      // An excluded area adds no field and leaves the result at kOk.
      case kAreaCodeExcluded:
        break;
      case kAreaCodePicture:
        result = addPictureArea(*area, flds);
        break;
      case kAreaCodeSeparator:
        result = addSeparatorArea(*area, flds);
        break;
      default:
        result = layoutOneArea(*area, flds, local, image, rcgImage, keisen, keep, state, closedImage);
        break;
    }
    // This break leaves the loop over the areas, so the first failure ends the walk and `local` is
    // still freed below.
    if (result != kOk) break;
  }
  freeLayoutFlds(&local);
  return result;
}

// Numbers the result fields by kind; sorts, merges, marks and numbers the
// separators; at the top level measures the separator lines and runs the
// table steps; folds the separator classes and fits the tables to their
// cells. kOk or kNoMemory.
int finishLayout(LayoutFlds& flds, CPICT_INFO* image, std::int16_t keep) {
  for (const std::uint8_t kind : {kFldKindText, kFldKindPicture, kFldKindTable}) {
    setFieldNumOfKind(flds.list[kLayoutFields], kind);
  }
  Fld** hSeps = &flds.list[kLayoutHSeparators];
  Fld** vSeps = &flds.list[kLayoutVSeparators];
  // Numbers are given after the sort and the merge, so that they follow the final order of each
  // list.
  sortFldByCenterY(*hSeps);
  sortFldByCenterX(*vSeps);
  mergeSameSeparatorFlds(hSeps);
  mergeSameSeparatorFlds(vSeps);
  markSeparatorsNearTables(*hSeps, flds.list[kLayoutFields]);
  markSeparatorsNearTables(*vSeps, flds.list[kLayoutFields]);
  setFieldNum(*hSeps);
  setFieldNum(*vSeps);
  // A nonzero `keep` skips the line measurement and the table cell steps; the class folding and
  // the fitting of tables below run for either value.
  if (keep == 0) {
    if (measureSeparatorLines(&flds, image) == kNoMemory) return kNoMemory;
    setTableCellBorders(flds.list[kLayoutFields], *hSeps, *vSeps, image);
    if (groupMergedCells(flds.list[kLayoutFields], image) == kNoMemory) return kNoMemory;
    alignCellText(flds.list[kLayoutFields], image);
  }
  foldSeparatorClass(*hSeps, *vSeps);
  fitTablesToCells(flds.list[kLayoutFields]);
  return kOk;
}

// Copies line by line and not the field's whole rectangle, so marks between the lines are not
// carried over by this step.
void copyLineRects(const Fld& field, CPICT_INFO* image, CPICT_INFO* rcgImage) {
  for (const TextLine* line : dorvane::listNodes(field.lines)) {
    const quvel::Rect r{line->x1, line->y1, line->x2, line->y2};
    copyImageRect(image, &r, rcgImage);
  }
}

// Tested for a field of the list and again for a table's cells; removeTouchingRules has this
// effect only on the cell-text kind.
bool isSkippedCell(const Fld& f) { return f.attr.kind == kFldKindCellText && f.attr.removeTouchingRules == 1; }

// Puts the pixels of `saved` back into the areas of `restored`. 1 or the
// image layer's failing code.
int restoreSavedAreas(Fld* restored, const CPICT_INFO& saved, CPICT_INFO* rcgImage) {
  for (Fld* area : dorvane::listNodes(restored)) {
    quvel::Rect r{area->x1, area->y1, area->x2, area->y2};
    clipRectToImage(r, saved);
    // The clipped corners are written back, so the caller's list changes along with the image.
    dorvane::copyCorners(*area, r);
    ScopedPicture piece;
    short result = MakeSubPictImageFromPict(&saved, &r, &piece.p);
    // Runs only when the cut succeeded, and pastes at the clipped corner the piece was cut from;
    // `result` then holds the code of the step that failed, if one did.
    if (result == kImgOk) result = CreateBlendImage(rcgImage, r.x1, r.y1, &piece.p, 0, 0);
    if (result != kImgOk) return result;
  }
  return kOk;
}

// Makes a void ruled line of every qualifying separator entry. 1 or kNoMemory.
int voidLinesOf(const SeparatorItem* entries, std::int32_t count, const Fld* ruled, bool horizontal, Keisen** out) {
  if (entries == nullptr) return kOk;
  // The walk stops at kSeparatorCapacity even when `count` is larger.
  for (std::int32_t i = 0; i < std::min(count, kSeparatorCapacity); ++i) {
    const SeparatorItem& e = entries[i];
    bool take = e.kind == kSeparatorWhiteGap || e.kind == kSeparatorCandidate || e.kind == kSeparatorBorder;
    // A ruled-line entry is taken only when a field made from a ruled line has the same position
    // across and overlaps it along its length. For a horizontal entry at x 100 to 400, y 50 to 52,
    // a field at x 300 to 900 matches with y 50 to 52 but not with y 50 to 53.
    if (e.kind == kSeparatorRuledLine) {
      for (const Fld* f : dorvane::listNodes(ruled)) {
        if ((f->attr.kind & kFromRuledLine) == 0) continue;
        take = take || (horizontal ? f->x1 <= e.x2 && f->x2 >= e.x1 && f->y1 == e.y1 && f->y2 == e.y2
                                   : f->y1 <= e.y2 && f->y2 >= e.y1 && f->x1 == e.x1 && f->x2 == e.x2);
      }
    }
    if (!take) continue;
    Keisen* k = createKeisen(out);
    if (k == nullptr) return kNoMemory;
    dorvane::copyCorners(*k, e);
    k->attribute = kKeisenAdded;
    // The flag keeps the entry's kind, so the kinds of separator stay distinguishable in the
    // output list.
    k->flag = e.kind;
  }
  return kOk;
}

AreaAttributes voidKeisenAttributes(std::uint8_t rows, std::uint8_t columns, std::uint8_t direction) {
  AreaAttributes a{};
  a.reserved0 = 1;
  a.code = kAreaCodeAuto;
  a.direction = direction;
  a.kind = kFldKindTable;
  a.table = 1;
  // Only the value 1 switches a search on; any other value of `rows` or `columns` counts as off,
  // the same test makeVoidKeisen applies when it reads the separators.
  a.findRows = rows == 1 ? 1 : 0;
  a.findColumns = columns == 1 ? 1 : 0;
  a.oneField = 0;
  a.hDottedSeparators = a.vDottedSeparators = a.hDottedLines = a.vDottedLines = 1;
  return a;
}

}  // namespace

int copySeparatorFlds(const LayoutFlds* source, LayoutFlds* target) {
  for (const int index : {kLayoutHSeparators, kLayoutVSeparators}) {
    for (const Fld* f : dorvane::listNodes(source->list[index])) {
      // Class 2 separators are not handed on. The others are copied with class 8 taken away and
      // class 4 set, while the source list stays unchanged.
      if ((f->attr.kind & kSeparatorClass2) != 0) continue;
      Fld* copy = appendAreaField(&target->list[index], *f);
      if (copy == nullptr) return kNoMemory;
      copy->attr.kind = static_cast<std::uint8_t>((f->attr.kind & ~(kSeparatorClass2 | kSeparatorClass8)) |
                                                  kSeparatorClass4);
    }
  }
  // The copies are added to whatever `target` already holds, so the merge runs over old and new
  // separators together.
  mergeSameSeparatorFlds(&target->list[kLayoutHSeparators]);
  mergeSameSeparatorFlds(&target->list[kLayoutVSeparators]);
  return kOk;
}

int copyTextLinesToRcgImage(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage) {
  Fld* restored = flds->list[kLayoutExtra];
  const bool keepRestored = numberOfFlds(restored) > 0;
  ScopedPicture saved;
  // The copy has to be taken before the text lines are drawn: restoreSavedAreas uses it at the end
  // to put back the pixels these areas had on entry.
  if (keepRestored) {
    const int r = copyPictImage(rcgImage, &saved.p);
    if (r == kBitImageNoMemory) return kNoMemory;
    if (r != kBitImageOk) return r;
  }
  for (const Fld* f : dorvane::listNodes(flds->list[kLayoutFields])) {
    if (f->attr.kind == kFldKindPicture || isSkippedCell(*f)) continue;
    if (f->attr.kind == kFldKindText) copyLineRects(*f, image, rcgImage);
    // For a table only the lines of its cells are copied, not lines of the table field itself.
    if (f->attr.kind != kFldKindTable) continue;
    for (const Fld* cell : dorvane::listNodes(f->cells)) {
      if (cell->attr.kind == kFldKindCellText && !isSkippedCell(*cell)) copyLineRects(*cell, image, rcgImage);
    }
  }
  return keepRestored ? restoreSavedAreas(restored, saved.p, rcgImage) : kOk;
}

int layoutFldList(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen, std::int16_t keep,
                  CPICT_INFO* closedImage, const PageContext& page) {
  // Declared before `state`, which keeps a pointer to it, and so destroyed after it.
  const PipelineTrials trials;
  ScopedLayoutState state;
  if (state.init() != kOk) {
    freeLayoutFlds(flds);
    return kNoMemory;
  }
  state->page = page;
  state->trialLayout = &trials;
  if (layoutAreas(*flds, image, rcgImage, keisen, keep, *state, closedImage) != kOk) {
    // Failure during the areas frees the whole of `flds`, partial results included; a later
    // failure frees only the input areas and leaves the result lists to the caller.
    freeLayoutFlds(flds);
    return kNoMemory;
  }
  // Only kNoMemory from the text copy counts as failure; another image-layer code is dropped and
  // the layout still returns kOk.
  if (finishLayout(*flds, image, keep) != kOk || copyTextLinesToRcgImage(flds, image, rcgImage) == kNoMemory) {
    freeFldList(&flds->list[kLayoutAreas]);
    return kNoMemory;
  }
  freeFldList(&flds->list[kLayoutAreas]);
  return kOk;
}

int makeVoidKeisen(KeisenLists* out, const quvel::Rect& rect, KeisenLists* keisen, std::uint8_t rows,
                   std::uint8_t columns, std::uint8_t direction, CPICT_INFO* image, CPICT_INFO* closedImage,
                   const PageContext& page) {
  // Returns before the output lists are emptied, so without an image they keep their former
  // content.
  if (image == nullptr || image->pixels == nullptr) return kOk;
  freeKeisenList(&out->horizontal);
  freeKeisenList(&out->vertical);
  quvel::Rect rects[2] = {rect, rect};
  clipRectToImage(rects[0], *image);
  clipRectToImage(rects[1], *image);
  AreaAttributes attrs = voidKeisenAttributes(rows, columns, direction);
  const PipelineTrials trials;
  ScopedLayoutState state;
  if (state.init() != kOk) return kNoMemory;
  state->page = page;
  state->trialLayout = &trials;
  LayoutFlds local{};
  // The state has to survive the layout, because the separator arrays read below belong to it.
  // `image` serves as the recognition image too, and no excluded fields or recognition records are
  // passed.
  int result = layoutArea(rects, &local, image, image, keisen, &attrs, nullptr, nullptr, kPipelineKeepState, *state,
                          closedImage);
  // Any result other than kNoMemory counts as success; voidLinesOf accepts a null separator array
  // and then adds nothing.
  if (result != kNoMemory) result = kOk;
  if (result == kOk && rows == 1) {
    // Separators along y become horizontal lines and those along x vertical ones. A direction that
    // was not asked for leaves its output list empty.
    result = voidLinesOf(state->ySeps, state->ySepCount, local.list[kLayoutHSeparators], true, &out->horizontal);
  }
  if (result == kOk && columns == 1) {
    result = voidLinesOf(state->xSeps, state->xSepCount, local.list[kLayoutVSeparators], false, &out->vertical);
  }
  freeLayoutFlds(&local);
  return result;
}
