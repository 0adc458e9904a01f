/*
 * Segments an area of vertical text: components sorted right to left are built into vertical
 * lines, lines into blocks, and the merged and split blocks into fields in reading order.
 * segmentVertical runs the stages in a fixed order on one LayoutState, which carries the lists and
 * measurements from stage to stage. Horizontal rules, frame lines and virtual lines are what the
 * line joins are given here, where horizontal text uses the vertical ones. The flags from
 * segmentAreaOf select the automatic or the fixed path, and `keep` can end the chain early.
 */
#include "engine/segment/segment_vertical.h"

#include "engine/core/engine_services.h"
#include "engine/layout/layout_thresholds.h"
#include "records/outline_lists.h"
#include "engine/segment/field_relayout.h"
#include "engine/segment/area_cut.h"
#include "engine/segment/cut_gap_splits.h"
#include "engine/segment/fields_from_blocks.h"
#include "engine/segment/keisen_in_blocks.h"
#include "engine/segment/noise_blocks.h"
#include "engine/segment/noise_lines.h"
#include "engine/segment/outline_tree.h"
#include "engine/segment/pending_areas.h"
#include "engine/segment/segment_area.h"
#include "engine/segment/segment_driver_steps.h"
#include "engine/segment/separator_steps.h"
#include "engine/segment/vertical_blocks.h"
#include "engine/segment/vertical_direction.h"
#include "engine/segment/vertical_gaps.h"
#include "engine/segment/vertical_lines.h"
#include "engine/segment/vertical_merges.h"
#include "engine/segment/vertical_order.h"
#include "engine/segment/vertical_splits.h"
#include "engine/segment/vertical_statistics.h"

