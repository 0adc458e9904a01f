/*
 * Segments an area of horizontal text by running a fixed chain of stages on one shared
 * LayoutState: components are grouped into lines, lines into blocks, and the merged and split
 * blocks become fields in the result. segmentHorizontal drives the stages, and each one works on
 * the lists and measurements that the stage before it left in the state. The flags from
 * segmentAreaOf choose between the automatic and the fixed path and switch off steps for European,
 * single-column or keep-all areas. The `keep` argument can end the chain early, after the
 * separators or after the fields.
 */
#include "engine/segment/segment_horizontal.h"

#include "engine/layout/layout_thresholds.h"
#include "engine/layout/underlined_text.h"
#include "engine/segment/area_cut.h"
#include "engine/segment/area_merges.h"
#include "engine/segment/block_merges.h"
#include "engine/segment/block_splits.h"
#include "engine/segment/cut_gap_splits.h"
#include "engine/segment/blocks.h"
#include "records/outline_lists.h"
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
#include "engine/segment/segment_driver_steps.h"
#include "engine/segment/separator_steps.h"
#include "engine/segment/small_components.h"
#include "engine/segment/baseline_split.h"
#include "engine/segment/reading_order.h"
#include "engine/segment/table_cells.h"

namespace {

constexpr int kOk = 1;

// Passes all three vertical line lists. The join that opens splitSteps leaves out the virtual
// separators, and the one that closes the automatic merge group passes no lists.
int lineJoin(LayoutState& s) { return joinLinesInBlocks(s, s.vLines, s.vFrameLines, s.vVirtualSeps); }

// Steps 8 to 13: blocks, line joins and merges, small components, the text box.
int blockSteps(LayoutState& s, const SegmentArea& a) {
  SEG_TRY(a.automatic ? makeBlocksAuto(s) : makeBlocksFixed(s));
  if (!a.automatic && !a.european) SEG_TRY(deleteSparseBlocks(s));
  SEG_TRY(lineJoin(s));
  SEG_TRY(attachSmallComponents(s));
  // The tiny list ends here: what attachSmallComponents did not use is freed, so it has to run
  // before this line.
  freeOutlineList(&s.tinyOutlines);
  if (!a.european) SEG_TRY(joinBlocksSideways(s));
  if (a.automatic) SEG_TRY(joinStackedLinesInBlocks(s, s.vLines));
  SEG_TRY(joinSideLinesInBlocks(s, s.hLines));
  // The same join runs again because the stacked and side joins have changed the lines since the
  // first pass.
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
  // The automatic path closes with a line join whatever withLineJoin says; in this file only the
  // fixed path calls the group with false.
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
  // Either flag alone is enough to skip this join; it runs only when neither rows nor columns are
  // to be found.
  if (!a.findRows && !a.findColumns) SEG_TRY(joinAllNearBlocks(s));
  SEG_TRY(joinThinLines(s));
  SEG_TRY(joinBlocksInCells(s));
  return joinLinesInBlocks(s, nullptr, nullptr, nullptr);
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
    keepGivenRulesOnly(s);
    SEG_TRY(joinAllBlocks(s));
  }
  if (!a.automatic) {
    if (!a.keepAll) SEG_TRY(deleteNoiseOutlineByRecog(s));
    if (!a.european) SEG_TRY(deleteThinPictureLines(s));
    (void)deleteLowLines(s);
    // The noise steps may have removed outlines and lines between blocks, so the group gets a
    // second pass. It needs no closing line join because splitSteps opens with one.
    SEG_TRY(mergeGroup(s, a, false));
  }
  return kOk;
}

