#include "engine/layout/pipeline/segment_vertical.h"

#include <algorithm>

#include "engine/imageprep/text_columns.h"
#include "engine/layout/measures/char_size.h"
#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/field_relayout.h"
#include "engine/layout/segmentation/area_cut.h"
#include "engine/layout/segmentation/block_splits.h"
#include "engine/layout/segmentation/column_gaps.h"
#include "engine/layout/segmentation/cut_gap_splits.h"
#include "engine/layout/segmentation/field_order.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/rules/keisen_in_blocks.h"
#include "engine/layout/segmentation/noise_blocks.h"
#include "engine/layout/segmentation/noise_lines.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/line_statistics.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/segmentation/picture_frames.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/pipeline/segment_driver.h"
#include "engine/layout/rules/separator_steps.h"
#include "engine/layout/segmentation/vertical_blocks.h"
#include "engine/layout/segmentation/vertical_direction.h"
#include "engine/layout/segmentation/vertical_gaps.h"
#include "engine/layout/segmentation/vertical_lines.h"
#include "engine/layout/segmentation/vertical_merges.h"
#include "engine/layout/segmentation/vertical_splits.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;

// A character size whose shorter side is under this share of its longer
// one was measured on pieces of characters (%).
constexpr std::int32_t kPieceSidePercent = 80;
// The grouping reach of such an area, in percent of its line pitch. The
// pieces' pitch is about half the characters', and a character whose
// strokes all went (一, 二 of a fax) leaves a gap a character tall in its
// column: the band share would cut the column there.
constexpr std::int32_t kPieceReachPercent = 150;
// The reach of such an area whose text columns are clear, in tenths of
// their width: a column is as wide as its characters however they broke,
// while the pitch above is measured on the pieces. Thin print through a
// fax loses whole runs of characters (、, ー, 一, the hairlines of a light
// face) and leaves gaps of two or three characters in a column; five
// widths keep such a column one line.
constexpr std::int32_t kPieceColumnReachTenths = 50;
// The height up to which two narrow lines side by side in a block of such
// an area join, in widths of its text columns. The column width measured
// on pieces is that of the pieces (7 px for 20 px columns of a light face
// through a fax), and so was the height limit of three widths: the halves
// of a short column closing a paragraph, split down the middle of its
// characters, stayed two lines and read as two.
constexpr std::int32_t kPieceJoinHeightWidths = 20;

int lineJoin(LayoutState& s) { return joinVLinesInBlocks(s, s.hLines, s.hFrameLines, s.hVirtualSeps); }

// The component lists right to left, as the line building expects them.
int sortRightToLeft(LayoutState& s) {
  for (Outline* list : {s.outlines, s.pictures, s.tinyOutlines}) {
    if (list == nullptr) continue;
    if (const int r = qsortOutlineByRightDesc(list); r != kOk) return r;
  }
  return kOk;
}

// White bands across the columns become virtual horizontal lines.
int gapBands(LayoutState& s, const SegmentArea& a) {
  const bool vertical =
      s.attrs.direction == kDirectionVertical || s.attrs.direction == kDirectionDecidedVertical;
  if (!vertical || a.singleColumn || (a.automatic && !a.findRows)) return kOk;
  if (const int r = findVGapRects(s); r != kOk) return r;
  // The band building fails only when memory runs out: passed up like the others.
  if (const int r = buildVGapBands(s); r != kOk) return r;
  return addVirtualSeparatorsInGaps(s, kVerticalLine);
}

// Column width and spacing with their fallbacks, dotted and picture lines
// removed, the line classes.
int prepareLinesV(LayoutState& s, const SegmentArea& a) {
  if (const int r = gapBands(s, a); r != kOk) return r;
  return measureAndClassifyLines(s, kVerticalLine, a);
}

// Block directions and splits, line refinement, the candidate areas judged.
int splitSteps(LayoutState& s, const SegmentArea& a) {
  if (const int r = joinVLinesInBlocks(s, s.hLines, s.hFrameLines, nullptr); r != kOk) return r;
  if (!a.automatic && !a.singleColumn) {
    if (const int r = applyPendingAreas(s, splitBlocksAtCutGapsV); r != kOk) return r;
  }
  if (const int r = setVBlockDirections(s); r != kOk) return r;
  if (!a.singleColumn && !a.automatic && a.textColumns != 1) {
    if (const int r = splitBlocksAcrossLines(s, kVerticalLine); r != kOk) return r;
    if (const int r = splitBlocksBetweenLines(s, kVerticalLine); r != kOk) return r;
  }
  (void)deleteContainedVChars(s);
  if (const int r = splitHeadingVLines(s); r != kOk) return r;
  if (s.attrs.european == 0) {
    if (const int r = lineJoin(s); r != kOk) return r;
  }
  if (const int r = qsortOutlineByRightDesc(s.outlines); r != kOk) return r;
  if (const int r = markRubyVLines(s); r != kOk) return r;
  if (a.keepAll) {
    if (const int r = movePictureOutlineToBlocks(s); r != kOk) return r;
  }
  if (!a.automatic && !a.singleColumn) {
    if (const int r = lastPendingAreaSteps(s, a, buildCandidateAreasV, splitBlocksAtCutGapsV); r != kOk) return r;
  }
  return kOk;
}

// The fields, their reading order and the table cells.
int fieldSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a) {
  Fld** fields = &out->list[kLayoutFields];
  s.innerAreaRect = shrinkBounds(objectBounds(s), 10, 10, s.areaRect);
  if (const int r = makeVFldsFromBlocks(s, fields); r != kOk) return r;
  freeOutlineList(&s.outlines);
  freeOutlineList(&s.pictures);
  if (!a.automatic) {
    if (const int r = addVirtualSeparatorBetweenFlds(*fields, s); r != kOk) return r;
    if (const int r = vsortFldsInReadingOrder(*fields, s); r != kOk) return r;
  } else if (s.attrs.table == 1) {
    if (const int r = makeTableCellFlds(*fields, s); r != kOk) return r;
  }
  return kOk;
}

}  // namespace

