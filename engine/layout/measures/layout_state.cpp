/*
 * Manages what one layout record owns from allocation to release. The two separator arrays are
 * allocated once and survive each reset, while component lists, cell grid and copied records last
 * for one area. Starting an area runs reset, which runs clear, before anything new is stored, and
 * the final free builds on the same clear. Released pointers become null, so these steps can be
 * repeated.
 */
#include "engine/layout/measures/layout_state.h"

#include <cstring>

#include "engine/core/components.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;

constexpr std::size_t kSeparatorArrayBytes = kSeparatorCapacity * sizeof(SeparatorItem);

SeparatorItem* allocSeparatorArray() {
  return static_cast<SeparatorItem*>(CALLOC(kSeparatorCapacity, sizeof(SeparatorItem)));
}

void freeSeparatorArray(SeparatorItem*& items) {
  FREE(items, kSeparatorArrayBytes);
  items = nullptr;
}

}  // namespace

int initLayoutState(LayoutState& state) {
  // Overwrites every pointer without releasing it, so a record that still owns memory must go
  // through freeLayoutState first.
  state = LayoutState{};
  state.ySeps = allocSeparatorArray();
  if (state.ySeps == nullptr) return kNoMemory;
  state.xSeps = allocSeparatorArray();
  if (state.xSeps == nullptr) {
    freeSeparatorArray(state.ySeps);
    return kNoMemory;
  }
  return kOk;
}

void resetLayoutState(LayoutState& state) {
  // The pipeline clears the record before it resets it; releasing here too
  // keeps a reset from forgetting lists that are still owned.
  clearLayoutState(state);
  // The assignment below zeroes the whole record, so the array pointers are held in locals;
  // without them both arrays would leak.
  SeparatorItem* ySeps = state.ySeps;
  SeparatorItem* xSeps = state.xSeps;
  const PageContext page = state.page;
  const TrialLayout* trials = state.trialLayout;
  state = LayoutState{};
  state.page = page;
  state.trialLayout = trials;
  // Clears the full capacity, not just the entries in use; the pointers are null if the record was
  // never initialised.
  if (ySeps != nullptr) std::memset(static_cast<void*>(ySeps), 0, kSeparatorArrayBytes);
  if (xSeps != nullptr) std::memset(static_cast<void*>(xSeps), 0, kSeparatorArrayBytes);
  state.ySeps = ySeps;
  state.xSeps = xSeps;
}

int startAreaLayout(LayoutState& state, const quvel::Rect* rects, CPICT_INFO* image, CPICT_INFO* rcgImage,
                    CPICT_INFO* closedImage, KeisenLists* keisen, const AreaAttributes& attrs, const Fld* excludedFlds,
                    const Recg* ownRecgs) {
  // The reset frees and zeroes the old contents first, so rects, attrs, excludedFlds and ownRecgs
  // must not point into this same record.
  resetLayoutState(state);
  state.image = image;
  state.rcgImage = rcgImage;
  state.closedImage = closedImage;
  state.keisen = keisen;
  state.attrs = attrs;
  state.origAttrs = attrs;
  state.workRect = rects[0];
  state.areaRect = rects[1];
  // If a copy fails, whatever the record already holds stays owned by it until the next clear.
  if (copyFldList(excludedFlds, &state.excludedFlds) != kRecordOk) return kNoMemory;
  if (copyRecgList(ownRecgs, &state.ownRecgs) != kRecordOk) return kNoMemory;
  prepareLayoutThresholds(image->workResolution);
  return kOk;
}

void clearLayoutState(LayoutState& state) {
  // A new owned Outline list must be added here, or each reset would lose its nodes.
  for (Outline** list : {&state.outlines, &state.pictures, &state.tables, &state.hLines, &state.vLines,
                         &state.hVirtualSeps, &state.vVirtualSeps, &state.hFrameLines, &state.vFrameLines,
                         &state.tinyOutlines, &state.reducedOutlines, &state.gapRecords}) {
    freeOutlineList(list);
  }
  freeCellGrid(state);
  freeFldList(&state.excludedFlds);
  freeRecgList(&state.ownRecgs);
}

void freeLayoutState(LayoutState& state) {
  clearLayoutState(state);
  freeSeparatorArray(state.ySeps);
  freeSeparatorArray(state.xSeps);
}

int allocCellGrid(LayoutState& state, std::int32_t rows, std::int32_t columns) {
  freeCellGrid(state);
  if (rows <= 0 || columns <= 0) return kOk;
  // Both counts come from separator counts of at most kSeparatorCapacity.
  const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  state.cellGrid = static_cast<CellGridCell*>(CALLOC(cells, sizeof(CellGridCell)));
  if (state.cellGrid == nullptr) return kNoMemory;
  state.cellGridRows = rows;
  state.cellGridColumns = columns;
  return kOk;
}

void freeCellGrid(LayoutState& state) {
  if (state.cellGrid != nullptr) {
    // FREE needs the allocated size, recomputed from the stored counts, so these must change only
    // together with the grid.
    const std::size_t cells =
        static_cast<std::size_t>(state.cellGridRows) * static_cast<std::size_t>(state.cellGridColumns);
    FREE(state.cellGrid, cells * sizeof(CellGridCell));
  }
  state.cellGrid = nullptr;
  state.cellGridRows = 0;
  state.cellGridColumns = 0;
}

quvel::Rect& clipRectToImage(quvel::Rect& rect, const CPICT_INFO& image) {
  // With 13 bytes per row the limit is 103, even if the picture is 100 pixels wide.
  const std::int32_t right = image.bytesPerRow * 8 - 1;
  const std::int32_t bottom = image.height - 1;
  // Each side meets one limit only: x 120..150 against right = 103 becomes 120..103, so callers
  // can get x1 > x2.
  if (rect.x1 < 0) rect.x1 = 0;
  if (rect.x2 > right) rect.x2 = right;
  if (rect.y1 < 0) rect.y1 = 0;
  if (rect.y2 > bottom) rect.y2 = bottom;
  return rect;
}
