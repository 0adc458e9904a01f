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
//   kMixedDirection, mixedRelayout(out, s)  the other direction's fields
//
// Every step answers 1 or the failure that ends the driver.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline_lists.h"
#include "records/records.h"
#include "engine/layout/rules/keisen_in_blocks.h"
#include "engine/layout/segmentation/noise_blocks.h"
#include "engine/layout/segmentation/noise_lines.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/pipeline/segment_driver_steps.h"

namespace segment_driver {

// Blocks, line joins and merges, small components, the text box.
template <class Steps>
int blockSteps(LayoutState& s, const SegmentArea& a) {
  SEG_TRY(Steps::makeBlocks(s, a));
  SEG_TRY(Steps::lineJoin(s));
  SEG_TRY(Steps::attachSmallComponents(s));
  freeOutlineList(&s.tinyOutlines);
  SEG_TRY(Steps::joinNeighbourBlocks(s, a));
  if (a.automatic) SEG_TRY(Steps::joinLinesInAutomaticBlocks(s));
  SEG_TRY(Steps::joinLinesAcrossRules(s));
  SEG_TRY(Steps::lineJoin(s));
  if (!a.automatic) {
    SEG_TRY(Steps::joinSmallBlocks(s));
    SEG_TRY(Steps::lineJoin(s));
    (void)Steps::deleteDotLines(s);
  }
  SEG_TRY(Steps::findTextBox(s));
  if (!a.keepAll && !a.automatic && a.code != kAreaCodeTextOnly) {
    SEG_TRY(Steps::deleteBlocksNearPictures(s));
    SEG_TRY(clearInsidePictureOutline(s));
    SEG_TRY(Steps::deleteBlocksInPictures(s));
  }
  return 1;
}

// The block merge group; the line join closes it after the separators.
template <class Steps>
int mergeGroup(LayoutState& s, const SegmentArea& a, bool withLineJoin) {
  if (!a.automatic) {
    SEG_TRY(Steps::fixedBlockMerges(s, a));
    return withLineJoin ? Steps::lineJoin(s) : 1;
  }
  SEG_TRY(Steps::splitBlocksAtCells(s));
  if (!a.findRows && !a.findColumns) SEG_TRY(Steps::joinAllNearBlocks(s));
  SEG_TRY(Steps::joinThinLines(s));
  SEG_TRY(Steps::joinBlocksInCells(s));
  return Steps::joinLinesFreely(s);
}

// The merges after the separators and the noise by recognition.
template <class Steps>
int mergeAndNoiseSteps(LayoutState& s, const SegmentArea& a) {
  (void)deleteKeisenInBlock(s);
  SEG_TRY(mergeGroup<Steps>(s, a, true));
  if (!a.automatic) {
    SEG_TRY(Steps::joinNeighbourBlocksAcross(s));
    if (!a.keepAll) SEG_TRY(deleteBlackAreaOutline(s));
  }
  if (a.singleColumn) {
    keepGivenRulesOnly(s);
    SEG_TRY(Steps::joinAllBlocks(s));
  }
  if (!a.automatic) {
    if (!a.keepAll) SEG_TRY(deleteNoiseOutlineByRecog(s));
    SEG_TRY(Steps::deleteThinPictureLines(s, a));
    (void)Steps::deleteLowLines(s);
    SEG_TRY(mergeGroup<Steps>(s, a, false));
  }
  return 1;
}

}  // namespace segment_driver

// Segments the region of `s` into fields in `out`. keep 100 ends after the
// separators, keep 1 after the fields (the state cleared).
template <class Steps>
int segmentInDirection(LayoutFlds* out, LayoutState& s, std::int16_t keep) {
  const SegmentArea a = segmentAreaOf(s);
  SEG_TRY(Steps::groupLines(s));
  (void)Steps::restoreTouchingChars(s, *out);
  SEG_TRY(pictureSteps(s, a, Steps::frameEdges, Steps::buildCandidateAreas));
  SEG_TRY(Steps::prepareLines(s, a));
  SEG_TRY(segment_driver::blockSteps<Steps>(s, a));
  SEG_TRY(Steps::makeSeparators(s, *out));
  if (keep == 100) return 1;
  SEG_TRY(segment_driver::mergeAndNoiseSteps<Steps>(s, a));
  SEG_TRY(Steps::splitSteps(s, a));
  SEG_TRY(Steps::fieldSteps(out, s, a));
  if (keep == 1) {
    clearLayoutState(s);
    return 1;
  }
  SEG_TRY(fieldPostSteps(out, s, a, Steps::kMixedDirection, Steps::mixedRelayout));
  cleanUpResultFlds(out, s);
  return 1;
}
