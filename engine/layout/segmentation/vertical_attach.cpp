// The late steps of vertical line building: small components attached to
// their lines, character pieces merged, and characters cut by vertical
// ruled lines restored.

#include <algorithm>
#include <cstdint>

#include "engine/core/components.h"
#include "engine/layout/rules/keisen_line_removal.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "engine/layout/regions/region_classifier.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/segmentation/vertical_lines.h"
#include "engine/layout/measures/vertical_tree.h"

using dorvane::listNodes;

namespace {

inline constexpr int kMaxCandidates = 30;

// The empty distance between two intervals, 0 when they overlap: 10..20 and 35..40 give 15.
// Working in 64 bits keeps the differences from overflowing.
std::int64_t apart(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) {
  return std::max<std::int64_t>({0, std::int64_t(b1) - a2, std::int64_t(a1) - b2});
}

bool nearSomeBlock(const Outline* blocks, const Outline& s, std::int64_t dx, std::int64_t dy) {
  for (const Outline* b : listNodes(blocks)) {
    if (apart(b->x1, b->x2, s.x1, s.x2) <= dx && apart(b->y1, b->y2, s.y1, s.y2) <= dy) return true;
  }
  return false;
}

// The sizes are held in 64 bits so that the percentages taken of them cannot overflow.
struct AttachSizes {
  std::int64_t spacing;  // columnGap
  std::int64_t pitchY;
  std::int64_t lineWidth;  // columnWidth
};

bool lineIsCandidate(const LayoutState& state, const Outline& line, const Outline& s, const AttachSizes& z) {
  if (std::int64_t(s.y2) < line.y1 - z.pitchY || std::int64_t(s.y1) > line.y2 + z.pitchY) return false;
  // The reach is wider to the right of the line than to the left: with a spacing of 40, s may end
  // up to 4 pixels before the line's left edge or start up to 8 past its right edge.
  if (std::int64_t(s.x2) < line.x1 - z.spacing * 10 / 100) return false;
  if (std::int64_t(s.x1) > line.x2 + z.spacing * 20 / 100) return false;
  // Only a copy is enlarged, to test whether the line with s added would run into a frame line;
  // the line itself changes in attachOne.
  Outline joined = line;
  uniteOutlineBox(joined, s);
  return !frameEdgeCrossesRect(state.hFrameLines, state.vFrameLines, outlineRect(joined));
}

// The smallest weighted squared distance from s's centre to a corner of a
// character of the line in range; -1 when no corner is in range.
double lineScore(const Outline& line, const Outline& s, const AttachSizes& z) {
  const double cx = (s.x1 + s.x2) / 2.0, cy = (s.y1 + s.y2) / 2.0;
  // The two distances add up to the line's width while the centre lies between its edges, and grow
  // by twice the overshoot outside. With a lineWidth of 50 the limit is 30: for a line at
  // 100..120, a centre at 110 gives 20 and the light weight 10, a centre at 130 gives 40 and the
  // weight 25. A narrow line around s is thus favoured over a nearer one beside it.
  const double weight = std::abs(cx - line.x1) + std::abs(cx - line.x2) < z.lineWidth * 60 / 100.0 ? 10 : 25;
  double best = -1;
  for (const Outline* c : listNodes(line.children)) {
    for (const double x : {double(c->x1), double(c->x2)}) {
      for (const double y : {double(c->y1), double(c->y2)}) {
        if (std::abs(x - cx) > z.spacing || std::abs(y - cy) > z.pitchY) continue;
        const double v = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) * weight;
        if (best < 0 || v < best) best = v;
      }
    }
  }
  return best;
}

// Collects up to 30 candidate lines for s (the 31st overwrites the 30th).
int collectCandidates(const LayoutState& state, const Outline& s, const AttachSizes& z, Outline** out) {
  const Outline* blocks = state.outlines;
  int overlapping = 0;
  for (const Outline* b : listNodes(blocks)) overlapping += outlinesOverlap(*b, s) ? 1 : 0;
  int n = 0;
  for (const Outline* b : listNodes(blocks)) {
    // Once s overlaps a block, only overlapping blocks may offer lines; otherwise the lines of
    // every block are tried.
    if ((overlapping > 0 && !outlinesOverlap(*b, s)) || b->children == nullptr) continue;
    for (Outline* line : listNodes(b->children)) {
      // This relies on lines running from right to left: once s starts too far right of a line,
      // the following ones are further away still. With a spacing of 40, the scan stops when s
      // starts more than 48 pixels past the line's right edge.
      if (overlapping == 1 && std::int64_t(s.x1) - (line->x2 + z.spacing * 20 / 100) > z.spacing) break;
      if (!lineIsCandidate(state, *line, s, z)) continue;
      out[std::min(n, kMaxCandidates - 1)] = line;
      n = std::min(n + 1, kMaxCandidates);
    }
  }
  return n;
}

Outline* chooseLine(Outline** candidates, int n, const Outline& s, const AttachSizes& z) {
  // The caller must pass at least one candidate. The first one stands when it is alone or when no
  // candidate has a character corner in range.
  Outline* chosen = candidates[0];
  double best = -1;
  for (int i = 0; i < n && n > 1; ++i) {
    const double v = lineScore(*candidates[i], s, z);
    if (v >= 0 && (best < 0 || v < best)) best = v, chosen = candidates[i];
  }
  return chosen;
}

