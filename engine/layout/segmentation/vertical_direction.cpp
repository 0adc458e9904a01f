/*
 * Gives each block of a vertical region its writing direction in aux, then tidies the blocks found
 * to be horizontal. setVBlockDirections settles automatic areas and most fixed ones with one value
 * for all blocks; only in the decided vertical state is each block judged. A judgement goes from
 * the cheap to the costly: the block's shape, then gap statistics of its characters copied into a
 * scratch state, then two complete trial layouts. Joining and deleting pieces read aux, so they
 * run after every block has been decided.
 */
#include "engine/layout/segmentation/vertical_direction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/layout/measures/char_size.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/neighbour_gaps.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/regions/size_classification.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "engine/layout/segmentation/area_merges.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/pair_joins.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

constexpr std::uint8_t kVertical = 1;
constexpr std::uint8_t kHorizontal = 0;
constexpr std::int32_t kGapNeighbourPercent = 70;
// A block with more components than this is never laid out for trial; its gap ratio decides even
// when it is not clear.
constexpr int kManyComponents = 10000;

bool verticalState(std::uint8_t s) { return s == kDirectionVertical || s == kDirectionDecidedVertical; }

void setAll(Outline* list, std::uint8_t direction) {
  if (list == nullptr) return;
  for (Outline* b : listNodes(list)) b->aux = direction;
}

// The block's characters as components of a scratch state sharing the
// region's images, ruled lines and attributes.
int makeScratch(LayoutState& scratch, const Outline& block, const LayoutState& state) {
  if (initLayoutState(scratch) != kSegmentOk) return kSegmentNoMemory;
  scratch.workRect = scratch.areaRect = outlineRect(block);
  scratch.image = state.image;
  scratch.closedImage = state.closedImage;
  scratch.rcgImage = state.rcgImage;
  scratch.keisen = state.keisen;
  sharePageOf(scratch, state);
  scratch.attrs = state.attrs;
  scratch.origAttrs = state.attrs;
  for (const Outline* line : listNodes(block.children)) {
    if (line->children == nullptr) continue;
    for (const Outline* c : listNodes(line->children)) {
      // The characters are copied because the preparation deletes and reclassifies components,
      // which must not touch the block's own tree.
      Outline* copy = createOutline(&scratch.outlines);
      if (copy == nullptr) return kSegmentNoMemory;
      copy->x1 = c->x1, copy->y1 = c->y1, copy->x2 = c->x2, copy->y2 = c->y2;
      copy->pixelCount = c->pixelCount;
    }
  }
  sortOutlineByY(scratch.outlines);
  return kSegmentOk;
}

// The components prepared as the region pipeline does. 0 when the
// character size cannot be estimated.
int prepareComponents(LayoutState& s) {
  if (classifyOutlineBySize(s) == kSegmentNoMemory) return kSegmentNoMemory;
  if (s.attrs.code == kAreaCodeTextOnly) freeOutlineList(&s.pictures);
  tidyClassifiedOutlines(s, true);
  // Tidying changes the set of components, so they are classified again before the character size
  // is estimated from them.
  if (classifyOutlineBySize(s) == kSegmentNoMemory) return kSegmentNoMemory;
  return estimateCharSize(s, scaledLayoutThresholds.charAspectPercent);
}

struct BlockStatistics {
  // Return codes of the two measurements: 1 means found, and only then do the spreads next to them
  // take part as a measured pair.
  int hFound = 0, vFound = 0;
  double sx = 0, sy = 0, rx = 0, ry = 0;
  // Counted before duplicates are deleted and components tidied, so it reflects the raw size of
  // the block.
  int components = 0;
};