// Steps 21 to 24: candidate areas, block directions and splits, line refinement.
int splitSteps(LayoutState& s, const SegmentArea& a) {
  SEG_TRY(joinLinesInBlocks(s, s.vLines, s.vFrameLines, nullptr));
  // The splitter is handed over as a function, which lets the same pending-area step serve both
  // writing directions.
  if (!a.automatic && !a.singleColumn) SEG_TRY(applyPendingAreas(s, splitBlocksAtCutGapsH));
  SEG_TRY(markBlockDirections(s));
  // Columns are cut before rows here; the vertical driver takes them the other way round. An area
  // fixed to one text column is left whole.
  if (!a.singleColumn && !a.automatic && a.textColumns != 1) {
    SEG_TRY(splitBlocksIntoColumns(s));
    SEG_TRY(splitBlocksIntoRows(s));
  }
  (void)mergeInnerCharOutline(s);
  SEG_TRY(splitBraceLines(s));
  if (a.european) {
    SEG_TRY(splitMergedLines(s));
    // A measured height of 0 is replaced by the character height, so the steps below do not work
    // with an empty line height.
    if (measureLineHeight(s) == 0) s.lineHeight = s.charHeight;
  }
  if (s.attrs.european == 0) SEG_TRY(lineJoin(s));
  sortOutlineByY(s.outlines);
  (void)markRubyLines(s);
  if (a.keepAll) SEG_TRY(movePictureOutlineToBlocks(s));
  if (!a.automatic && !a.singleColumn) SEG_TRY(lastPendingAreaSteps(s, a, buildCandidateAreasH, splitBlocksAtCutGapsH));
  return kOk;
}

// Steps 25 and 26: the fields, their reading order and the table cells.
int fieldSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a) {
  // Taken while the state still holds its outlines and pictures, which are freed a few lines down.
  s.innerAreaRect = shrinkBounds(objectBounds(s), 10, 10, s.areaRect);
  SEG_TRY(makeFldsFromBlocks(s, &out->list[kLayoutFields]));
  freeOutlineList(&s.outlines);
  freeOutlineList(&s.pictures);
  if (!a.automatic) {
    // Freed under the same conditions under which splitSteps ran the pending-area steps. The call
    // takes no state, so these lists live outside `s`.
    if (!a.singleColumn) freePendingAreaLists();
    SEG_TRY(addVirtualSeparators(out->list[kLayoutFields], s));
    SEG_TRY(orderResultFlds(&out->list[kLayoutFields], s));
  } else if (s.attrs.table == 1) {
    (void)relayoutNarrowLeftCells(out->list[kLayoutFields], s);
    SEG_TRY(makeTableCellFlds(out->list[kLayoutFields], s));
  }
  return kOk;
}

}  // namespace

// The distance that groupOutlineBySizeBand works with. A fixed-code area with one text column has
// no limit, and a single column gets twenty pitches. The rest get a percentage of the pitch,
// reduced to 75 percent for European text: a pitch of 40 at 150 percent gives 60, or 45 when
// European. The divisions drop the remainder.
std::int32_t horizontalJoinDistance(const LayoutState& s) {
  const SegmentArea a = segmentAreaOf(s);
  if (fixedCode(a) && a.textColumns == 1) return kNoJoinLimit;
  if (a.singleColumn) return charPitchOf(s) * 20;
  std::int32_t d = charPitchOf(s) * scaledLayoutThresholds.bandPitchPercent / 100;
  if (a.european) d = d * 75 / 100;
  return d;
}

// With `keep` 100 the function returns after the separators and leaves the state filled. With 1 it
// returns after the fields and clears the state. Other values go on through the post steps and the
// clean-up of the result.
int segmentHorizontal(LayoutFlds* out, LayoutState& s, std::int16_t keep) {
  const SegmentArea a = segmentAreaOf(s);
  SEG_TRY(groupOutlineBySizeBand(s, horizontalJoinDistance(s)));
  (void)restoreUnderlinedPictures(s, *out);
  SEG_TRY(pictureSteps(s, a, addPictureFrameEdges, buildCandidateAreasH));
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
  SEG_TRY(fieldPostSteps(out, s, a, kDirectionDecidedHorizontal, relayoutVerticalFldsInMixedArea));
  cleanUpResultFlds(out, s);
  return kOk;
}