int attachOne(LayoutState& state, Outline* s, const AttachSizes& z, bool& attached) {
  attached = false;
  Outline* candidates[kMaxCandidates] = {};
  const int n = collectCandidates(state, *s, z, candidates);
  if (n == 0) return kSegmentOk;
  Outline* line = chooseLine(candidates, n, *s, z);
  const std::int32_t twentieth = outlineWidth(*line) / 20;
  if (outlineWidth(*s) < twentieth && outlineHeight(*s) < twentieth) return kSegmentOk;
  if (appendOutlineNode(s, &line->children) != kSegmentOk) return kSegmentNoMemory;
  uniteOutlineBox(*line, *s);
  attached = true;
  return kSegmentOk;
}

bool piecesMerge(const Outline& a, const Outline& b, std::int32_t minOverlap, std::int32_t maxSize) {
  if (!outlinesOverlap(a, b)) return false;
  const std::int32_t across = std::min(a.x2, b.x2) - std::max(a.x1, b.x1) + 1;
  const std::int32_t down = std::min(a.y2, b.y2) - std::max(a.y1, b.y1) + 1;
  if (across < minOverlap || down < minOverlap) return false;
  // The limit applies to each piece as it is now, not to the box the two would form.
  const std::int32_t larger = std::max({outlineWidth(a), outlineHeight(a), outlineWidth(b), outlineHeight(b)});
  return larger <= maxSize;
}

void mergePieces(Outline& line, std::int32_t minOverlap, std::int32_t maxSize, std::int32_t gapX) {
  Outline* chars = line.children;
  if (chars == nullptr) return;
  for (Outline* c = chars->next; c != chars; c = c->next) {
    for (Outline* d = c->next; d != chars; d = d->next) {
      // The box of c grows with each merge, so later pieces are tested against the enlarged
      // character. Pieces already passed over are not tried again for this c.
      if (std::int64_t(d->x1) - c->x2 > gapX || !piecesMerge(*c, *d, minOverlap, maxSize)) continue;
      uniteOutlineBox(*c, *d);
      // The freed piece is replaced by a node still in the list, from which the loop's step goes
      // on.
      d = freeOutlineBp(d);
    }
  }
  // Characters of a vertical line are read top to bottom.
  sortByTop(chars);
}

}  // namespace

// Works in three passes over a tree of blocks, lines and characters: small components far from all
// blocks are deleted, the remaining ones are attached to lines, and then overlapping pieces within
// each line are merged. Merging comes last so that it also sees the components just attached.
int attachSmallComponentsToLines(LayoutState& state, std::int32_t minOverlap, std::int32_t maxSize) {
  Outline* blocks = state.outlines;
  Outline* small = state.tinyOutlines;
  if (numberOfOutline(blocks) == 0 || numberOfOutline(small) == 0) return kSegmentOk;
  const AttachSizes z{state.columnGap, linePitchOf(state), state.columnWidth};
  const std::int64_t reachY = z.pitchY * 60 / 100;
  for (Outline* s = small->next; s != small; s = s->next) {
    if (!nearSomeBlock(blocks, *s, z.spacing * 20 / 100, reachY)) s = freeOutlineBp(s);
  }
  for (Outline* s = small->next; s != small;) {
    // The successor is read first, because attaching may put s into another list.
    Outline* next = s->next;
    bool attached = false;
    if (outlineWidth(*s) + outlineHeight(*s) >= activeVLayoutThresholds.vAttachMinSize &&
        attachOne(state, s, z, attached) != kSegmentOk) {
      return kSegmentNoMemory;
    }
    s = next;
  }
  // Attached components have enlarged their lines, so the blocks are fitted again.
  fitBlocks(blocks);
  for (Outline* b : listNodes(blocks)) {
    for (Outline* line : listNodes(b->children)) mergePieces(*line, minOverlap, maxSize, state.hGap);
  }
  return kSegmentOk;
}