int measureBlock(LayoutState& s, BlockStatistics& st) {
  st.hFound = measureHGapAndBaseline(s, kGapNeighbourPercent, st.sx, st.rx);
  if (st.hFound == kSegmentNoMemory) return kSegmentNoMemory;
  // Without a measured gap the scratch state falls back to half a character across, and below to a
  // full character height down.
  if (st.hFound != 1) s.hGap = s.charWidth / 2;
  st.vFound = measureVGapAndCentreline(s, kGapNeighbourPercent, st.sy, st.ry);
  if (st.vFound == kSegmentNoMemory) return kSegmentNoMemory;
  if (st.vFound != 1) s.vGap = s.charHeight;
  return kSegmentOk;
}

// A square block counts as vertical.
std::uint8_t byHeight(const Outline& b) { return outlineHeight(b) >= outlineWidth(b) ? kVertical : kHorizontal; }

// The decision when both gap statistics were found: the baseline and
// centreline spreads, the block's shape, the gap ratio, and for a large
// block the trial layouts.
int decideFromBothGaps(Outline& block, LayoutState& state, const LayoutState& s, const BlockStatistics& st) {
  const double gx = s.hGap, gy = s.vGap, p = st.sx * st.sy;
  const double m = std::min(s.charWidth, s.charHeight);
  const double dr = std::fabs(st.rx - st.ry);
  // The difference of the two ratios is set against the difference of the gaps; equal gaps would
  // divide by zero, so the plain difference stands in. With rx = 9, ry = 3, gx = 20 and gy = 10, q
  // is 0.6.
  const double q = gx == gy ? dr : dr / std::fabs(gx - gy);
  // Characters closer than 0.7 of their smaller side from top to bottom, with a clearly larger rx,
  // read vertically. For 30 pixel characters the figures above pass, since 21 > 10 and 0.6 > 0.5.
  // The next test is its mirror image.
  if (0.7 * m > gy && st.ry > 0 && st.rx > st.ry && q > 0.5) {
    block.aux = kVertical;
    return kSegmentOk;
  }
  if (0.7 * m > gx && st.rx > 0 && st.rx < st.ry && q > 0.5) {
    block.aux = kHorizontal;
    return kSegmentOk;
  }
  // Up to two characters wide or three high there is too little text for the gap ratio or a trial,
  // and the shape decides.
  const bool large = outlineWidth(block) > 2 * s.charWidth && outlineHeight(block) > 3 * s.charHeight;
  if (!large) {
    block.aux = byHeight(block);
    return kSegmentOk;
  }
  // Above 1 the characters stand closer together downwards than sideways, which speaks for
  // vertical writing. A zero vertical gap is given a ratio far on that side.
  const double y = gy == 0 ? 100 : gx / gy;
  // A large block that the gap ratio would turn against its region's
  // direction is laid out both ways instead: broken print (thin strokes of
  // a fax) has gaps inside its characters that the ratio takes for gaps
  // between them.
  const bool againstRegion = (y > 1) != verticalState(state.attrs.direction);
  // A ratio of 15 / 10 is clear by itself, being above 1.43. At 12 / 10 the larger gap must also
  // exceed 0.55 of the character size and p must exceed 0.36; for 30 pixel characters 12 is below
  // 16.5, so the trial follows.
  const bool clearRatio =
      ((std::max(s.charWidth, s.charHeight) * 0.55 < std::max(gx, gy) && p > 0.36) || y < 0.7 || y > 1 / 0.7) &&
      !againstRegion;
  const bool clear = clearRatio || segmentAreaOf(state).keepAll || st.components > kManyComponents;
  if (clear) {
    block.aux = y > 1 ? kVertical : kHorizontal;
    return kSegmentOk;
  }
  std::int16_t direction = kDirectionDecidedHorizontal;
  // The trial answers with region codes 2 and 3, which are turned into the 0 and 1 of aux below.
  if (decideDirectionByTrial(&direction, outlineRect(block), 1, state) != kSegmentOk) return kSegmentNoMemory;
  block.aux = direction == kDirectionDecidedVertical ? kVertical : kHorizontal;
  return kSegmentOk;
}

