#pragma once
// The segmentation driver, one sequence for both writing directions. The
// direction's own steps come from `Steps`, a record of static functions
// (segment_horizontal.cpp, segment_vertical.cpp):
//
//   groupLines(s)                  components into lines
//   restoreTouchingChars(s, out)   characters under ruled lines given back
//   frameEdges, buildCandidateAreas  for pictureSteps
//   prepareLines(s, a)             line measures and classes
//   makeBlocks(s, a)               lines into blocks, the smallest dropped
//   lineJoin(s)                    lines joined within blocks, barriers kept
//   joinLinesFreely(s)             lines joined within blocks, no barriers
//   attachSmallComponents(s), joinNeighbourBlocks(s, a),
//   joinLinesInAutomaticBlocks(s), joinLinesAcrossRules(s),
//   joinSmallBlocks(s), deleteDotLines(s), findTextBox(s),
//   deleteBlocksNearPictures(s), deleteBlocksInPictures(s)
//   makeSeparators(s, out)
//   fixedBlockMerges(s, a)         block merges of fixed areas
//   splitBlocksAtCells(s), joinAllNearBlocks(s), joinThinLines(s),
//   joinBlocksInCells(s)           block merges of automatic areas
//   joinNeighbourBlocksAcross(s), joinAllBlocks(s),
//   deleteThinPictureLines(s, a), deleteLowLines(s)
//   splitSteps(s, a), fieldSteps(out, s, a)
//   kAxis                          the direction's line axis
//   kMixedDirection, mixedRelayout(out, s)  the other direction's fields
//
// Every step answers 1 or the failure that ends the driver.
//
// The steps that both directions run alike, with the pieces that differ
// by writing direction passed in, are declared below and defined in
// segment_driver.cpp.

#include <cstdint>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "records/outline_lists.h"
#include "records/records.h"
#include "engine/layout/rules/keisen_in_blocks.h"
#include "engine/layout/segmentation/noise_blocks.h"
#include "engine/layout/segmentation/line_merges.h"
#include "engine/layout/segmentation/noise_lines.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"

// ---- Steps both directions run alike

// A join distance that no gap reaches.
inline constexpr std::int32_t kNoJoinLimit = 21474836;

// Area codes 0 to 2: the caller fixed the area's kind.
inline bool fixedCode(const SegmentArea& a) { return a.code <= 2; }

// The gates of the steps of other layout parts that both drivers run: the
// picture and table decision (not in areas of the keep-all kind, nor in
// automatic table areas), the small-line removal (fixed areas that ask for
// it) and the table re-layout of the fields (area code 0, and automatic
// areas that are not tables).
bool decidesPictureCandidates(const SegmentArea& a, const AreaAttributes& attrs);
bool removesSmallLines(const SegmentArea& a, const AreaAttributes& attrs);
bool relayoutsTables(const SegmentArea& a, const AreaAttributes& attrs);

// Nothing waits in the pending-area lists of a fixed area with more than one field.
bool pendingIdle(const SegmentArea& a);

// Pictures, frame edges and the candidate areas: the whole area as a
// picture and the candidate decision (automatic areas as the table switch
// says), the frame edges of pictures by `frameEdges` in fixed areas, and
// the candidate areas by `collectAreas` (null: none) when nothing is
// pending. Areas of the keep-all kind look for no pictures.
int pictureSteps(LayoutState& s, const SegmentArea& a, int (*frameEdges)(LayoutState&),
                 int (*collectAreas)(LayoutState&));

// The candidate areas cut the blocks (`split`) and are judged by recognition.
int applyPendingAreas(LayoutState& s, int (*split)(LayoutState&));

// Before the fields are written: the candidate areas applied and freed,
// then, when nothing is pending, built anew on the final blocks (`build`),
// applied and freed again.
int lastPendingAreaSteps(LayoutState& s, const SegmentArea& a, int (*build)(LayoutState&),
                         int (*split)(LayoutState&));

// One field for the whole area: only ruled lines of mark 1 stay, the
// virtual and frame lines go.
void keepGivenRulesOnly(LayoutState& s);

// The post-steps of a fixed area's fields: `mixedRelayout` when the area's
// direction is `mixedDirection`, then line roles, small lines, the splits at
// indents and role changes; the table re-layout for code 0 and for
// automatic areas that are not tables.
int fieldPostSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a, std::uint8_t mixedDirection,
                   int (*mixedRelayout)(LayoutFlds*, LayoutState&));

// Duplicate, inner and stray fields and separators go.
void cleanUpResultFlds(LayoutFlds* out, const LayoutState& s);

// ---- The driver

