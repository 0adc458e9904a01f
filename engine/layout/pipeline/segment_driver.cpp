/*
 * Carries the layout state through the stages whose order does not depend on the writing
 * direction: looking for pictures, cutting blocks at candidate areas and finishing the fields.
 * What differs by direction arrives as function pointers. The pending-area lists, held outside the
 * state, link the calls: pictureSteps may have them filled, applyPendingAreas works on them and
 * lastPendingAreaSteps frees them. A failing result goes straight back to the caller, while a
 * result cast to void does not stop the run.
 */
#include "engine/layout/pipeline/segment_driver.h"

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/small_lines.h"
#include "engine/layout/pipeline/picture_decision.h"
#include "engine/layout/regions/picture_list.h"
#include "engine/layout/segmentation/area_judgements.h"
#include "engine/layout/segmentation/table_cells.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/field_cleanup.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/segmentation/line_roles.h"

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;

// A fixed area passes even when its table attribute is 1, because that attribute counts only for
// automatic areas.
bool decidesPictureCandidates(const SegmentArea& a, const AreaAttributes& attrs) {
  return !a.keepAll && !(a.automatic && attrs.table == 1);
}

bool removesSmallLines(const SegmentArea& a, const AreaAttributes& attrs) {
  return !a.automatic && attrs.removeSmallLines == 1;
}

// Code 0 passes whatever the table attribute holds. An automatic area with another code needs
// exactly 0 there, a narrower test than the "not 1" with which pictureSteps adds the area as a
// picture.
bool relayoutsTables(const SegmentArea& a, const AreaAttributes& attrs) {
  return a.code == 0 || (a.automatic && attrs.table == 0);
}

// The held count is asked last, so automatic and single-column areas answer false whatever the
// lists hold.
bool pendingIdle(const SegmentArea& a) { return !a.automatic && !a.singleColumn && pendingAreasHeld() == 0; }

int pictureSteps(LayoutState& s, const SegmentArea& a, int (*frameEdges)(LayoutState&),
                 int (*collectAreas)(LayoutState&)) {
  if (!a.keepAll) {
    if (a.automatic && s.attrs.table != 1) {
      if (const int r = addAreaAsPicture(s); r != kOk) return r;
    }
    if (decidesPictureCandidates(a, s.attrs)) {
      // Only kNoMemory ends the run here. Any other result goes on to the removal of covered
      // pictures.
      if (decidePictureCandidates(s) == kNoMemory) return kNoMemory;
      (void)deleteCoveredPictures(s);
    }
    if (!a.automatic) {
      if (const int r = frameEdges(s); r != kOk) return r;
    }
  }
  // This stands outside the keep-all check, so fixed areas of that kind can collect candidates
  // too. Lists already held are not collected again.
  if (collectAreas != nullptr && pendingIdle(a)) {
    if (const int r = collectAreas(s); r != kOk) return r;
  }
  return 1;
}

int applyPendingAreas(LayoutState& s, int (*split)(LayoutState&)) {
  if (const int r = split(s); r != kOk) return r;
  return judgePendingAreasByRecog(s, 0);
}

int lastPendingAreaSteps(LayoutState& s, const SegmentArea& a, int (*build)(LayoutState&),
                         int (*split)(LayoutState&)) {
  if (const int r = applyPendingAreas(s, split); r != kOk) return r;
  // Freed before the test below, which asks for a held count of 0; otherwise the areas just
  // applied would block the second pass.
  freePendingAreaLists();
  if (pendingIdle(a)) {
    if (const int r = build(s); r != kOk) return r;
    if (const int r = applyPendingAreas(s, split); r != kOk) return r;
    freePendingAreaLists();
  }
  return 1;
}

// Line joins take the vertical ruled, frame and virtual lists as barriers, so whatever goes here
// no longer keeps lines apart in later joins.
void keepGivenRulesOnly(LayoutState& s) {
  keepOutlineWithMark(&s.hLines, 1);
  keepOutlineWithMark(&s.vLines, 1);
  freeOutlineList(&s.hVirtualSeps);
  freeOutlineList(&s.vVirtualSeps);
  freeOutlineList(&s.hFrameLines);
  freeOutlineList(&s.vFrameLines);
}

int fieldPostSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a, std::uint8_t mixedDirection,
                   int (*mixedRelayout)(LayoutFlds*, LayoutState&)) {
  Fld** fields = &out->list[kLayoutFields];
  if (!a.automatic) {
    if (s.attrs.direction == mixedDirection) {
      // Comes first so that the roles and splits below work on the fields it leaves in `out`.
      if (const int r = mixedRelayout(out, s); r != kOk) return r;
    }
    (void)setLineRoles(*fields);
    if (removesSmallLines(a, s.attrs)) (void)removeSmallLines(*fields);
    if (const int r = splitFldsAtIndents(fields); r != kOk) return r;
    if (const int r = splitFldsAtRoleChanges(fields); r != kOk) return r;
  }
  if (relayoutsTables(a, s.attrs)) {
    if (const int r = relayoutTableFlds(out, s); r != kOk) return r;
  }
  return 1;
}

void cleanUpResultFlds(LayoutFlds* out, const LayoutState& s) {
  // Points at the list head, which is read anew for each call below, so a step that replaces the
  // first field does not leave the next one with an old head.
  Fld** fields = &out->list[kLayoutFields];
  (void)mergeSameSeparatorFlds(&out->list[kLayoutHSeparators]);
  (void)mergeSameSeparatorFlds(&out->list[kLayoutVSeparators]);
  (void)deleteSamePictureFlds(fields);
  for (const std::uint8_t kind : {kFldKindText, kFldKindPicture, kFldKindCellText, kFldKindTable})
    (void)deleteInnerFldsOfKind(fields, kind);
  (void)deleteSeparatorInPicture(&out->list[kLayoutHSeparators], *fields);
  (void)deleteSeparatorInPicture(&out->list[kLayoutVSeparators], *fields);
  (void)deleteSeparatorInFld(&out->list[kLayoutHSeparators], s.excludedFlds);
  (void)deleteSeparatorInFld(&out->list[kLayoutVSeparators], s.excludedFlds);
  (void)deleteLargeOrInnerPictureFlds(fields, s);
  (void)mergeOverlappedPictureFlds(fields);
  (void)deleteThinPictureFlds(fields);
  (void)deleteSeparatorOnTextLine(&out->list[kLayoutHSeparators], *fields);
  (void)deleteSeparatorOnTextLine(&out->list[kLayoutVSeparators], *fields);
  (void)deleteSeparatorAtImageEdge(out, s);
}
