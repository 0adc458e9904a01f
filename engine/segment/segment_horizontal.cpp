#include "engine/segment/segment_horizontal.h"

#include "engine/core/engine_services.h"
#include "engine/layout/layout_thresholds.h"
#include "engine/layout/picture_list.h"
#include "engine/layout/underlined_text.h"
#include "engine/segment/area_cut.h"
#include "engine/segment/area_merges.h"
#include "engine/segment/block_merges.h"
#include "engine/segment/block_splits.h"
#include "engine/segment/cut_gap_splits.h"
#include "engine/segment/blocks.h"
#include "engine/segment/field_cleanup.h"
#include "engine/records/outline_lists.h"
#include "engine/segment/field_finishing.h"
#include "engine/segment/fields_from_blocks.h"
#include "engine/segment/keisen_in_blocks.h"
#include "engine/segment/line_grouping.h"
#include "engine/segment/line_joins.h"
#include "engine/segment/line_merges.h"
#include "engine/segment/line_preparation.h"
#include "engine/segment/line_statistics.h"
#include "engine/segment/noise_blocks.h"
#include "engine/segment/noise_lines.h"
#include "engine/segment/outline_tree.h"
#include "engine/segment/pending_areas.h"
#include "engine/segment/picture_frames.h"
#include "engine/segment/segment_area.h"
#include "engine/segment/separator_steps.h"
#include "engine/segment/small_components.h"

namespace {

constexpr int kOk = 1;
constexpr std::int32_t kNoReach = 21474836;

// Ends the driver with a failed step's answer.
#define SEG_TRY(expr)                       \
  do {                                      \
    if (const int r_ = (expr); r_ != kOk) { \
      return r_;                            \
    }                                       \
  } while (0)

bool fixedCode(const SegmentArea& a) { return a.code <= 2; }

// Nothing waits in the pending-area lists of a fixed area with more than one field.
bool pendingIdle(const SegmentArea& a) {
  return !a.automatic && !a.singleColumn && pendingAreasHeld() == 0;
}

int lineJoin(LayoutState& s) { return joinLinesInBlocks(s, s.vLines, s.vFrameLines, s.vVirtualSeps); }

// Step 4: pictures, frame edges and the candidate areas.
int pictureSteps(LayoutState& s, const SegmentArea& a) {
  if (!a.keepAll) {
    if (a.automatic && s.attrs.table != 1) SEG_TRY(addAreaAsPicture(s));
    if (!(a.automatic && s.attrs.table == 1)) {
      SEG_TRY(engineServices().decidePictureCandidates(s) == -111 ? -111 : kOk);
      (void)deleteCoveredPictures(s);
    }
    if (!a.automatic) SEG_TRY(addPictureFrameEdges(s));
  }
  if (pendingIdle(a)) SEG_TRY(buildCandidateAreasH(s));
  return kOk;
}

// Steps 8 to 13: blocks, line joins and merges, small components, the text box.
int blockSteps(LayoutState& s, const SegmentArea& a) {
  SEG_TRY(a.automatic ? makeBlocksAuto(s) : makeBlocksFixed(s));
  if (!a.automatic && !a.european) SEG_TRY(deleteSparseBlocks(s));
  SEG_TRY(lineJoin(s));
  SEG_TRY(attachSmallComponents(s));
  freeOutlineList(&s.tinyOutlines);
  if (!a.european) SEG_TRY(joinBlocksSideways(s));
  if (a.automatic) SEG_TRY(joinStackedLinesInBlocks(s, s.vLines));
  SEG_TRY(joinSideLinesInBlocks(s, s.hLines));
  SEG_TRY(lineJoin(s));
  if (!a.automatic) {
    SEG_TRY(joinSmallBlocks(s));
    SEG_TRY(lineJoin(s));
    (void)deleteDotLines(s);
  }
  SEG_TRY(findTextBox(s));
  if (!a.keepAll && !a.automatic && a.code != 2) {
    SEG_TRY(deletePictureNearBlocks(s));
    SEG_TRY(clearInsidePictureOutline(s));
    SEG_TRY(deleteBlocksInPictures(s));
  }
  return kOk;
}

// The block merge group of steps 17 and 20; the line join closes it in step 17.
int mergeGroup(LayoutState& s, const SegmentArea& a, bool withLineJoin) {
  if (!a.automatic) {
    if (!a.european) {
      SEG_TRY(joinSideBlocks(s));
      SEG_TRY(joinShortBlocks(s));
    }
    SEG_TRY(joinThinLines(s));
    SEG_TRY(joinBlocksInColumns(s));
    return withLineJoin ? lineJoin(s) : kOk;
  }
  SEG_TRY(splitBlocksAtCells(s));
  if (!a.findRows && !a.findColumns) SEG_TRY(joinAllNearBlocks(s));
  SEG_TRY(joinThinLines(s));
  SEG_TRY(joinBlocksInCells(s));
  return joinLinesInBlocks(s, nullptr, nullptr, nullptr);
}

// The candidate areas cut the blocks and are judged by recognition.
int applyPendingAreas(LayoutState& s) {
  EngineServices& sv = engineServices();
  SEG_TRY(splitBlocksAtCutGapsH(s));
  return sv.judgePendingAreasByRecog(s, 0);
}

// Steps 16 to 20: the merges after the separators and the noise by recognition.
int mergeAndNoiseSteps(LayoutState& s, const SegmentArea& a) {
  (void)deleteKeisenInBlock(s);
  SEG_TRY(mergeGroup(s, a, true));
  if (!a.automatic) {
    SEG_TRY(joinVerticalNeighbourBlocks(s));
    if (!a.keepAll) SEG_TRY(deleteBlackAreaOutline(s));
  }
  if (a.singleColumn) {
    keepOutlineWithMark(&s.hLines, 1);
    keepOutlineWithMark(&s.vLines, 1);
    freeOutlineList(&s.hVirtualSeps);
    freeOutlineList(&s.vVirtualSeps);
    freeOutlineList(&s.hFrameLines);
    freeOutlineList(&s.vFrameLines);
    SEG_TRY(joinAllBlocks(s));
  }
  if (!a.automatic) {
    if (!a.keepAll) SEG_TRY(deleteNoiseOutlineByRecog(s));
    if (!a.european) SEG_TRY(deleteThinPictureLines(s));
    (void)deleteLowLines(s);
    SEG_TRY(mergeGroup(s, a, false));
  }
  return kOk;
}

// Steps 21 to 24: candidate areas, block directions and splits, line refinement.
int splitSteps(LayoutState& s, const SegmentArea& a) {
  EngineServices& sv = engineServices();
  SEG_TRY(joinLinesInBlocks(s, s.vLines, s.vFrameLines, nullptr));
  if (!a.automatic && !a.singleColumn) SEG_TRY(applyPendingAreas(s));
  SEG_TRY(sv.markBlockDirections(s));
  if (!a.singleColumn && !a.automatic && a.textColumns != 1) {
    SEG_TRY(splitBlocksIntoColumns(s));
    SEG_TRY(splitBlocksIntoRows(s));
  }
  (void)mergeInnerCharOutline(s);
  SEG_TRY(splitBraceLines(s));
  if (a.european) {
    SEG_TRY(sv.splitMergedLines(s));
    if (measureLineHeight(s) == 0) s.lineHeight = s.charHeight;
  }
  if (s.attrs.european == 0) SEG_TRY(lineJoin(s));
  sortOutlineByY(s.outlines);
  (void)markRubyLines(s);
  if (a.keepAll) SEG_TRY(movePictureOutlineToBlocks(s));
  if (!a.automatic && !a.singleColumn) {
    SEG_TRY(applyPendingAreas(s));
    freePendingAreaLists();
    if (pendingIdle(a)) {
      SEG_TRY(buildCandidateAreasH(s));
      SEG_TRY(applyPendingAreas(s));
      freePendingAreaLists();
    }
  }
  return kOk;
}

// Steps 25 and 26: the fields, their reading order and the table cells.
int fieldSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a) {
  EngineServices& sv = engineServices();
  s.innerAreaRect = shrinkBounds(objectBounds(s), 10, 10, s.areaRect);
  SEG_TRY(makeFldsFromBlocks(s, &out->list[kLayoutFields]));
  freeOutlineList(&s.outlines);
  freeOutlineList(&s.pictures);
  if (!a.automatic) {
    if (!a.singleColumn) freePendingAreaLists();
    SEG_TRY(sv.addVirtualSeparators(out->list[kLayoutFields], s));
    SEG_TRY(sv.orderResultFlds(&out->list[kLayoutFields], s));
  } else if (s.attrs.table == 1) {
    (void)sv.relayoutNarrowLeftCells(out->list[kLayoutFields], s);
    SEG_TRY(makeTableCellFlds(out->list[kLayoutFields], s));
  }
  return kOk;
}