std::int32_t verticalJoinDistance(const LayoutState& s) {
  const SegmentArea a = segmentAreaOf(s);
  if (fixedCode(a) && a.textColumns == 1) return kNoJoinLimit;
  if (a.singleColumn) return linePitchOf(s) * 20;
  if (charSizeOfPieces(s, kPieceSidePercent)) {
    const std::int32_t columns = measureTextColumnsIn(s.image, s.areaRect).width * kPieceColumnReachTenths / 10;
    return std::max(linePitchOf(s) * kPieceReachPercent / 100, columns);
  }
  return linePitchOf(s) * activeVLayoutThresholds.vPitchPercent / 100;
}

int joinThinVLines(LayoutState& s) {
  if (!charSizeOfPieces(s, kPieceSidePercent)) return joinNarrowVLinePieces(s);
  const std::int64_t measured = measureTextColumnsIn(s.image, s.areaRect).width;
  const int r = measured <= s.columnWidth ? joinNarrowVLinePieces(s)
                                          : joinNarrowVLinePieces(s, measured, measured * kPieceJoinHeightWidths);
  if (r != kOk) return r;
  return joinSliversIntoVLines(s);
}

namespace {

// The vertical steps of the driver (segment_driver.h).
struct VerticalSteps {
  static int groupLines(LayoutState& s) {
    if (const int r = sortRightToLeft(s); r != kOk) return r;
    return buildVerticalLines(s, verticalJoinDistance(s));
  }
  static int restoreTouchingChars(LayoutState& s, LayoutFlds& out) { return restoreCharsTouchingVRules(s, out); }
  static int frameEdges(LayoutState& s) { return addPictureFrameEdges(s, kVerticalLine); }
  static int buildCandidateAreas(LayoutState& s) { return buildCandidateAreasV(s); }
  static int prepareLines(LayoutState& s, const SegmentArea& a) { return prepareLinesV(s, a); }

  static int makeBlocks(LayoutState& s, const SegmentArea& a) {
    if (const int r = a.automatic ? buildVBlocksAuto(s) : buildVBlocksFixed(s); r != kOk) return r;
    if (!a.automatic) (void)deleteTinyVBlocks(s);
    return kOk;
  }
  static int lineJoin(LayoutState& s) { return ::lineJoin(s); }
  static int joinLinesFreely(LayoutState& s) { return joinVLinesInBlocks(s, nullptr, nullptr, nullptr); }
  static int attachSmallComponents(LayoutState& s) {
    return attachSmallComponentsToLines(s, activeVLayoutThresholds.vPieceMinOverlap,
                                        activeVLayoutThresholds.vPieceMaxSize);
  }
  static int joinNeighbourBlocks(LayoutState& s, const SegmentArea&) { return joinStackedVBlocks(s); }
  static int joinLinesInAutomaticBlocks(LayoutState& s) { return joinAdjacentVLinesAuto(s, s.hLines); }
  static int joinLinesAcrossRules(LayoutState& s) { return joinStackedVLines(s, s.hLines); }
  static int joinSmallBlocks(LayoutState& s) { return joinShortVBlocks(s); }
  static int deleteDotLines(LayoutState& s) { return deleteDotVLines(s); }
  static int findTextBox(LayoutState& s) { return findVTextBox(s); }
  static int deleteBlocksNearPictures(LayoutState& s) { return deleteVBlocksNearPictures(s); }
  static int deleteBlocksInPictures(LayoutState& s) { return deleteVBlocksInPictures(s); }
  static int makeSeparators(LayoutState& s, LayoutFlds& out) { return makeSeparatorsV(s, out); }

  static int fixedBlockMerges(LayoutState& s, const SegmentArea&) {
    if (const int r = joinSmallVBlocks(s); r != kOk) return r;
    if (const int r = joinThinVLines(s); r != kOk) return r;
    if (const int r = joinVBlocksSideways(s, 1); r != kOk) return r;
    return joinVBlocksInTier(s);
  }
  static int splitBlocksAtCells(LayoutState& s) { return ::splitBlocksAtCells(s, kVerticalLine); }
  static int joinAllNearBlocks(LayoutState& s) { return joinAllNearVBlocks(s); }
  static int joinThinLines(LayoutState& s) { return joinThinVLines(s); }
  static int joinBlocksInCells(LayoutState& s) { return joinVBlocksInCells(s); }
  static int joinNeighbourBlocksAcross(LayoutState& s) { return joinNearVBlocksSideways(s); }
  static int joinAllBlocks(LayoutState& s) { return joinAllVBlocks(s); }
  static int deleteThinPictureLines(LayoutState& s, const SegmentArea&) { return deleteThinPictureVLines(s); }
  static int deleteLowLines(LayoutState& s) { return deleteNarrowVLines(s); }

  static int splitSteps(LayoutState& s, const SegmentArea& a) { return ::splitSteps(s, a); }
  static int fieldSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a) { return ::fieldSteps(out, s, a); }
  static constexpr std::uint8_t kMixedDirection = kDirectionDecidedVertical;
  static constexpr const LineAxis& kAxis = kVerticalLine;
  static int mixedRelayout(LayoutFlds* out, LayoutState& s) { return relayoutHorizontalTextFlds(out, s); }
};

}  // namespace

int segmentVertical(LayoutFlds* out, LayoutState& s, std::int16_t keep) {
  return segmentInDirection<VerticalSteps>(out, s, keep);
}