namespace {

constexpr int kOk = 1;

// The horizontal lists are the ones passed, since a horizontal line crosses the run of vertical
// text.
int lineJoin(LayoutState& s) { return joinVLinesInBlocks(s, s.hLines, s.hFrameLines, s.hVirtualSeps); }

// The component lists right to left, as the line building expects them.
int sortRightToLeft(LayoutState& s) {
  // An absent list is skipped. A failed sort ends the loop, and the lists after it stay unsorted.
  for (Outline* list : {s.outlines, s.pictures, s.tinyOutlines})
    if (list != nullptr) SEG_TRY(qsortOutlineByRightDesc(list));
  return kOk;
}

// White bands across the columns become virtual horizontal lines.
int gapBands(LayoutState& s, const SegmentArea& a) {
  const bool vertical =
      s.attrs.direction == kDirectionVertical || s.attrs.direction == kDirectionDecidedVertical;
  // An automatic area needs findRows as well as a vertical direction before bands are looked for,
  // and a single column is not cut. Returning kOk here simply means there was nothing to do.
  if (!vertical || a.singleColumn || (a.automatic && !a.findRows)) return kOk;
  SEG_TRY(findVGapRects(s));
  SEG_TRY(buildVGapBands(s));  // its only failure is running out of memory: passed up like the others
  return bandsToVirtualLines(s);
}

// Column width and spacing with their fallbacks, dotted and picture lines
// removed, the line classes.
int prepareLinesV(LayoutState& s, const SegmentArea& a) {
  // Comes first so that the virtual lines exist by the time blockSteps joins lines, because that
  // join is given hVirtualSeps.
  SEG_TRY(gapBands(s, a));
  // A width that cannot be measured is not an error: the character width stands in for it.
  if (measureVLineWidth(s) != kOk) s.columnWidth = s.charWidth;
  const int spacing = measureVLineSpacing(s);
  // Only this result is passed up. Any other failure to measure the spacing falls back to hGap on
  // the next line.
  if (spacing == -111) return spacing;
  if (spacing != kOk) s.columnGap = s.hGap;
  // Keeps the column gap from becoming too small for the block building. With an hGap of 20, a
  // measured gap of 9 is below 10 and becomes 16, while 10 stays as it is. The fallback value
  // equals hGap and passes unchanged.
  if (s.columnGap < s.hGap / 2) s.columnGap = s.hGap * 80 / 100;
  (void)deleteDottedVLines(s);
  if (!a.keepAll && a.code != kAreaCodeTextOnly) SEG_TRY(deleteVLinesBesidePictures(s));
  return classifyVLines(s);
}

// Blocks, line joins and merges, small components, the text box.
int blockSteps(LayoutState& s, const SegmentArea& a) {
  SEG_TRY(a.automatic ? buildVBlocksAuto(s) : buildVBlocksFixed(s));
  // The result is dropped with the cast, so the chain goes on whatever this step reports.
  if (!a.automatic) (void)deleteTinyVBlocks(s);
  SEG_TRY(lineJoin(s));
  SEG_TRY(attachSmallComponentsToLines(s, activeVLayoutThresholds.vPieceMinOverlap,
                                       activeVLayoutThresholds.vPieceMaxSize));
  // Components that stayed unattached are released here; the joins below work on lines and blocks
  // alone.
  freeOutlineList(&s.tinyOutlines);
  SEG_TRY(joinStackedVBlocks(s));
  if (a.automatic) SEG_TRY(joinAdjacentVLinesAuto(s, s.hLines));
  SEG_TRY(joinStackedVLines(s, s.hLines));
  SEG_TRY(lineJoin(s));
  if (!a.automatic) {
    SEG_TRY(joinShortVBlocks(s));
    SEG_TRY(lineJoin(s));
    (void)deleteDotVLines(s);
  }
  SEG_TRY(findVTextBox(s));
  if (!a.keepAll && !a.automatic && a.code != kAreaCodeTextOnly) {
    SEG_TRY(deleteVBlocksNearPictures(s));
    SEG_TRY(clearInsidePictureOutline(s));
    SEG_TRY(deleteVBlocksInPictures(s));
  }
  return kOk;
}

// The block merge group; the line join closes it after the separators.
int mergeGroup(LayoutState& s, const SegmentArea& a, bool withLineJoin) {
  // withLineJoin matters on the fixed path only, where the join with the horizontal lists closes
  // the group on request.
  if (!a.automatic) {
    SEG_TRY(joinSmallVBlocks(s));
    SEG_TRY(joinNarrowVLinePieces(s));
    SEG_TRY(joinVBlocksSideways(s, 1));
    SEG_TRY(joinVBlocksInTier(s));
    return withLineJoin ? lineJoin(s) : kOk;
  }
  // Blocks are cut at the cell rows before any are joined, and joinVBlocksInCells joins again
  // afterwards. The closing join gets no line lists at all.
  SEG_TRY(splitVBlocksAtCellRows(s));
  if (!a.findRows && !a.findColumns) SEG_TRY(joinAllNearVBlocks(s));
  SEG_TRY(joinNarrowVLinePieces(s));
  SEG_TRY(joinVBlocksInCells(s));
  return joinVLinesInBlocks(s, nullptr, nullptr, nullptr);
}

// The merges after the separators and the noise by recognition.
int mergeAndNoiseSteps(LayoutState& s, const SegmentArea& a) {
  (void)deleteKeisenInBlock(s);
  SEG_TRY(mergeGroup(s, a, true));
  if (!a.automatic) {
    SEG_TRY(joinNearVBlocksSideways(s));
    if (!a.keepAll) SEG_TRY(deleteBlackAreaOutline(s));
  }
  if (a.singleColumn) {
    keepGivenRulesOnly(s);
    SEG_TRY(joinAllVBlocks(s));
  }
  if (!a.automatic) {
    if (!a.keepAll) SEG_TRY(deleteNoiseOutlineByRecog(s));
    SEG_TRY(deleteThinPictureVLines(s));
    (void)deleteNarrowVLines(s);
    // Merges again what the noise steps have changed. The line join is left to splitSteps, which
    // starts with one.
    SEG_TRY(mergeGroup(s, a, false));
  }
  return kOk;
}

// Block directions and splits, line refinement, the candidate areas judged.
int splitSteps(LayoutState& s, const SegmentArea& a) {
  // The virtual lines are withheld from this join only; the lineJoin further down takes them into
  // account again.
  SEG_TRY(joinVLinesInBlocks(s, s.hLines, s.hFrameLines, nullptr));
  if (!a.automatic && !a.singleColumn) SEG_TRY(applyPendingAreas(s, splitBlocksAtCutGapsV));
  SEG_TRY(setVBlockDirections(s));
  if (!a.singleColumn && !a.automatic && a.textColumns != 1) {
    // Rows are cut before columns, the reverse of the horizontal order.
    SEG_TRY(splitVBlocksIntoRows(s));
    SEG_TRY(splitVBlocksIntoColumns(s));
  }
  (void)deleteContainedVChars(s);
  // May split off new lines and add virtual horizontal lines below headings. It therefore comes
  // before the lineJoin that follows, which is given those virtual lines.
  SEG_TRY(splitHeadingVLines(s));
  if (s.attrs.european == 0) SEG_TRY(lineJoin(s));
  // Splitting changes the block list, so it is put back in right-to-left order before the ruby
  // lines are marked.
  SEG_TRY(qsortOutlineByRightDesc(s.outlines));
  SEG_TRY(markRubyVLines(s));
  if (a.keepAll) SEG_TRY(movePictureOutlineToBlocks(s));
  if (!a.automatic && !a.singleColumn) SEG_TRY(lastPendingAreaSteps(s, a, buildCandidateAreasV, splitBlocksAtCutGapsV));
  return kOk;
}

// The fields, their reading order and the table cells.
int fieldSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a) {
  Fld** fields = &out->list[kLayoutFields];
  // The bounds are measured before the outlines and pictures are freed below.
  s.innerAreaRect = shrinkBounds(objectBounds(s), 10, 10, s.areaRect);
  SEG_TRY(makeVFldsFromBlocks(s, fields));
  freeOutlineList(&s.outlines);
  freeOutlineList(&s.pictures);
  if (!a.automatic) {
    // The virtual separators go in before the sort, which receives the same state.
    SEG_TRY(addVirtualSeparatorBetweenFlds(*fields, s));
    SEG_TRY(vsortFldsInReadingOrder(*fields, s));
  } else if (s.attrs.table == 1) {
    SEG_TRY(makeTableCellFlds(*fields, s));
  }
  return kOk;
}

}  // namespace