// Steps 28 and 29: line roles, field splits and the table re-layout.
int postSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a) {
  EngineServices& sv = engineServices();
  Fld** fields = &out->list[kLayoutFields];
  if (!a.automatic) {
    if (s.attrs.direction == kDirectionDecidedHorizontal) SEG_TRY(sv.relayoutVerticalFldsInMixedArea(out, s));
    (void)sv.setLineRoles(*fields);
    if (s.attrs.removeSmallLines == 1) (void)sv.removeSmallLines(*fields);
    SEG_TRY(sv.splitFldsAtIndents(fields));
    SEG_TRY(sv.splitFldsAtRoleChanges(fields));
  }
  if (a.code == 0 || (a.automatic && s.attrs.table == 0)) SEG_TRY(sv.relayoutTableFlds(out, s));
  return kOk;
}

// Step 30: duplicate, inner and stray fields and separators go.
void cleanUp(LayoutFlds* out, const LayoutState& s) {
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

}  // namespace

std::int32_t horizontalJoinDistance(const LayoutState& s) {
  const SegmentArea a = segmentAreaOf(s);
  if (fixedCode(a) && a.textColumns == 1) return kNoReach;
  if (a.singleColumn) return charPitchOf(s) * 20;
  std::int32_t d = charPitchOf(s) * scaledLayoutThresholds.bandPitchPercent / 100;
  if (a.european) d = d * 75 / 100;
  return d;
}

int segmentHorizontal(LayoutFlds* out, LayoutState& s, std::int16_t keep) {
  const SegmentArea a = segmentAreaOf(s);
  SEG_TRY(groupOutlineBySizeBand(s, horizontalJoinDistance(s)));
  (void)restoreUnderlinedPictures(s, *out);
  SEG_TRY(pictureSteps(s, a));
  SEG_TRY(prepareLinesH(s));
  SEG_TRY(blockSteps(s, a));
  SEG_TRY(makeSeparatorsH(s, *out));
  if (keep == 100) return kOk;
  SEG_TRY(mergeAndNoiseSteps(s, a));
  SEG_TRY(splitSteps(s, a));
  SEG_TRY(fieldSteps(out, s, a));
  if (keep == 1) {
    clearLayoutState(s);
    return kOk;
  }
  SEG_TRY(postSteps(out, s, a));
  cleanUp(out, s);
  return kOk;
}
