/*
 * Finds a line or block for small components such as dots and accents, and drops those that lie
 * near no text. Pruning leaves the components close to a block; candidates within reach are then
 * gathered, and chooseLineForComponent decides between several by character shape or by the
 * nearest character corner. The chosen line takes the component as a child and grows its box.
 * state.tinyOutlines is the shared store: reattachTinyChars also moves tiny pieces into it from
 * the blocks, and empties it at the end. joinAccentLines works apart from it, on neighbouring
 * lines.
 */
#include "engine/layout/segmentation/small_components.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "engine/layout/rules/crossing_tests.h"
#include "engine/layout/measures/block_geometry.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

// Up to kMaxComponentCandidates candidates; a further one replaces the last.
struct Candidates {
  // Only the first count entries are set. At the cap the last slot is overwritten, so the latest
  // candidate offered is still kept.
  Outline* nodes[kMaxComponentCandidates];
  int count = 0;
  void add(Outline* o) {
    if (count < kMaxComponentCandidates) {
      nodes[count++] = o;
    } else {
      nodes[kMaxComponentCandidates - 1] = o;
    }
  }
};

Outline* choose(const LayoutState& state, const Outline& c, const Candidates& k) {
  if (k.count == 0) return nullptr;
  // A lone candidate is taken without any scoring; reach alone decides.
  return k.count == 1 ? k.nodes[0] : chooseLineForComponent(state, c, k.nodes, k.count);
}

bool bigEnoughToAttach(const Outline& c) {
  return std::int64_t(outlineWidth(c)) + outlineHeight(c) >= scaledLayoutThresholds.smallGapSize;
}

// Whether the component lies within reach of a line (or block): t rows
// above or below, half a pitch left of it to a pitch right of it.
bool withinReach(const Outline& c, const Outline& l, std::int32_t t, std::int32_t p) {
  // The reach is wider to the right of a line than to its left: with a pitch of 40, a component
  // may end 20 before the line or begin 40 after it.
  return c.y2 >= l.y1 - t && l.y2 + t >= c.y1 && c.x2 >= l.x1 - p / 2 && l.x2 + p >= c.x1;
}

// ---- chooseLineForComponent

struct Centre {
  std::int32_t x, y;
};

Centre centreOf(const Outline& o) { return {(o.x1 + o.x2) / 2, (o.y1 + o.y2) / 2}; }

// The dot over i or j: a narrow tall character right under the component.
bool dotOverTallChar(const Outline& c, const Outline& line, Centre m, double u) {
  // The line's middle must lie below the component, so a line beside or above it is turned down
  // before its characters are looked at.
  if ((line.y1 + line.y2) / 2 <= c.y2 || line.children == nullptr) return false;
  for (const Outline* ch : listNodes(line.children)) {
    const double below = ch->y1 - c.y2;
    // With u at 12 the character must be narrower than 15.6, begin 1 to 7 rows below the component
    // and be more than one and a half times as tall as wide.
    if (ch->x1 < m.x && m.x < ch->x2 && outlineWidth(*ch) < 1.3 * u && below > 0 && below < 0.6 * u &&
        outlineHeight(*ch) > 1.5 * outlineWidth(*ch))
      return true;
  }
  return false;
}

// The vertical distance from the component to the first character of the
// line under or over its centre, when that character is at least 1.25 mm
// tall; 0 otherwise.
std::int64_t distanceToTallChar(const Outline& c, const Outline& line, Centre m, double u) {
  if (line.children == nullptr) return 0;
  for (const Outline* ch : listNodes(line.children)) {
    if (ch->x1 - 0.35 * u > m.x || m.x > ch->x2 + 0.35 * u) continue;
    // The first character near the centre decides: when it is too short the answer is 0, even if a
    // later one would be tall enough.
    if (outlineHeight(*ch) < 1.25 * u) return 0;
    // The distance spans both boxes and the gap: a character on rows 10..50 over a component on
    // rows 55..60 gives 60 - 10 + 1 = 51.
    return ch->y2 < m.y ? std::int64_t(c.y2) - ch->y1 + 1 : std::int64_t(ch->y2) - c.y1 + 1;
  }
  return 0;
}

constexpr std::int64_t kNoScore = std::numeric_limits<std::int64_t>::max();

