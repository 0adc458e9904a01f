/*
 * Segments an area of horizontal text by supplying the direction's steps to the shared driver
 * template. HorizontalSteps maps the names the driver calls onto layout functions and decides
 * which of them are skipped for European text. The longer stages are written out above it:
 * splitSteps brings blocks and lines to their final shape, then fieldSteps turns them into fields
 * and frees the outline lists. All steps share one LayoutState, and the driver's order matters
 * because each step works on the lists the earlier ones left.
 */
#include "engine/layout/pipeline/segment_horizontal.h"

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/rules/underlined_text.h"
#include "engine/layout/segmentation/area_cut.h"
#include "engine/layout/segmentation/area_merges.h"
#include "engine/layout/segmentation/block_merges.h"
#include "engine/layout/segmentation/block_splits.h"
#include "engine/layout/segmentation/cut_gap_splits.h"
#include "engine/layout/segmentation/blocks.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/field_order.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/rules/keisen_in_blocks.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/line_joins.h"
#include "engine/layout/segmentation/line_merges.h"
#include "engine/layout/segmentation/line_preparation.h"
#include "engine/layout/segmentation/line_statistics.h"
#include "engine/layout/segmentation/noise_blocks.h"
#include "engine/layout/segmentation/noise_lines.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/segmentation/picture_frames.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/pipeline/segment_driver.h"
#include "engine/layout/rules/separator_steps.h"
#include "engine/layout/segmentation/small_components.h"
#include "engine/layout/segmentation/baseline_split.h"
#include "engine/layout/segmentation/reading_order.h"
#include "engine/layout/segmentation/table_cells.h"

namespace {

using dorvane::layout::kOk;

// The three vertical lists act as barriers between lines: ruled lines, frame lines and virtual
// separators.
int lineJoin(LayoutState& s) { return joinLinesInBlocks(s, s.vLines, s.vFrameLines, s.vVirtualSeps); }

// After the blocks: the candidate areas cut them, block directions and the
// column and row splits, brace and merged lines split, lines joined, ruby
// marked, and the candidate areas applied once more on the final blocks.
int splitSteps(LayoutState& s, const SegmentArea& a) {
  // Passes null in place of the virtual separators, so in this one pass only ruled and frame lines
  // hold lines apart.
  if (const int r = joinLinesInBlocks(s, s.vLines, s.vFrameLines, nullptr); r != kOk) return r;
  if (!a.automatic && !a.singleColumn) {
    // The pending lists are not freed here; lastPendingAreaSteps at the end applies them once more
    // and then frees them.
    if (const int r = applyPendingAreas(s, splitBlocksAtCutGapsH); r != kOk) return r;
  }
  if (const int r = markBlockDirections(s); r != kOk) return r;
  // An area said to have one text column is left out, since these splits could cut that column
  // apart.
  if (!a.singleColumn && !a.automatic && a.textColumns != 1) {
    if (const int r = splitBlocksAcrossLines(s, kHorizontalLine); r != kOk) return r;
    if (const int r = splitBlocksBetweenLines(s, kHorizontalLine); r != kOk) return r;
  }
  (void)mergeInnerCharOutline(s);
  if (const int r = splitBraceLines(s); r != kOk) return r;
  if (a.european) {
    if (const int r = splitMergedLines(s); r != kOk) return r;
    // A thickness of 0 is no failure here: the character height then stands in, so lineHeight is
    // not left without a measured value.
    if (measureLineThickness(s, kHorizontalLine) == 0) s.lineHeight = s.charHeight;
  }
  // Tests the attribute itself, not a.european as above. The join uses the full set of barriers
  // again, including the virtual separators.
  if (s.attrs.european == 0) {
    if (const int r = lineJoin(s); r != kOk) return r;
  }
  // The splits and joins above can leave the list out of order, so it is sorted by y before the
  // ruby lines are looked for.
  sortOutlineByY(s.outlines);
  (void)markRubyLines(s);
  // fieldSteps frees s.pictures once the fields are made, so in a keep-all area picture outlines
  // must move into the blocks before that.
  if (a.keepAll) {
    if (const int r = movePictureOutlineToBlocks(s); r != kOk) return r;
  }
  if (!a.automatic && !a.singleColumn) {
    if (const int r = lastPendingAreaSteps(s, a, buildCandidateAreasH, splitBlocksAtCutGapsH); r != kOk) return r;
  }
  return kOk;
}

// The fields from the blocks, their reading order and the table cells.
int fieldSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a) {
  // Taken while the outlines and pictures are still in the state, as both lists are freed below.
  // The margin is 10 in each direction.
  s.innerAreaRect = shrinkBounds(objectBounds(s), 10, 10, s.areaRect);
  if (const int r = makeFldsFromBlocks(s, &out->list[kLayoutFields]); r != kOk) return r;
  freeOutlineList(&s.outlines);
  freeOutlineList(&s.pictures);
  // Only fixed areas get virtual separators and a reading order. Automatic table areas get cells
  // instead, and other automatic areas keep the fields as makeFldsFromBlocks left them.
  if (!a.automatic) {
    if (!a.singleColumn) freePendingAreaLists();
    if (const int r = addVirtualSeparators(out->list[kLayoutFields], s); r != kOk) return r;
    if (const int r = orderResultFlds(&out->list[kLayoutFields], s); r != kOk) return r;
  } else if (s.attrs.table == 1) {
    (void)relayoutNarrowLeftCells(out->list[kLayoutFields], s);
    if (const int r = makeTableCellFlds(out->list[kLayoutFields], s); r != kOk) return r;
  }
  return kOk;
}

}  // namespace