int decideByStatistics(Outline& block, LayoutState& state) {
  ScopedLayoutState scratch;
  if (makeScratch(*scratch, block, state) != kSegmentOk) return kSegmentNoMemory;
  BlockStatistics st;
  st.components = numberOfOutline(scratch->outlines);
  if (deleteDuplicateSmallOutline(*scratch) == 1) {
    block.aux = kHorizontal;
    return kSegmentOk;
  }
  const int prepared = prepareComponents(*scratch);
  // When no character size can be estimated, the block keeps the direction byte it came with and
  // the call still succeeds.
  if (prepared != 1) return prepared == kSegmentNoMemory ? kSegmentNoMemory : kSegmentOk;
  if (measureBlock(*scratch, st) != kSegmentOk) return kSegmentNoMemory;
  const double p = st.sx * st.sy;
  if (st.hFound == 1 && st.vFound == 1) return decideFromBothGaps(block, state, *scratch, st);
  // With only one measurement found, its direction is taken if both spreads are non-zero;
  // otherwise the shape decides.
  if (st.hFound == 1 && p > 0) {
    block.aux = kHorizontal;
  } else if (st.vFound == 1 && p > 0) {
    block.aux = kVertical;
  } else {
    block.aux = byHeight(block);
  }
  return kSegmentOk;
}

int countChars(const Outline& block) {
  int n = 0;
  for (const Outline* l : listNodes(block.children)) n += numberOfOutline(l->children);
  return n;
}

// ---- The trial layout


bool textKind(const Fld& f) { return f.attr.kind == kFldKindText || f.attr.kind == kFldKindCellText; }

// The spread of the lines' sizes across the reading direction, each line
// weighing as much as it is long: a stub of two characters (the end of a
// paragraph, a piece cut off by specks) tells little about whether the
// lines were cut the right way, while the full lines do. Lines of equal
// length give the plain sample deviation.
class LineSizeSpread {
 public:
  void add(double size, double length) {
    // The weight is at least 1, so no line drops out of the sums.
    lines_.push_back({size, std::max(1.0, length)});
  }
  int count() const { return static_cast<int>(lines_.size()); }
  double deviation() const {
    double weights = 0, squaredWeights = 0, sum = 0;
    for (const Line& l : lines_) {
      weights += l.weight;
      squaredWeights += l.weight * l.weight;
      sum += l.weight * l.size;
    }
    // For n lines of equal length L this is (n - 1)L, which makes the result the usual sample
    // deviation. Sizes 20 and 24 at length 100 give 200 - 20000 / 200 = 100, squares of 800 and a
    // deviation of about 2.83.
    const double effective = weights - squaredWeights / std::max(1.0, weights);
    // A single line has no spread; it scores 0, as perfectly even lines do.
    if (lines_.size() < 2 || effective <= 0) return 0;
    const double mean = sum / weights;
    double squares = 0;
    for (const Line& l : lines_) squares += l.weight * (l.size - mean) * (l.size - mean);
    return std::sqrt(squares / effective);
  }

 private:
  struct Line {
    double size;
    double weight;
  };
  std::vector<Line> lines_;
};

void addTextLines(const Fld* fields, bool vertical, LineSizeSpread& spread) {
  if (fields == nullptr) return;
  for (const Fld* f = fields->next; f != fields; f = f->next) {
    // Cells are searched whatever the kind of the field that holds them, so text inside tables
    // counts too.
    addTextLines(f->cells, vertical, spread);
    if (!textKind(*f) || f->lines == nullptr) continue;
    for (const TextLine* l = f->lines->next; l != f->lines; l = l->next) {
      const double w = l->x2 - l->x1 + 1, h = l->y2 - l->y1 + 1;
      // Size is measured across the reading direction and length along it, so the two swap for
      // vertical lines.
      spread.add(vertical ? w : h, vertical ? h : w);
    }
  }
}

