/*
 * Filters the blocks in state.outlines by size, by position against state.pictures and by
 * blackness, and in keep-all areas turns pictures into blocks. Steps decided by geometry alone
 * delete in a plain loop. Where the classifier or the page's blackness has a say, a callback sets
 * *drop and returns a status, so lack of memory ends the step with -111. A block's mark is scratch
 * space, cleared before use; a picture's mark is an input that exempts it from some steps.
 */
#include "engine/layout/segmentation/noise_blocks.h"

#include <algorithm>
#include <cstdint>

#include "engine/layout/measures/black_in_rect.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/millimetres.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/segmentation/picture_frames.h"
#include "engine/layout/segmentation/picture_verdict.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/text_box.h"

using dorvane::listNodes;

namespace {

// Removes every node of *list for which drop(node) holds.
template <class Drop>
void deleteOutlineIf(Outline* list, Drop drop) {
  if (list == nullptr) return;
  // freeOutlineBp returns the node to go on from, so its result must replace o: stepping from the
  // freed node would read released memory.
  for (Outline* o = list->next; o != list; o = o->next)
    if (drop(*o)) o = freeOutlineBp(o);
}

std::int32_t widestLine(const Outline& block) {
  std::int32_t widest = 0;
  if (block.children != nullptr)
    for (const Outline* l : listNodes(block.children)) widest = std::max(widest, outlineWidth(*l));
  return widest;
}

// Size comes first, so a speck goes whatever lines it holds. After that one wide enough line saves
// the block: with charWidth 40 the limit is 12, so two lines at most 11 wide go, while a widest
// line of 12 stays. A single narrow line goes only when the block is tall, over 120 for a
// charHeight of 40.
bool sparse(const LayoutState& state, const Outline& b) {
  const double speck = segmentUnitOf(state) * 4 / 10;
  if (outlineWidth(b) < speck || outlineHeight(b) < speck) return true;
  if (widestLine(b) * 100.0 >= 30.0 * state.charWidth) return false;
  const int lines = numberOfOutline(b.children);
  return lines > 1 || (lines == 1 && outlineHeight(b) > 3 * std::int64_t(state.charHeight));
}

// A block that counts for the text box of a non-automatic area.
bool countsForTextBox(const LayoutState& state, const Outline& b) {
  const std::int32_t width = outlineWidth(b), height = outlineHeight(b);
  if (width >= height) return height > state.lineHeight / 2;
  return width > state.charWidth / 2;
}

// A block that stays without asking the classifier after the text box is set.
bool plainTextBlock(const LayoutState& state, const Outline& b) {
  const std::int32_t width = outlineWidth(b), height = outlineHeight(b);
  // Looser than countsForTextBox: with lineHeight 42 a block 100 wide and 18 high does not count
  // for the box (18 is not above 21), yet is not thin here (18 is not below 14).
  const bool thin = height > width ? width < state.charWidth / 4 : height < state.lineHeight / 3;
  return rectMeetsOutline(state.textRect, b) && !thin && height > scaledLayoutThresholds.speckSize;
}

bool insideRect(const Outline& o, const quvel::Rect& r) {
  return o.x1 >= r.x1 && o.y1 >= r.y1 && o.x2 <= r.x2 && o.y2 <= r.y2;
}

bool strictlyInside(const Outline& o, const Outline& p) {
  return o.x1 > p.x1 && o.y1 > p.y1 && o.x2 < p.x2 && o.y2 < p.y2;
}

// The black share (percent) of a rectangle of the page; 0 when it cannot be measured.
int blackPercent(const LayoutState& state, const quvel::Rect& r, double* ratio) {
  *ratio = 0;
  const int result = blackRatioInRect(ratio, state.image, r, 0, 1);
  if (result == kSegmentNoMemory) return kSegmentNoMemory;
  // A failed measurement other than lack of memory reads as 0, which cannot pass the caller's
  // tests for more than 50 or 70 percent.
  if (result != 1) *ratio = 0;
  return kSegmentOk;
}

}  // namespace

int deleteSparseBlocks(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (area.automatic || area.european || state.outlines == nullptr) return kSegmentOk;
  setOutlineMark(state.outlines, 0);
  Outline* list = state.outlines;
  for (Outline* b = list->next; b != list; b = b->next) {
    if (!sparse(state, *b)) continue;
    // The small components go first because the test reads b's box, and b is freed next.
    deleteOutlineIf(state.tinyOutlines, [b](const Outline& c) { return outlinesOverlap(c, *b); });
    b = freeOutlineBp(b);
  }
  return kSegmentOk;
}

int findTextBox(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  return findTextBoxWith(state, area.automatic || area.european || area.keepAll, countsForTextBox,
                         [](const LayoutState& s, const Outline& b) { return !plainTextBlock(s, b); });
}

int deletePictureNearBlocks(LayoutState& state) {
  if (state.pictures == nullptr) return kSegmentOk;
  const std::int32_t a = state.lineHeight / 2;
  // Marks are cleared, then collected over all pictures before anything is deleted, so a block
  // near several pictures is judged once and an old mark cannot condemn it.
  setOutlineMark(state.outlines, 0);
  for (const Outline* p : listNodes(state.pictures)) {
    const quvel::Rect wide{p->x1 - a, p->y1 - a, p->x2 + a, p->y2 + a};
    for (Outline* b : listNodes(state.outlines))
      if (insideRect(*b, wide)) b->mark = 1;
  }
  return deleteNodesBy(state.outlines, [&](const Outline& b, bool* drop) -> int {
    if (b.mark != 1) return kSegmentOk;
    // Both sides must exceed a for the classifier to be asked: with lineHeight 40 a block of 20 by
    // 50 goes outright, one of 21 by 21 is classified.
    if (outlineWidth(b) > a && outlineHeight(b) > a) return classifiedAsPicture(state, outlineRect(b), drop);
    *drop = true;
    return kSegmentOk;
  });
}