// The first matching case wins, so the European reduction reaches neither a fixed one-column area
// nor a single-column area. With a pitch of 30, a single-column area gives 30 * 20 = 600.
std::int32_t horizontalJoinDistance(const LayoutState& s) {
  const SegmentArea a = segmentAreaOf(s);
  if (fixedCode(a) && a.textColumns == 1) return kNoJoinLimit;
  if (a.singleColumn) return charPitchOf(s) * 20;
  // Multiplies before dividing to keep precision in whole numbers. With a pitch of 30 and a
  // percentage of 150, for example, this gives 4500 / 100 = 45.
  std::int32_t d = charPitchOf(s) * scaledLayoutThresholds.bandPitchPercent / 100;
  // The second division also drops the fraction: 45 becomes 3375 / 100 = 33.
  if (a.european) d = d * 75 / 100;
  return d;
}

namespace {

// The horizontal steps of the driver (segment_driver.h).
struct HorizontalSteps {
  static int groupLines(LayoutState& s) { return groupOutlineBySizeBand(s, horizontalJoinDistance(s)); }
  static int restoreTouchingChars(LayoutState& s, LayoutFlds& out) { return restoreUnderlinedPictures(s, out); }
  static int frameEdges(LayoutState& s) { return addPictureFrameEdges(s, kHorizontalLine); }
  static int buildCandidateAreas(LayoutState& s) { return buildCandidateAreasH(s); }
  static int prepareLines(LayoutState& s, const SegmentArea&) { return prepareLinesH(s); }

  static int makeBlocks(LayoutState& s, const SegmentArea& a) {
    if (const int r = a.automatic ? makeBlocksAuto(s) : makeBlocksFixed(s); r != kOk) return r;
    // Sparse blocks are dropped only in fixed areas without European text; elsewhere the blocks
    // stay as made.
    return !a.automatic && !a.european ? deleteSparseBlocks(s) : kOk;
  }
  // The leading :: is needed here and in the wrappers below that share a name with their target.
  // Without it the name would find the member itself, and the call would recurse without end.
  static int lineJoin(LayoutState& s) { return ::lineJoin(s); }
  // Three null lists mean no barriers at all, so lines may join across ruled lines too.
  static int joinLinesFreely(LayoutState& s) { return joinLinesInBlocks(s, nullptr, nullptr, nullptr); }
  static int attachSmallComponents(LayoutState& s) { return ::attachSmallComponents(s); }
  static int joinNeighbourBlocks(LayoutState& s, const SegmentArea& a) {
    // Answers kOk when there is nothing to do, because the driver takes any other value as a
    // failure and stops.
    return a.european ? kOk : joinBlocksSideways(s);
  }
  static int joinLinesInAutomaticBlocks(LayoutState& s) { return joinStackedLinesInBlocks(s, s.vLines); }
  static int joinLinesAcrossRules(LayoutState& s) { return joinSideLinesInBlocks(s, s.hLines); }
  static int joinSmallBlocks(LayoutState& s) { return ::joinSmallBlocks(s); }
  static int deleteDotLines(LayoutState& s) { return ::deleteDotLines(s); }
  static int findTextBox(LayoutState& s) { return ::findTextBox(s); }
  static int deleteBlocksNearPictures(LayoutState& s) { return deletePictureNearBlocks(s); }
  static int deleteBlocksInPictures(LayoutState& s) { return ::deleteBlocksInPictures(s); }
  static int makeSeparators(LayoutState& s, LayoutFlds& out) { return makeSeparatorsH(s, out); }

  // The driver runs this twice in a fixed area, before and after the noise removal. Only the first
  // run is followed directly by a line join; after the second, splitSteps opens with one.
  static int fixedBlockMerges(LayoutState& s, const SegmentArea& a) {
    if (!a.european) {
      if (const int r = joinSideBlocks(s); r != kOk) return r;
      if (const int r = joinShortBlocks(s); r != kOk) return r;
    }
    if (const int r = ::joinThinLines(s); r != kOk) return r;
    return joinBlocksInColumns(s);
  }
  static int splitBlocksAtCells(LayoutState& s) { return ::splitBlocksAtCells(s, kHorizontalLine); }
  static int joinAllNearBlocks(LayoutState& s) { return ::joinAllNearBlocks(s); }
  static int joinThinLines(LayoutState& s) { return ::joinThinLines(s); }
  static int joinBlocksInCells(LayoutState& s) { return ::joinBlocksInCells(s); }
  // Runs in fixed areas only, after the first merge group, and adds the up-and-down direction to
  // the sideways joins made before.
  static int joinNeighbourBlocksAcross(LayoutState& s) { return joinVerticalNeighbourBlocks(s); }
  static int joinAllBlocks(LayoutState& s) { return ::joinAllBlocks(s); }
  static int deleteThinPictureLines(LayoutState& s, const SegmentArea& a) {
    return a.european ? kOk : ::deleteThinPictureLines(s);
  }
  static int deleteLowLines(LayoutState& s) { return ::deleteLowLines(s); }

  static int splitSteps(LayoutState& s, const SegmentArea& a) { return ::splitSteps(s, a); }
  static int fieldSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a) { return ::fieldSteps(out, s, a); }
  static constexpr std::uint8_t kMixedDirection = kDirectionDecidedHorizontal;
  // A reference to the shared axis object, which the driver hands to absorbLinesInsideLines just
  // before the fields are made.
  static constexpr const LineAxis& kAxis = kHorizontalLine;
  static int mixedRelayout(LayoutFlds* out, LayoutState& s) { return relayoutVerticalFldsInMixedArea(out, s); }
};

}  // namespace

// With `keep` 100 the state stays filled for the caller; with 1 it is cleared after the fields,
// and the post-steps and clean-up do not run.
int segmentHorizontal(LayoutFlds* out, LayoutState& s, std::int16_t keep) {
  return segmentInDirection<HorizontalSteps>(out, s, keep);
}