AreaAttributes trialAttributes(const AreaAttributes& base, int singleColumn, bool vertical) {
  AreaAttributes a = base;
  a.code = kAreaCodeTextOnly;
  a.oneField = static_cast<std::uint8_t>(singleColumn);
  a.removeSmallLines = 1;
  a.ignoreDottedSeparators = a.checkSmallText = a.splitAtIndent = a.splitAtRole = a.removeTouchingRules = 0;
  a.hDottedSeparators = a.vDottedSeparators = a.hDottedLines = a.vDottedLines = a.removeUnderlines = 1;
  // The plain codes are used, not the decided ones. setVBlockDirections judges single blocks only
  // in the decided vertical state, so a trial does not start further trials from there.
  a.direction = vertical ? kDirectionVertical : kDirectionHorizontal;
  return a;
}

// One trial; `fields` tells whether it gave a field.
int layoutTrial(const quvel::Rect& rect, int singleColumn, bool vertical, LayoutState& state, double& score,
                bool& fields) {
  ScopedLayoutState trial;
  if (trial.init() != kSegmentOk) return kSegmentNoMemory;
  sharePageOf(*trial, state);
  AreaAttributes attrs = trialAttributes(state.attrs, singleColumn, vertical);
  const quvel::Rect rects[2] = {rect, rect};
  LayoutFlds out{};
  const int r = trialLayoutOf(state).layOutArea(rects, &out, state.image, state.rcgImage, state.keisen, &attrs,
                                                nullptr, nullptr, 0, *trial, state.closedImage);
  // Lines cut along the true direction are about equally thick, while cuts across it give uneven
  // ones, so the lower score is the better fit. The lines must be read before the fields are
  // freed.
  LineSizeSpread spread;
  fields = numberOfFlds(out.list[kLayoutFields]) > 0;
  addTextLines(out.list[kLayoutFields], vertical, spread);
  freeLayoutFlds(&out);
  // The spread of the line sizes, times their number.
  score = spread.deviation() * spread.count();
  // Any other failure is not passed on; the caller learns from `fields` whether the run gave
  // something to compare.
  return r == kSegmentNoMemory ? kSegmentNoMemory : kSegmentOk;
}

bool insideBox(const Outline& inner, const Outline& outer) {
  return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

bool innerPieceGoes(const LayoutState& s, const Outline& r, const Outline& piece) {
  // Edges may coincide, so a block lies inside itself and has to be excluded by its address.
  if (&piece == &r || !insideBox(piece, r)) return false;
  if (piece.aux == kHorizontal) return true;
  // A vertical piece goes only if it is under 2.3 characters in one dimension and also under a
  // fifth of the area. With charWidth 30 the width limit is 69 pixels.
  const bool small = std::int64_t(outlineWidth(piece)) * 100 < std::int64_t(s.charWidth) * 230 ||
                     std::int64_t(outlineHeight(piece)) * 100 < std::int64_t(s.charHeight) * 230;
  return small && outlineArea(piece) * 5 < outlineArea(r);
}

// Removes one inner piece of a horizontal block; false when none goes.
bool deleteOneInnerPiece(LayoutState& s) {
  for (Outline* r : listNodes(s.outlines)) {
    if (r->aux != kHorizontal) continue;
    const quvel::Rect box = outlineRect(*r);
    if (vLineCrossesRect(s.vLines, box) || outlineListMeetsRect(s.pictures, box) ||
        outlineListMeetsRect(s.tables, box))
      continue;
    for (Outline* piece : listNodes(s.outlines)) {
      if (!innerPieceGoes(s, *r, *piece)) continue;
      freeOutlineBp(piece);
      // Both loops may be standing on the freed node, so the walk ends here and the caller starts
      // again from the head.
      return true;
    }
  }
  return false;
}

}  // namespace

