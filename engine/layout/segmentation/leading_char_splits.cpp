#include "engine/layout/segmentation/leading_char_splits.h"

#include <cstdint>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/outline_box.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "records/record_lists.h"
#include "engine/layout/segmentation/direction_settings.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"

using dorvane::listNodes;

namespace {

// What the split reads per direction.
struct LeadSettings {
  std::uint8_t blockAux;   // the first flag byte of the blocks it looks at
  int minChars;            // characters a line needs
  double leadShare;        // of the line's thickness, what a leading character reaches
  bool halfKeepsLine;      // a group of exactly half the line's thickness keeps the line whole
  bool copyWholeChar;      // the regrouped copies keep every field, not just box, kind, mark and pixels
  bool separatorBeforeFit; // the separator spans the line's thickness before the line fits its leading chars
};

LeadSettings leadSettingsOf(const LineAxis& axis) {
  if (axis.vertical) return {1, 10, 0.5, false, false, false};
  return {0, 7, 0.6, true, true, true};
}

// The grouping reach of the other characters: twice the direction's join reach.
std::int32_t regroupReach(const LayoutState& s, const LineAxis& axis) {
  if (axis.vertical) return 2 * linePitchOf(s) * activeVLayoutThresholds.vPitchPercent / 100;
  return 2 * (charPitchOf(s) * scaledLayoutThresholds.bandPitchPercent / 100);
}

bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

// A scratch state with the region's sizes (twice vGap), images, attributes
// and lent ruled-line and work lists; the lent lists go back before it is
// freed.
class RegroupScratch {
 public:
  ~RegroupScratch() {
    s_->hLines = s_->vLines = nullptr;
    s_->excludedFlds = nullptr;
    s_->ownRecgs = nullptr;
  }
  int init(const LayoutState& region) {
    if (s_.init() != kSegmentOk) return kSegmentNoMemory;
    LayoutState& s = *s_;
    s.workRect = region.workRect, s.areaRect = region.areaRect, s.textRect = region.textRect;
    s.charWidth = region.charWidth, s.charHeight = region.charHeight;
    s.hGap = region.hGap, s.vGap = 2 * region.vGap;
    s.lineHeight = region.lineHeight, s.lineGap = region.lineGap;
    s.columnWidth = region.columnWidth, s.columnGap = region.columnGap;
    s.attrs = region.attrs, s.origAttrs = region.origAttrs;
    s.image = region.image, s.closedImage = region.closedImage, s.rcgImage = region.rcgImage;
    s.keisen = region.keisen;
    sharePageOf(s, region);
    s.hLines = region.hLines, s.vLines = region.vLines;
    s.excludedFlds = region.excludedFlds;
    s.ownRecgs = region.ownRecgs;
    return kSegmentOk;
  }
  LayoutState& state() { return *s_; }

