/*
 * Runs the direction-neutral stages of segmentation on a shared layout state, with the direction's
 * own work passed in as function pointers. The picture decision, the judgement by recognition, the
 * small-line removal and the table re-layout are reached through engineServices(); the other steps
 * are called directly. Pictures and candidate areas come first, the pending areas are applied and
 * freed before fields are written, and the field steps work on the lists in `out`.
 */
#include "engine/layout/pipeline/segment_driver_steps.h"

#include "engine/core/engine_services.h"
#include "engine/layout/regions/picture_list.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/field_cleanup.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/segmentation/line_roles.h"

// False for automatic and single-column areas in any case, so they neither collect candidate areas
// nor get the second pass in lastPendingAreaSteps.
bool pendingIdle(const SegmentArea& a) { return !a.automatic && !a.singleColumn && pendingAreasHeld() == 0; }

int pictureSteps(LayoutState& s, const SegmentArea& a, int (*frameEdges)(LayoutState&),
                 int (*collectAreas)(LayoutState&)) {
  if (!a.keepAll) {
    if (a.automatic && s.attrs.table != 1) SEG_TRY(addAreaAsPicture(s));
    if (!(a.automatic && s.attrs.table == 1)) {
      // The conditional turns each result except -111 into 1, so an answer of 0, for example, does
      // not count as a failure.
      SEG_TRY(engineServices().decidePictureCandidates(s) == -111 ? -111 : 1);
      (void)deleteCoveredPictures(s);
    }
    if (!a.automatic) SEG_TRY(frameEdges(s));
  }
  // Depends on the pending lists and not on keepAll, so a keep-all area that is fixed and has
  // several columns still collects candidates.
  if (collectAreas != nullptr && pendingIdle(a)) SEG_TRY(collectAreas(s));
  return 1;
}

int applyPendingAreas(LayoutState& s, int (*split)(LayoutState&)) {
  SEG_TRY(split(s));
  // The judgement comes after the split, so it meets blocks that are already cut, and its result
  // becomes the result of the whole step.
  return engineServices().judgePendingAreasByRecog(s, 0);
}

int lastPendingAreaSteps(LayoutState& s, const SegmentArea& a, int (*build)(LayoutState&),
                         int (*split)(LayoutState&)) {
  SEG_TRY(applyPendingAreas(s, split));
  // The lists must be empty before pendingIdle is asked again, or the rebuild on the final blocks
  // would be skipped.
  freePendingAreaLists();
  if (pendingIdle(a)) {
    SEG_TRY(build(s));
    SEG_TRY(applyPendingAreas(s, split));
    freePendingAreaLists();
  }
  return 1;
}

void keepGivenRulesOnly(LayoutState& s) {
  // Mark 1 is the only thing that saves a ruled line here; the four lists freed below go whatever
  // marks their entries carry.
  keepOutlineWithMark(&s.hLines, 1);
  keepOutlineWithMark(&s.vLines, 1);
  freeOutlineList(&s.hVirtualSeps);
  freeOutlineList(&s.vVirtualSeps);
  freeOutlineList(&s.hFrameLines);
  freeOutlineList(&s.vFrameLines);
}

int fieldPostSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a, std::uint8_t mixedDirection,
                   int (*mixedRelayout)(LayoutFlds*, LayoutState&)) {
  EngineServices& sv = engineServices();
  Fld** fields = &out->list[kLayoutFields];
  if (!a.automatic) {
    if (s.attrs.direction == mixedDirection) SEG_TRY(mixedRelayout(out, s));
    (void)setLineRoles(*fields);
    if (s.attrs.removeSmallLines == 1) (void)sv.removeSmallLines(*fields);
    // Both splits get the address of the list head, so they can change the list itself, and they
    // follow the small-line removal.
    SEG_TRY(splitFldsAtIndents(fields));
    SEG_TRY(splitFldsAtRoleChanges(fields));
  }
  if (a.code == 0 || (a.automatic && s.attrs.table == 0)) SEG_TRY(sv.relayoutTableFlds(out, s));
  return 1;
}

void cleanUpResultFlds(LayoutFlds* out, const LayoutState& s) {
  Fld** fields = &out->list[kLayoutFields];
  (void)mergeSameSeparatorFlds(&out->list[kLayoutHSeparators]);
  (void)mergeSameSeparatorFlds(&out->list[kLayoutVSeparators]);
  (void)deleteSamePictureFlds(fields);
  // Inner fields go one kind at a time, before the separators are tested against the fields that
  // remain.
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