// The weighted squared distance from the centre to the nearest character
// corner of the line within a pitch across and a line spacing up or down.
std::int64_t cornerScore(const LayoutState& state, const Outline& line, Centre m) {
  const std::int64_t p = charPitchOf(state), s = state.lineGap;
  const bool inside = m.x > line.x1 && m.x < line.x2 && m.y > line.y1 && m.y < line.y2;
  const std::int64_t v = inside ? 1 : 3;
  // For a centre between the line's top and bottom the sum is just y2 - y1, wherever it lies;
  // outside, it grows by twice the distance. With lineHeight 50 the limit is 30: a line on rows
  // 100..120 passes at row 110 (sum 20) and fails at row 130 (sum 40).
  const bool centredRow = std::abs(std::int64_t(m.y) - line.y1) + std::abs(std::int64_t(m.y) - line.y2) <
                          std::int64_t(state.lineHeight) * 60 / 100;
  // A lower weight makes a line more attractive. A corner 3 across and 4 down scores 250 at weight
  // 10, but 1875 at weight 75, outside a line that fails the row test.
  const std::int64_t a = centredRow ? 10 * v : 25 * v;
  std::int64_t best = kNoScore;
  for (const Outline* ch : listNodes(line.children)) {
    for (const std::int64_t x : {ch->x1, ch->x2}) {
      for (const std::int64_t y : {ch->y1, ch->y2}) {
        // Corners at exactly the pitch or the line spacing are already out; a line with none in
        // the window keeps kNoScore.
        if (x <= m.x - p || x >= m.x + p || y <= m.y - s || y >= m.y + s) continue;
        const std::int64_t dx = x - m.x, dy = y - m.y;
        best = std::min(best, a * (dx * dx + dy * dy));
      }
    }
  }
  return best;
}

// ---- attachSmallComponents

// The blocks a component is offered to: the one it overlaps, the ones it
// overlaps, or every block when it overlaps none.
std::vector<Outline*> blocksToLookAt(Outline* blocks, const Outline& c, bool* single) {
  // With no overlap *single stays false even if the list holds just one block, so candidateLines
  // then looks at all its lines.
  std::vector<Outline*> over;
  for (Outline* b : listNodes(blocks))
    if (outlinesOverlap(*b, c)) over.push_back(b);
  *single = over.size() == 1;
  if (!over.empty()) return over;
  for (Outline* b : listNodes(blocks)) over.push_back(b);
  return over;
}

Candidates candidateLines(const LayoutState& state, const Outline& c, std::int32_t t) {
  bool single = false;
  const std::vector<Outline*> blocks = blocksToLookAt(state.outlines, c, &single);
  const std::int32_t p = charPitchOf(state);
  Candidates k;
  for (Outline* b : blocks) {
    if (b->children == nullptr) continue;
    for (Outline* l : listNodes(b->children)) {
      // Ends the block's lines early, which relies on their being in order of their tops; it is
      // used only when a single block is overlapped.
      if (single && std::int64_t(l->y1) - t > std::int64_t(c.y2) + state.lineGap) break;
      if (!withinReach(c, *l, t, p)) continue;
      // The union of line and component is what the line would become, so a frame edge between the
      // two rules the line out.
      if (frameEdgeCrossesRect(state.hFrameLines, state.vFrameLines, unionRect(*l, c))) continue;
      k.add(l);
    }
  }
  return k;
}

// The line grows to hold the component, which becomes its last character.
int attachToLine(Outline* c, Outline& line) {
  // The box grows only once the component is in, so a failed append leaves the line's box as it
  // was.
  if (appendOutlineNode(c, &line.children) != kSegmentOk) return kSegmentNoMemory;
  uniteOutlineBox(line, *c);
  return kSegmentOk;
}

// Removes every node of the list whose mark is 0.
void deleteUnmarked(Outline* list) {
  // The freed node's link can no longer be read, so the loop steps on from the node that
  // freeOutlineBp hands back.
  for (Outline* o = list->next; o != list; o = o->next)
    if (o->mark == 0) o = freeOutlineBp(o);
}

}  // namespace

int pruneSmallComponents(LayoutState& state) {
  Outline* smalls = state.tinyOutlines;
  if (smalls == nullptr) return kSegmentOk;
  // Order by top is what lets the inner loop below stop early, and the marks are cleared because 0
  // means "near no block" at the end. Without any blocks no mark is set and every component is
  // removed.
  sortOutlineByY(smalls);
  setOutlineMark(smalls, 0);
  const std::int64_t s = state.lineGap, m = s * 20 / 100;
  const std::int64_t p = charPitchOf(state);
  // A pitch of 40 gives a sideways reach of 40 in automatic areas and 24 in others.
  const std::int64_t px = segmentAreaOf(state).automatic ? p * 100 / 100 : p * 60 / 100;
  if (state.outlines != nullptr) {
    for (const Outline* b : listNodes(state.outlines)) {
      for (Outline* c : listNodes(smalls)) {
        // Later components start no higher, so none of them can reach this block. The stop lies a
        // line gap beyond the vertical reach tested next and cuts off no match.
        if (c->y1 - m > b->y2 + s) break;
        if (c->y2 >= b->y1 - m && c->y1 <= b->y2 + m && c->x2 >= b->x1 - px && c->x1 <= b->x2 + px) c->mark = 1;
      }
    }
  }
  deleteUnmarked(smalls);
  return kSegmentOk;
}