 private:
  ScopedLayoutState s_;
};

// The leading characters of a line sorted along it: 2, 1 or 0.
int leadingChars(const Outline& line, const LineAxis& axis, const LeadSettings& set) {
  const double thick = set.leadShare * axis.thickness(line);
  const Outline* first = line.children->next;
  if (axis.thickness(*first->next) >= thick) return 2;
  return axis.thickness(*first) >= thick ? 1 : 0;
}

// Every group a line with children: a lone character gets a line.
int wrapLoneChars(Outline* groups) {
  for (Outline* g : listNodes(groups)) {
    if (hasNodes(g->children)) continue;
    Outline* c = createOutline(&g->children);
    if (c == nullptr) return kSegmentNoMemory;
    c->x1 = g->x1, c->y1 = g->y1, c->x2 = g->x2, c->y2 = g->y2;
    c->kind = g->kind, c->mark = g->mark, c->pixelCount = g->pixelCount;
  }
  return kSegmentOk;
}

// Copies the characters from `rest` to the end of the line into the
// scratch components, ordered across by their leading edge.
int copyChars(LayoutState& scratch, const Outline& line, const Outline* rest, const LineAxis& axis,
              const LeadSettings& set) {
  freeOutlineList(&scratch.outlines);
  if (ensureOutlineList(&scratch.outlines) != kComponentOk) return kSegmentNoMemory;
  for (const Outline* c = rest; c != line.children; c = c->next) {
    Outline* copy = createOutline(&scratch.outlines);
    if (copy == nullptr) return kSegmentNoMemory;
    if (set.copyWholeChar) {
      dorvane::copyRecordData(copy, *c);
      copy->attachment = nullptr;
      copy->children = nullptr;
      continue;
    }
    copy->x1 = c->x1, copy->y1 = c->y1, copy->x2 = c->x2, copy->y2 = c->y2;
    copy->kind = c->kind, copy->mark = c->mark, copy->pixelCount = c->pixelCount;
  }
  sortAcrossByLeadingEdge(scratch.outlines, axis);
  return kSegmentOk;
}

// Whether every group is thin enough beside the line to stand apart.
bool groupsStandApart(const Outline* groups, const Outline& line, const LineAxis& axis, const LeadSettings& set) {
  for (const Outline* g : listNodes(groups)) {
    const std::int64_t twice = 2 * std::int64_t(axis.thickness(*g));
    if (twice > axis.thickness(line) || (set.halfKeepsLine && twice == axis.thickness(line))) return false;
  }
  return true;
}

void setBox(Outline& o, const LineAxis& axis, std::int32_t along1, std::int32_t along2, std::int32_t across1,
            std::int32_t across2) {
  if (axis.vertical) o.y1 = along1, o.y2 = along2, o.x1 = across1, o.x2 = across2;
  else o.x1 = along1, o.x2 = along2, o.y1 = across1, o.y2 = across2;
}

int splitOneLine(LayoutState& state, LayoutState& scratch, Outline& line, std::int32_t reach, const LineAxis& axis,
                 const LeadSettings& set) {
  sortAlong(line.children, axis);
  const int lead = leadingChars(line, axis, set);
  if (lead == 0) return kSegmentOk;
  Outline* rest = line.children->next;
  for (int i = 0; i < lead; ++i) rest = rest->next;
  if (copyChars(scratch, line, rest, axis, set) != kSegmentOk) return kSegmentNoMemory;
  if (groupLinesBySizeBand(scratch, axis, reach) != kSegmentOk || wrapLoneChars(scratch.outlines) != kSegmentOk)
    return kSegmentNoMemory;
  if (numberOfOutline(scratch.outlines) < 2 || !groupsStandApart(scratch.outlines, line, axis, set))
    return kSegmentOk;
  Outline* sep = createOutline(axis.vertical ? &state.hVirtualSeps : &state.vVirtualSeps);
  if (sep == nullptr) return kSegmentNoMemory;
  const std::int32_t across1 = axis.acrossStart(line), across2 = axis.acrossEnd(line);
  while (rest != line.children) rest = freeOutlineBp(rest)->next;
  fitLineToChars(line);
  const bool fitted = !set.separatorBeforeFit;
  setBox(*sep, axis, axis.end(line) + 1, axis.end(line) + 2, fitted ? axis.acrossStart(line) : across1,
         fitted ? axis.acrossEnd(line) : across2);
  sep->kind = axis.vertical ? 1 : 2;
  Outline* after = &line;
  while (hasNodes(scratch.outlines)) {
    Outline* g = scratch.outlines->next;
    dorvane::listUnlink(g);
    dorvane::listLinkAfter(after, g);
    after = g;
  }
  return kSegmentOk;
}

}  // namespace

int splitLinesAfterLeadingChars(LayoutState& state, const LineAxis& axis) {
  if (!hasNodes(state.outlines)) return kSegmentOk;
  const LeadSettings set = leadSettingsOf(axis);
  RegroupScratch scratch;
  if (scratch.init(state) != kSegmentOk) return kSegmentNoMemory;
  const std::int32_t reach = regroupReach(state, axis);
  const std::int32_t minThickness = 2 * charSizeAcross(state, axis);
  for (Outline* block : listNodes(state.outlines)) {
    if (block->aux != set.blockAux || block->children == nullptr) continue;
    for (Outline* line = block->children->next; line != block->children; line = line->next) {
      if (numberOfOutline(line->children) < set.minChars || axis.thickness(*line) < minThickness) continue;
      if (splitOneLine(state, scratch.state(), *line, reach, axis, set) != kSegmentOk) return kSegmentNoMemory;
    }
  }
  Outline* seps = axis.vertical ? state.hVirtualSeps : state.vVirtualSeps;
  if (seps != nullptr) sortAlongByCentre(seps, axis);
  return kSegmentOk;
}