int deleteBlocksInsidePicture(LayoutState& state, const quvel::Rect& picture) {
  // The cover is summed before any block goes, so the verdict is the same for all of them. In a
  // picture of area 160000, blocks of 15000 in total are sparse (150000 < 160000), blocks of 16000
  // are not.
  std::int64_t covered = 0;
  for (const Outline* b : listNodes(state.outlines))
    if (insideRect(*b, picture)) covered += outlineArea(*b);
  const double u = segmentUnitOf(state);
  const bool smallPicture = rectWidth(picture) < 60 * u && rectHeight(picture) < 60 * u;
  const bool sparseText = covered * 10 < rectArea(picture);
  return deleteNodesBy(state.outlines, [&](const Outline& b, bool* drop) -> int {
    if (!insideRect(b, picture)) return kSegmentOk;
    if (classifiedAsPicture(state, outlineRect(b), drop) != kSegmentOk) return kSegmentNoMemory;
    if (!*drop) *drop = smallPicture && sparseText;
    return kSegmentOk;
  });
}

int clearInsidePictureOutline(LayoutState& state) {
  if (state.pictures == nullptr) return kSegmentOk;
  for (const Outline* p : listNodes(state.pictures)) {
    if (p->mark == kPictureBySizeMark) continue;
    bool text = false;
    if (classifiedAsText(state, outlineRect(*p), &text) != kSegmentOk) return kSegmentNoMemory;
    if (text) continue;
    if (deleteBlocksInsidePicture(state, outlineRect(*p)) != kSegmentOk) return kSegmentNoMemory;
    // Overlap is enough here, whereas a block must lie wholly inside: a ruled line that merely
    // crosses the picture's box is removed whole.
    const auto meets = [p](const Outline& l) { return outlinesOverlap(l, *p); };
    deleteOutlineIf(state.hLines, meets);
    deleteOutlineIf(state.vLines, meets);
  }
  return kSegmentOk;
}

int deleteBlocksInPictures(LayoutState& state) {
  if (state.pictures == nullptr) return kSegmentOk;
  const std::int32_t h = state.lineHeight;
  for (const Outline* p : listNodes(state.pictures)) {
    if (p->mark == kPictureBySizeMark) continue;
    deleteOutlineIf(state.outlines, [&](const Outline& b) {
      return strictlyInside(b, *p) && (outlineWidth(b) < h || outlineHeight(b) < h);
    });
  }
  return kSegmentOk;
}

int deleteBlackAreaOutline(LayoutState& state) {
  const SegmentArea area = segmentAreaOf(state);
  if (area.automatic || area.keepAll) return kSegmentOk;
  const std::int32_t margin = truncatedUnits(5, segmentUnitOf(state));
  return deleteNodesBy(state.outlines, [&](const Outline& b, bool* drop) -> int {
    if (outlineWidth(b) < 1.6 * state.charWidth && outlineHeight(b) < 1.6 * state.charHeight) return kSegmentOk;
    double r1 = 0, r2 = 0;
    const quvel::Rect around{b.x1 - margin, b.y1 - margin, b.x2 + margin, b.y2 + margin};
    if (blackPercent(state, outlineRect(b), &r1) != kSegmentOk) return kSegmentNoMemory;
    if (blackPercent(state, around, &r2) != kSegmentOk) return kSegmentNoMemory;
    // The surroundings include the block itself. Shares of 40 inside and 60 around remove the
    // block at once, as do 80 and 85; 80 and 60 leave it to the classifier, and 60 and 55 keep it.
    if (r1 < r2 && r2 > 50) {
      *drop = true;
      return kSegmentOk;
    }
    if (r1 > 70) return classifiedAsPicture(state, outlineRect(b), drop);
    return kSegmentOk;
  });
}

int movePictureOutlineToBlocks(LayoutState& state) {
  if (!segmentAreaOf(state).keepAll || state.pictures == nullptr) return kSegmentOk;
  for (const Outline* p : listNodes(state.pictures)) {
    bool meets = false;
    // Blocks added in earlier rounds are in this list too, so of two overlapping pictures the
    // first can become a block and the second then cannot.
    for (const Outline* b : listNodes(state.outlines)) meets = meets || outlinesOverlap(*b, *p);
    if (meets) continue;
    Outline* block = createOutline(&state.outlines);
    Outline* line = block != nullptr ? createOutline(&block->children) : nullptr;
    Outline* ch = line != nullptr ? createOutline(&line->children) : nullptr;
    if (ch == nullptr) {
      // An incomplete block must not stay in state.outlines without its line, character and box.
      if (block != nullptr) freeOutlineBp(block);
      return kSegmentNoMemory;
    }
    for (Outline* o : {block, line, ch}) o->x1 = p->x1, o->y1 = p->y1, o->x2 = p->x2, o->y2 = p->y2;
    block->aux = state.attrs.direction;
  }
  // Pictures that met a block are dropped here as well, without becoming blocks.
  freeOutlineList(&state.pictures);
  return kSegmentOk;
}
