/*
 * Removes noise lines from the blocks and marks or removes small lines standing over a taller one.
 * The deleting steps give deleteLinesBy a verdict for one line at a time; markRubyLines walks the
 * lines itself, because its verdict depends on the lines that follow. Each step ends with
 * fitBlocks, so the next one finds blocks that match their remaining lines.
 */
#include "engine/layout/segmentation/noise_lines.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/segmentation/line_noise.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/picture_verdict.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

std::int64_t tinyCharCount(const Outline& line) {
  const std::int32_t tiny = scaledLayoutThresholds.tinySize;
  std::int64_t n = 0;
  for (const Outline* c : listNodes(line.children))
    if (outlineWidth(*c) <= tiny && outlineHeight(*c) <= tiny) ++n;
  return n;
}

bool dotLine(const LayoutState& state, const Outline& line) {
  if (outlineHeight(line) > 2 * std::int64_t(state.charHeight)) return false;
  const std::int64_t perPitch = std::max<std::int64_t>(1, outlineWidth(line) / asDivisor(charPitchOf(state)));
  if (line.children != nullptr && tinyCharCount(line) > 6 * perPitch) return true;
  const std::int32_t low = scaledLayoutThresholds.speckSize;
  return outlineHeight(line) <= low && outlineWidth(line) < 2 * low;
}

bool allCharsLow(const Outline& line, double limit) {
  // A line without characters counts as low, so deleteLowLines removes it.
  if (line.children == nullptr) return true;
  for (const Outline* c : listNodes(line.children))
    if (outlineHeight(*c) > limit) return false;
  return true;
}

// A line that may be ruby: low, with characters, few of them or sparse.
bool smallLine(const LayoutState& state, const Outline& line) {
  if (!outlineHasChildren(line)) return false;
  if (outlineHeight(line) >= std::int64_t(state.lineHeight) * scaledLayoutThresholds.lineSplitPercent / 100)
    return false;
  return numberOfOutline(line.children) <= 40 || charArea(line) * 100 <= 35 * outlineArea(line);
}

// Whether a later line of the block is the base line under `small`.
bool baseLineFollows(const LayoutState& state, const Outline* lines, const Outline& small) {
  const std::int64_t h = state.lineHeight, s = state.lineGap;
  for (const Outline* m = small.next; m != lines; m = m->next) {
    if (m->y1 > small.y2 + s) return false;
    if (overlapsHorizontally(*m, small) && m->y1 - std::int64_t(small.y2) < h / 2 &&
        outlineHeight(*m) > 1.6 * outlineHeight(small))
      return true;
  }
  return false;
}

}  // namespace

int deleteDotLines(LayoutState& state) {
  if (segmentAreaOf(state).automatic) return kSegmentOk;
  (void)deleteLinesBy(state, [&](const Outline& l, bool* drop) -> int {
    *drop = dotLine(state, l);
    return kSegmentOk;
  });
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int deleteThinPictureLines(LayoutState& state) {
  if (segmentAreaOf(state).european) return kSegmentOk;
  const double thin = segmentUnitOf(state) * 0.3;
  const int r = deleteLinesBy(state, [&](const Outline& l, bool* drop) -> int {
    if (outlineWidth(l) >= thin && outlineHeight(l) >= thin) return kSegmentOk;
    return classifiedAsPicture(state, outlineRect(l), drop);
  });
  // Runs after a failure too, so the blocks fit the lines already removed.
  fitBlocks(state.outlines);
  return r;
}

int deleteLowLines(LayoutState& state) {
  const double limit = segmentUnitOf(state) * 0.7;
  (void)deleteLinesBy(state, [&](const Outline& l, bool* drop) -> int {
    *drop = allCharsLow(l, limit);
    return kSegmentOk;
  });
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int markRubyLines(LayoutState& state) {
  const bool automatic = segmentAreaOf(state).automatic;
  const bool removeRuby = state.attrs.removeSmallLines == 1;
  for (Outline* b : listNodes(state.outlines)) {
    Outline* lines = b->children;
    if (b->aux != 0 || lines == nullptr) continue;
    for (Outline* l = lines->next; l != lines; l = l->next) {
      if (!smallLine(state, *l)) continue;
      if (!baseLineFollows(state, lines, *l)) {
        l->aux2 = kRubyAlone;
      } else if (!automatic && removeRuby) {
        // baseLineFollows looks only at later lines, so removing this one does not change the
        // verdict on those that follow.
        l = freeOutlineBp(l);
      } else {
        l->aux2 = kRubyAboveBase;
      }
    }
  }
  fitBlocks(state.outlines);
  return kSegmentOk;
}