int setVBlockDirections(LayoutState& state) {
  if (state.outlines == nullptr || state.outlines->next == state.outlines) return kSegmentOk;
  const SegmentArea area = segmentAreaOf(state);
  if (area.automatic) {
    // An automatic area is not judged block by block; the region's direction holds for all of
    // them.
    setAll(state.outlines, verticalState(state.attrs.direction) ? kVertical : kHorizontal);
    return kSegmentOk;
  }
  if (state.attrs.direction != kDirectionDecidedVertical) {
    setAll(state.outlines, kVertical);
    return kSegmentOk;
  }
  for (Outline* b : listNodes(state.outlines))
    if (decideVBlockDirection(*b, state) != kSegmentOk) return kSegmentNoMemory;
  // Joined pieces form larger boxes, which can then enclose the small pieces that the last step
  // deletes.
  if (joinHorizontalPieces(state) != kSegmentOk || joinNearBlocks(state) != kSegmentOk) return kSegmentNoMemory;
  return deleteInnerHorizontalPieces(state);
}

int decideVBlockDirection(Outline& block, LayoutState& state) {
  const std::int32_t w = outlineWidth(block), h = outlineHeight(block);
  const int lines = numberOfOutline(block.children), chars = countChars(block);
  const std::int32_t aspect = std::max(w, h) / std::max(1, std::min(w, h));
  const bool horizontalState = state.attrs.direction == kDirectionDecidedHorizontal;
  // One character has no neighbours to measure, so it follows the region; every state other than
  // decided horizontal counts as vertical here.
  if (chars == 1) {
    block.aux = horizontalState ? kHorizontal : kVertical;
    return kSegmentOk;
  }
  // A single line with few characters for its shape is decided at once if the shape agrees with
  // the region. At 300 x 60 the aspect is 5, so this holds below 18 characters; a disagreeing
  // shape goes on to the statistics.
  if (lines == 1 && chars < 3 * aspect + 3) {
    if (horizontalState && w >= h) {
      block.aux = kHorizontal;
      return kSegmentOk;
    }
    if (!horizontalState && w < h) {
      block.aux = kVertical;
      return kSegmentOk;
    }
  }
  return decideByStatistics(block, state);
}

int decideDirectionByTrial(std::int16_t* direction, const quvel::Rect& rect, int singleColumn, LayoutState& state) {
  *direction = kDirectionDecidedHorizontal;
  quvel::Rect clipped = rect;
  // The block's box is cut to the image before it is laid out.
  if (state.image != nullptr) clipRectToImage(clipped, *state.image);
  double a = 0, b = 0;
  bool rows = false, columns = false;
  if (layoutTrial(clipped, singleColumn, false, state, a, rows) != kSegmentOk) return kSegmentNoMemory;
  // Without a field from the horizontal run there is nothing to compare, so the second run is
  // saved and the answer stays horizontal. Equal scores from two successful runs give vertical.
  if (!rows) return kSegmentOk;
  if (layoutTrial(clipped, singleColumn, true, state, b, columns) != kSegmentOk) return kSegmentNoMemory;
  if (!columns) return kSegmentOk;
  *direction = a >= b ? kDirectionDecidedVertical : kDirectionDecidedHorizontal;
  return kSegmentOk;
}

int joinHorizontalPieces(LayoutState& state) {
  const std::int64_t dx = std::int64_t(state.charWidth) * 140 / 100, dy = std::int64_t(state.charHeight) * 140 / 100;
  return joinBlockPairs(state.outlines, [&](const Outline& q, const Outline& r) {
    if (q.aux != kHorizontal || r.aux != kHorizontal) return PairRule::kPass;
    // Both limits must hold: for characters of 30 x 30 the blocks may be at most 42 pixels apart
    // in each direction.
    if (horizontalGap(q, r) > dx || verticalGap(q, r) > dy) return PairRule::kPass;
    const quvel::Rect u = unionRect(q, r);
    return joinIf(!vLineCrossesRect(state.vLines, u) && !outlineListMeetsRect(state.tables, u));
  });
}

int deleteInnerHorizontalPieces(LayoutState& state) {
  // Each round deletes one block from a finite list, so the loop ends.
  while (deleteOneInnerPiece(state)) {
  }
  return kSegmentOk;
}