Outline* chooseLineForComponent(const LayoutState& state, const Outline& c, Outline* const* candidates, int count) {
  if (count < 1) return nullptr;
  const Centre m = centreOf(c);
  // In European text the dot test goes first over all candidates, and the first hit wins. With
  // exactly two candidates the tall characters are compared next, and equal distances go to the
  // second. If neither settles it, the corner score below decides.
  if (segmentAreaOf(state).european) {
    const double u = segmentUnitOf(state);
    for (int i = 0; i < count; ++i)
      if (dotOverTallChar(c, *candidates[i], m, u)) return candidates[i];
    if (count == 2) {
      const std::int64_t d0 = distanceToTallChar(c, *candidates[0], m, u);
      const std::int64_t d1 = distanceToTallChar(c, *candidates[1], m, u);
      if (d0 != 0 && d1 != 0) return d0 < d1 ? candidates[0] : candidates[1];
    }
  }
  // The first candidate stands when none gets a score; on equal scores the earlier one is kept.
  Outline* best = candidates[0];
  std::int64_t bestScore = kNoScore;
  for (int i = 0; i < count; ++i) {
    if (!outlineHasChildren(*candidates[i])) continue;
    const std::int64_t score = cornerScore(state, *candidates[i], m);
    if (score < bestScore) best = candidates[i], bestScore = score;
  }
  return best;
}

int attachSmallComponents(LayoutState& state) {
  if (numberOfOutline(state.outlines) == 0 || numberOfOutline(state.tinyOutlines) == 0) return kSegmentOk;
  // Pruning comes before the matching, so components far from all text are gone and cannot be
  // offered to every block by blocksToLookAt.
  pruneSmallComponents(state);
  const std::int64_t s = state.lineGap;
  const auto t = static_cast<std::int32_t>(segmentAreaOf(state).european ? s * 50 / 100 : s * 20 / 100);
  Outline* smalls = state.tinyOutlines;
  for (Outline* c = smalls->next; c != smalls;) {
    // Kept because attaching moves the component into the line's own list, where its link leads
    // elsewhere.
    Outline* next = c->next;
    if (bigEnoughToAttach(*c)) {
      Outline* line = choose(state, *c, candidateLines(state, *c, t));
      const std::int64_t h = line != nullptr ? outlineHeight(*line) : 0;
      if (line != nullptr && (std::int64_t(outlineWidth(*c)) * 20 >= h || std::int64_t(outlineHeight(*c)) * 20 >= h)) {
        if (attachToLine(c, *line) != kSegmentOk) return kSegmentNoMemory;
      }
    }
    c = next;
  }
  // Attaching grew only the boxes of the lines, so the blocks around them are fitted afterwards.
  fitBlocks(state.outlines);
  return kSegmentOk;
}

int reattachTinyChars(LayoutState& state) {
  const std::int32_t tiny = scaledLayoutThresholds.tinySize;
  for (Outline* b : listNodes(state.outlines)) {
    Outline* lines = b->children;
    if (lines == nullptr) continue;
    for (Outline* l = lines->next; l != lines;) {
      Outline* next = l->next;
      // Both sides must be tiny, so a thin but long piece stays. The move changes the node's list,
      // hence the link saved before it.
      if (outlineWidth(*l) <= tiny && outlineHeight(*l) <= tiny &&
          appendOutlineNode(l, &state.tinyOutlines) != kSegmentOk)
        return kSegmentNoMemory;
      l = next;
    }
  }
  Outline* smalls = state.tinyOutlines;
  if (smalls == nullptr) return kSegmentOk;
  const auto m = static_cast<std::int32_t>(std::int64_t(state.lineGap) * 20 / 100);
  const std::int32_t p = charPitchOf(state);
  for (Outline* c = smalls->next; c != smalls;) {
    Outline* next = c->next;
    if (bigEnoughToAttach(*c)) {
      Candidates k;
      // Here the blocks themselves are the candidates, so a piece can return to the block it came
      // from or go to a neighbour, and no frame edge is asked about.
      for (Outline* b : listNodes(state.outlines))
        if (withinReach(*c, *b, m, p)) k.add(b);
      Outline* block = choose(state, *c, k);
      if (block != nullptr && attachToLine(c, *block) != kSegmentOk) return kSegmentNoMemory;
    }
    c = next;
  }
  // What is left was too small or had no block in reach, and is freed with the list.
  freeOutlineList(&state.tinyOutlines);
  return kSegmentOk;
}

int joinAccentLines(LayoutState& state) {
  if (state.outlines == nullptr) return kSegmentOk;
  const double u = segmentUnitOf(state);
  for (Outline* b : listNodes(state.outlines)) {
    Outline* lines = b->children;
    if (lines == nullptr) continue;
    // The loop compares neighbours only, so the lines must run by their tops for l->next to be the
    // line below.
    sortOutlineByY(lines);
    for (Outline* l = lines->next; l != lines && l->next != lines; l = l->next) {
      Outline* n = l->next;
      const double h = outlineHeight(*l), nh = outlineHeight(*n);
      if (h > u || outlineWidth(*l) < u || nh <= 2 * h) continue;
      // Bounds the gap through the joint height: rows 0..9 over rows 12..41 span 42, under 1.5 x
      // 30 = 45, and are joined; a lower line on rows 16..45 spans 46 and is not.
      if (double(n->y2) - l->y1 + 1 >= 1.5 * nh) continue;
      // The next line is merged into l, and the loop then moves on to the line after it, so a
      // joined line is not tried again as the upper one.
      if (joinOutlineInto(*l, n) != kSegmentOk) return kSegmentNoMemory;
    }
  }
  sortOutlineByY(state.outlines);
  return kSegmentOk;
}