namespace segment_driver {

using dorvane::layout::kOk;

// Blocks, line joins and merges, small components, the text box.
template <class Steps>
int blockSteps(LayoutState& s, const SegmentArea& a) {
  if (const int r = Steps::makeBlocks(s, a); r != kOk) return r;
  if (const int r = Steps::lineJoin(s); r != kOk) return r;
  if (const int r = Steps::attachSmallComponents(s); r != kOk) return r;
  freeOutlineList(&s.tinyOutlines);
  if (const int r = Steps::joinNeighbourBlocks(s, a); r != kOk) return r;
  if (a.automatic) {
    if (const int r = Steps::joinLinesInAutomaticBlocks(s); r != kOk) return r;
  }
  if (const int r = Steps::joinLinesAcrossRules(s); r != kOk) return r;
  if (const int r = Steps::lineJoin(s); r != kOk) return r;
  if (!a.automatic) {
    if (const int r = Steps::joinSmallBlocks(s); r != kOk) return r;
    if (const int r = Steps::lineJoin(s); r != kOk) return r;
    (void)Steps::deleteDotLines(s);
  }
  if (const int r = Steps::findTextBox(s); r != kOk) return r;
  if (!a.keepAll && !a.automatic && a.code != kAreaCodeTextOnly) {
    if (const int r = Steps::deleteBlocksNearPictures(s); r != kOk) return r;
    if (const int r = clearInsidePictureOutline(s); r != kOk) return r;
    if (const int r = Steps::deleteBlocksInPictures(s); r != kOk) return r;
  }
  return 1;
}

// The block merge group; the line join closes it after the separators.
template <class Steps>
int mergeGroup(LayoutState& s, const SegmentArea& a, bool withLineJoin) {
  if (!a.automatic) {
    if (const int r = Steps::fixedBlockMerges(s, a); r != kOk) return r;
    return withLineJoin ? Steps::lineJoin(s) : 1;
  }
  if (const int r = Steps::splitBlocksAtCells(s); r != kOk) return r;
  if (!a.findRows && !a.findColumns) {
    if (const int r = Steps::joinAllNearBlocks(s); r != kOk) return r;
  }
  if (const int r = Steps::joinThinLines(s); r != kOk) return r;
  if (const int r = Steps::joinBlocksInCells(s); r != kOk) return r;
  return Steps::joinLinesFreely(s);
}

// The merges after the separators and the noise by recognition.
template <class Steps>
int mergeAndNoiseSteps(LayoutState& s, const SegmentArea& a) {
  (void)deleteKeisenInBlock(s);
  if (const int r = mergeGroup<Steps>(s, a, true); r != kOk) return r;
  if (!a.automatic) {
    if (const int r = Steps::joinNeighbourBlocksAcross(s); r != kOk) return r;
    if (!a.keepAll) {
      if (const int r = deleteBlackAreaOutline(s); r != kOk) return r;
    }
  }
  if (a.singleColumn) {
    keepGivenRulesOnly(s);
    if (const int r = Steps::joinAllBlocks(s); r != kOk) return r;
  }
  if (!a.automatic) {
    if (!a.keepAll) {
      if (const int r = deleteNoiseOutlineByRecog(s); r != kOk) return r;
    }
    if (const int r = Steps::deleteThinPictureLines(s, a); r != kOk) return r;
    (void)Steps::deleteLowLines(s);
    if (const int r = mergeGroup<Steps>(s, a, false); r != kOk) return r;
  }
  return 1;
}

}  // namespace segment_driver

// Segments the region of `s` into fields in `out`. keep 100 ends after the
// separators, keep 1 after the fields (the state cleared).
template <class Steps>
int segmentInDirection(LayoutFlds* out, LayoutState& s, std::int16_t keep) {
  using dorvane::layout::kOk;
  const SegmentArea a = segmentAreaOf(s);
  if (const int r = Steps::groupLines(s); r != kOk) return r;
  (void)Steps::restoreTouchingChars(s, *out);
  if (const int r = pictureSteps(s, a, Steps::frameEdges, Steps::buildCandidateAreas); r != kOk) return r;
  if (const int r = Steps::prepareLines(s, a); r != kOk) return r;
  if (const int r = segment_driver::blockSteps<Steps>(s, a); r != kOk) return r;
  if (const int r = Steps::makeSeparators(s, *out); r != kOk) return r;
  if (keep == 100) return 1;
  if (const int r = segment_driver::mergeAndNoiseSteps<Steps>(s, a); r != kOk) return r;
  if (const int r = Steps::splitSteps(s, a); r != kOk) return r;
  // A piece left inside another line of its block becomes part of it
  // before the lines become the fields' text lines.
  if (const int r = absorbLinesInsideLines(s, Steps::kAxis); r != kOk) return r;
  if (const int r = Steps::fieldSteps(out, s, a); r != kOk) return r;
  if (keep == 1) {
    clearLayoutState(s);
    return 1;
  }
  if (const int r = fieldPostSteps(out, s, a, Steps::kMixedDirection, Steps::mixedRelayout); r != kOk) return r;
  cleanUpResultFlds(out, s);
  return 1;
}