namespace {

bool candidateBesideLine(const Outline& l, const Outline& p) {
  const std::int32_t lw = outlineWidth(l), pw = outlineWidth(p);
  // For a line at 100..139, 40 wide, p must overlap it, be 20 to 60 wide and have its right edge
  // between 139 and 158.
  if (pw > 2 * lw || std::abs(pw - lw) > lw / 2 || !outlinesOverlap(l, p)) return false;
  return p.x2 >= l.x2 && p.x2 - l.x2 < lw / 2;
}

// A vertical ruled line inside p's extent, left of the line, whose middle
// lies at most 10 px right of p's left edge; null when none.
const Keisen* ruleAtLeftEdge(Keisen* vertical, const Outline& l, const Outline& p) {
  if (vertical == nullptr) return nullptr;
  for (const Keisen* v : listNodes(vertical)) {
    if (v->x1 < p.x1 || v->x2 > l.x1 || v->y1 < p.y1 || v->y2 > p.y2) continue;
    if ((v->x1 + v->x2) / 2 - p.x1 <= 10) return v;
  }
  return nullptr;
}

int textRightOfRule(LayoutState& state, const Keisen& v, const Outline& u, bool& text) {
  std::int16_t kind = 0;
  double p1 = 0, p2 = 0;
  // The sample starts one column right of the rule's middle and spans the full height of line and
  // candidate together.
  const quvel::Rect r{(v.x1 + v.x2) / 2 + 1, u.y1, u.x2, u.y2};
  const int result = classifyAreaKind(kind, state.image, r, p1, p2, state.page);
  if (result == kClassifyNoMemory) return kSegmentNoMemory;
  // A classification that fails for a reason other than memory counts as no text, so the candidate
  // is simply left alone.
  text = result == kClassifyOk && kind == 100;
  return kSegmentOk;
}

int recordRestoredRect(LayoutFlds& flds, const quvel::Rect& r) {
  Fld* f = createFld(&flds.list[kLayoutExtra]);
  if (f == nullptr) return kSegmentNoMemory;
  f->x1 = r.x1, f->y1 = r.y1, f->x2 = r.x2, f->y2 = r.y2;
  return kSegmentOk;
}

int reextractChars(LayoutState& state, Outline& line, const quvel::Rect& r) {
  Outline* chars = nullptr;
  const int got = extractOutlineList(&chars, state.rcgImage, r, 1, scaledLayoutThresholds.minOutlineSize, 1000000, 1);
  if (got == kComponentNoMemory) return kSegmentNoMemory;
  // With nothing found, the line keeps the characters it had; they are deleted only once
  // replacements exist.
  if (chars == nullptr) return kSegmentOk;
  // Characters already held inside the rectangle give way to the new ones.
  if (line.children != nullptr) {
    for (Outline* c = line.children->next; c != line.children; c = c->next) {
      if (c->x1 >= r.x1 && c->x2 <= r.x2 && c->y1 >= r.y1 && c->y2 <= r.y2) c = freeOutlineBp(c);
    }
  }
  // The new characters still belong to this function here, so a failure has to free them.
  if (ensureOutlineList(&line.children) != kComponentOk) {
    freeOutlineList(&chars);
    return kSegmentNoMemory;
  }
  // The boxes are united before the move, which takes the characters out of this list.
  for (const Outline* c : listNodes(chars)) uniteOutlineBox(line, *c);
  dorvane::listMoveAllToEnd(chars, line.children);
  freeOutlineList(&chars);
  sortByTop(line.children);
  return kSegmentOk;
}

int restoreAtCandidate(LayoutState& state, LayoutFlds& flds, Outline& line, const Outline& p, bool& done) {
  done = false;
  const Keisen* v = state.keisen != nullptr ? ruleAtLeftEdge(state.keisen->vertical, line, p) : nullptr;
  if (v == nullptr) return kSegmentOk;
  Outline u = line;
  uniteOutlineBox(u, p);
  bool text = false;
  if (textRightOfRule(state, *v, u, text) != kSegmentOk) return kSegmentNoMemory;
  if (!text) return kSegmentOk;
  // The rectangle runs from the candidate's left edge, so it takes in the rule, over the joint
  // height. A line at x 100..139, y 50..400 with a candidate at x 90..145, y 100..200 gives x
  // 90..145, y 50..400.
  const quvel::Rect r{p.x1, u.y1, u.x2, u.y2};
  const SegmentArea area = segmentAreaOf(state);
  const auto pw = static_cast<std::int16_t>(outlineWidth(p));
  const LineRemovalParams params{pw, pw, static_cast<std::int16_t>(area.european ? 1 : 0)};
  if (removeKeisenRestoreCharacters(state.image, state.keisen, r, state.rcgImage, params) == kSegmentNoMemory) {
    return kSegmentNoMemory;
  }
  if (recordRestoredRect(flds, r) != kSegmentOk) return kSegmentNoMemory;
  // Extraction must follow the removal, because it reads the characters from the image in which
  // the removal restored them.
  if (reextractChars(state, line, r) != kSegmentOk) return kSegmentNoMemory;
  done = true;
  return kSegmentOk;
}

}  // namespace

// Here the top level of state.outlines is read as lines with characters as children, whereas
// attachSmallComponentsToLines expects blocks with lines below them.
int restoreCharsTouchingVRules(LayoutState& state, LayoutFlds& layoutFlds) {
  Outline* lines = state.outlines;
  Outline* pictures = state.pictures;
  if (numberOfOutline(lines) == 0 || numberOfOutline(pictures) == 0 || state.rcgImage == nullptr) return kSegmentOk;
  for (Outline* l : listNodes(lines)) {
    for (Outline* p = pictures->next; p != pictures; p = p->next) {
      if (!candidateBesideLine(*l, *p)) continue;
      bool done = false;
      if (restoreAtCandidate(state, layoutFlds, *l, *p, done) != kSegmentOk) return kSegmentNoMemory;
      // A picture that has become characters leaves the picture list, so that no later line claims
      // it again.
      if (done) p = freeOutlineBp(p);
    }
  }
  return kSegmentOk;
}