// The distance that buildVerticalLines works with, tried from the most special case down. With a
// line pitch of 50, a single column gets 1000, and other areas at 120 percent get 60. European
// text is not reduced here, unlike in the horizontal version.
std::int32_t verticalJoinDistance(const LayoutState& s) {
  const SegmentArea a = segmentAreaOf(s);
  if (fixedCode(a) && a.textColumns == 1) return kNoJoinLimit;
  if (a.singleColumn) return linePitchOf(s) * 20;
  return linePitchOf(s) * activeVLayoutThresholds.vPitchPercent / 100;
}

// A `keep` of 100 ends the work after the separators with the state still filled, and 1 ends it
// after the fields with the state cleared. Otherwise the fields go through the post steps and the
// result is cleaned up.
int segmentVertical(LayoutFlds* out, LayoutState& s, std::int16_t keep) {
  const SegmentArea a = segmentAreaOf(s);
  // Has to precede buildVerticalLines, which relies on this order.
  SEG_TRY(sortRightToLeft(s));
  SEG_TRY(buildVerticalLines(s, verticalJoinDistance(s)));
  (void)restoreCharsTouchingVRules(s, *out);
  SEG_TRY(pictureSteps(s, a, frameToVirtualLines, buildCandidateAreasV));
  SEG_TRY(prepareLinesV(s, a));
  SEG_TRY(blockSteps(s, a));
  SEG_TRY(makeSeparatorsV(s, *out));
  if (keep == 100) return kOk;
  SEG_TRY(mergeAndNoiseSteps(s, a));
  SEG_TRY(splitSteps(s, a));
  SEG_TRY(fieldSteps(out, s, a));
  if (keep == 1) {
    clearLayoutState(s);
    return kOk;
  }
  SEG_TRY(fieldPostSteps(out, s, a, kDirectionDecidedVertical, relayoutHorizontalTextFlds));
  cleanUpResultFlds(out, s);
  return kOk;
}
