/*
 * Takes apart lines that are too tall to be one row of text and puts the rows found in their
 * place. Each qualifying line is cut at its row profile, a straight baseline is fitted per band,
 * and a copy of the characters is shared out by comparing their tops with the baselines.
 * Characters no band takes go to an overlapping line elsewhere or are grouped on a trial state
 * that serves all the lines in turn. The work list changes order on the way: by bottom for the
 * fitting, by top for the sharing out. Speck removal and accent joining follow for the whole area.
 */
#include "engine/layout/segmentation/baseline_split.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "records/recg_list.h"
#include "engine/layout/segmentation/block_splits.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/small_components.h"

namespace {

using quvel::alloc::AllocArray;

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr int kLeastChars = 7;
constexpr int kLeastSamples = 5;

bool hasNodes(const Outline* list) { return list != nullptr && list->next != list; }

// The list freed when it goes out of scope.
struct OwnedOutlines {
  // Whoever hands the list on must set this to null, as the std::exchange calls do, or it would be
  // freed under its new owner.
  Outline* list = nullptr;
  ~OwnedOutlines() { freeOutlineList(&list); }
};

// Moves a node to the end of *list, making the list when needed.
int moveTo(Outline* node, Outline** list) {
  // The list is secured before the node is unlinked, so on failure the node is still where it was.
  if (ensureOutlineList(list) != kComponentOk) return kNoMemory;
  dorvane::listUnlink(node);
  dorvane::listLinkBefore(*list, node);
  return kOk;
}

void growBy(Outline& box, const Outline& c) {
  box.x1 = std::min(box.x1, c.x1);
  box.y1 = std::min(box.y1, c.y1);
  box.x2 = std::max(box.x2, c.x2);
  box.y2 = std::max(box.y2, c.y2);
}

// The trial state of the step: the area's sizes, images, attributes and
// copies of its excluded fields and own boxes.
int setUpTrial(LayoutState& trial, const LayoutState& s) {
  if (initLayoutState(trial) != 1) return kNoMemory;
  sharePageOf(trial, s);
  trial.workRect = s.workRect;
  trial.areaRect = s.areaRect;
  trial.charWidth = s.charWidth;
  trial.charHeight = s.charHeight;
  trial.hGap = s.hGap;
  trial.vGap = s.vGap * 2;
  trial.lineHeight = s.lineHeight;
  trial.lineGap = s.lineGap;
  trial.image = s.image;
  trial.closedImage = s.closedImage;
  trial.rcgImage = s.rcgImage;
  trial.keisen = s.keisen;
  trial.attrs = s.attrs;
  trial.origAttrs = s.origAttrs;
  if (s.excludedFlds != nullptr && copyFldListDeep(s.excludedFlds, &trial.excludedFlds) != 1) return kNoMemory;
  if (s.ownRecgs != nullptr && copyRecgList(s.ownRecgs, &trial.ownRecgs) != 1) return kNoMemory;
  return kOk;
}

// Characters left over go into the first line of another block that they
// overlap with their interiors; true when one took it.
bool giveToOverlappingLine(Outline* c, const Outline* blocks, const Outline* tall) {
  for (const Outline* b : dorvane::listNodes(blocks)) {
    if (!hasNodes(b->children)) continue;
    for (Outline* l : dorvane::listNodes(b->children)) {
      // Other lines of the tall line's own block are candidates too; only the tall line is barred,
      // since its characters are being shared out. Boxes that merely touch at an edge do not
      // overlap.
      if (l == tall || !(l->x1 < c->x2 && c->x1 < l->x2 && l->y1 < c->y2 && c->y1 < l->y2)) continue;
      if (moveTo(c, &l->children) != kOk) return false;
      growBy(*l, *c);
      sortOutlineByY(l->children);
      return true;
    }
  }
  return false;
}

// The lowest point of baseline i over the line's extent.
double lowestOf(double slope, double intercept, const Outline& line) {
  return slope * (slope > 0 ? line.x1 : line.x2) + intercept;
}

// Shares the characters of `work` (sorted by top) out into one line per
// band, appended to *lines.
int shareOutByBaselines(Outline* work, const AllocArray<double>& slopes, const AllocArray<double>& intercepts,
                        const Outline& line, Outline** lines) {
  for (std::size_t i = 0; i < slopes.size(); ++i) {
    OwnedOutlines chars;
    const double lowest = lowestOf(slopes[i], intercepts[i], line);
    for (Outline* c = work->next; c != work;) {
      Outline* next = c->next;
      if (c->y1 > lowest) break;
      const auto base = static_cast<std::int32_t>(slopes[i] * ((c->x1 + c->x2) / 2) + intercepts[i]);
      // With a flat baseline at 120, a character whose top is at 100 is taken, and one whose top
      // is at 130 stays in `work` for a later band.
      if (c->y1 <= base && moveTo(c, &chars.list) != kOk) return kNoMemory;
      c = next;
    }
    if (!hasNodes(chars.list)) continue;
    Outline* nl = createOutline(lines);
    if (nl == nullptr) return kNoMemory;
    const Outline* first = chars.list->next;
    // The box starts from a real character, since growing can only widen it and never drops a
    // wrong starting corner.
    nl->x1 = first->x1, nl->y1 = first->y1, nl->x2 = first->x2, nl->y2 = first->y2;
    for (const Outline* c : dorvane::listNodes(chars.list)) growBy(*nl, *c);
    nl->children = std::exchange(chars.list, nullptr);
  }
  return kOk;
}

// Groups the characters nobody took into lines on the trial state, with
// the area's ruled lines lent for the call.
int groupLeftovers(Outline** work, LayoutState& trial, const LayoutState& s, std::int32_t reach, Outline** lines) {
  if (!hasNodes(*work)) return kOk;
  freeOutlineList(&trial.outlines);
  trial.outlines = std::exchange(*work, nullptr);
  trial.hLines = s.hLines;
  trial.vLines = s.vLines;
  const int r = groupOutlineBySizeBand(trial, 2 * reach);
  // Taken back before the result is looked at, so the trial state never keeps the area's ruled
  // lines, even on failure.
  trial.hLines = nullptr;
  trial.vLines = nullptr;
  if (r == kNoMemory) return kNoMemory;
  if (trial.outlines != nullptr && addOutline(&trial.outlines, lines) != kComponentOk) return kNoMemory;
  return kOk;
}

// Lines of the new list that kept characters; the rest are dropped.
int keepFilledLines(Outline* lines) {
  int n = 0;
  for (Outline* l = lines->next; l != lines; l = l->next) {
    if (hasNodes(l->children)) {
      ++n;
    } else {
      l = freeOutlineBp(l);
    }
  }
  return n;
}

// The new lines of one tall line, in *lines; an empty list when it stays.
int splitOneLine(Outline& line, LayoutState& s, LayoutState& trial, std::int32_t reach, Outline** lines) {
  sortOutlineByX(line.children);
  AllocArray<std::int32_t> profile, cuts;
  if (rowProfileOfLine(profile, line) == kNoMemory) return kNoMemory;
  const int found = findRowCuts(cuts, profile, line, s);
  if (found == kNoMemory) return kNoMemory;
  if (found == 0) return kOk;
  OwnedOutlines work;
  // Working on a copy leaves the tall line's own characters in place until splitTallLines swaps
  // the line, so a line that stays keeps them.
  if (copyOutlineList(line.children, &work.list) != kComponentOk) return kNoMemory;
  if (cutTallChars(s, cuts, work.list) == kNoMemory || sortOutlineByBottom(work.list) == kNoMemory) return kNoMemory;
  AllocArray<double> slopes, intercepts;
  if (!slopes.allocate(cuts.size() + 1) || !intercepts.allocate(cuts.size() + 1)) return kNoMemory;
  (void)fitBandBaselines(work.list, cuts, line, s, slopes.data(), intercepts.data());
  sortOutlineByY(work.list);
  if (shareOutByBaselines(work.list, slopes, intercepts, line, lines) == kNoMemory) return kNoMemory;
  // A character that no line takes, or whose move runs out of memory, is still in the work list
  // for groupLeftovers, so the result can be ignored.
  for (Outline* c = work.list->next; c != work.list;) {
    Outline* next = c->next;
    (void)giveToOverlappingLine(c, s.outlines, &line);
    c = next;
  }
  if (groupLeftovers(&work.list, trial, s, reach, lines) == kNoMemory) return kNoMemory;
  if (*lines == nullptr) return kOk;
  freeOutlineList(&trial.outlines);
  // reattachTinyChars works on a state's outlines, so the new lines are lodged there for the call
  // and taken back before its result is tested; on failure the caller still owns and frees them.
  trial.outlines = std::exchange(*lines, nullptr);
  const int r = reattachTinyChars(trial);
  *lines = std::exchange(trial.outlines, nullptr);
  if (r == kNoMemory) return kNoMemory;
  // One filled line is no split: the list is freed, and a null list tells splitTallLines to leave
  // the tall line.
  if (keepFilledLines(*lines) < 2) freeOutlineList(lines);
  return kOk;
}

bool qualifies(const Outline& line, const LayoutState& s) {
  const int n = numberOfOutline(line.children);
  return n >= 2 && line.y2 - line.y1 + 1 >= 1.5 * s.charHeight && n >= kLeastChars;
}

int splitTallLines(LayoutState& s, LayoutState& trial) {
  const std::int32_t reach = (s.charWidth + s.hGap) * scaledLayoutThresholds.bandPitchPercent / 100;
  for (Outline* b : dorvane::listNodes(s.outlines)) {
    if (b->aux != 0 || b->children == nullptr) continue;
    for (Outline* l = b->children->next; l != b->children; l = l->next) {
      if (!qualifies(*l, s)) continue;
      OwnedOutlines lines;
      if (splitOneLine(*l, s, trial, reach, &lines.list) == kNoMemory) return kNoMemory;
      if (lines.list == nullptr) continue;
      // New lines go in behind the tall one in their own order. Only then is it freed, and the
      // walk resumes from the last new line, so new lines are not split again.
      Outline* last = l;
      while (hasNodes(lines.list)) {
        Outline* n = lines.list->next;
        dorvane::listUnlink(n);
        dorvane::listLinkAfter(last, n);
        last = n;
      }
      freeOutlineBp(l);
      l = last;
    }
  }
  return kOk;
}

void deleteSpecks(LayoutState& s) {
  for (Outline* b : dorvane::listNodes(s.outlines)) {
    if (b->aux != 0 || b->children == nullptr) continue;
    for (Outline* l : dorvane::listNodes(b->children)) {
      if (l->children == nullptr) continue;
      const std::int32_t limit = (l->y2 - l->y1 + 1) / 20;
      for (Outline* c = l->children->next; c != l->children; c = c->next)
        if (c->x2 - c->x1 + 1 <= limit && c->y2 - c->y1 + 1 <= limit) c = freeOutlineBp(c);
    }
  }
}

// The fitted line of the samples among the characters from *c (sorted by
// bottom) whose bottom lies above `limit`, or the fallback when too few;
// *c moves past them.
void fitOne(const Outline** c, const Outline* end, std::int32_t limit, double half, double fallback, double* slope,
            double* intercept) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  // A bottom exactly on the limit is left for the next call. Because the cursor is shared between
  // calls, no character is a sample for two bands.
  for (; *c != end && (*c)->y2 < limit; *c = (*c)->next) {
    const Outline* ch = *c;
    // With `half` at 10 a character needs y2 - y1 above 10 to count as a sample; a lower one, such
    // as a full stop, is passed over but still moves the cursor on.
    if (ch->y2 - ch->y1 <= half) continue;
    const double x = (ch->x1 + ch->x2) * 0.5, y = ch->y2;
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  *slope = 0;
  *intercept = fallback;
  if (n < kLeastSamples) return;
  // Least squares: bottoms 100, 101, 102, 103, 104 at x = 0, 10, 20, 30, 40 give d = 5000, slope
  // 0.1 and intercept 100. d is zero when all samples share one x, and the mean bottom is used
  // then.
  const double d = n * sxx - sx * sx;
  if (d == 0) {
    *intercept = sy / n;
    return;
  }
  *slope = (n * sxy - sx * sy) / d;
  *intercept = (sy * sxx - sx * sxy) / d;
}

}  // namespace

int sortOutlineByBottom(Outline* list) {
  if (list == nullptr || numberOfOutline(list) < 2) return kOk;
  AllocArray<Outline*> nodes;
  if (!nodes.allocate(static_cast<std::size_t>(numberOfOutline(list)))) return kNoMemory;
  std::size_t k = 0;
  for (Outline* o : dorvane::listNodes(list)) nodes[k++] = o;
  std::stable_sort(nodes.begin(), nodes.end(), [](const Outline* a, const Outline* b) { return a->y2 < b->y2; });
  dorvane::listMakeEmpty(list);
  for (Outline* o : nodes) dorvane::listLinkBefore(list, o);
  return kOk;
}

int fitBandBaselines(const Outline* chars, const AllocArray<std::int32_t>& cuts, const Outline& line,
                     const LayoutState& state, double* slopes, double* intercepts) {
  const std::size_t m = cuts.size();
  const double half = state.charHeight / 2;
  // One cursor runs through all bands, which is why the characters must come sorted by bottom; a
  // null list leaves every band at its fallback.
  const Outline* c = chars != nullptr ? chars->next : nullptr;
  for (std::size_t i = 0; i <= m; ++i) {
    std::int32_t limit = line.y2;
    if (i + 1 < m) {
      // Halfway to the next cut, so bottoms a little below the band's own cut still count for it.
      // Cuts at 100 and 160 in a line ending at 220 give limits of 130, 190 and 220.
      limit = (cuts[i] + cuts[i + 1]) / 2;
    } else if (i + 1 == m) {
      limit = (cuts[i] + line.y2) / 2;
    }
    fitOne(&c, chars, limit, half, i < m ? cuts[i] : line.y2, &slopes[i], &intercepts[i]);
  }
  return kOk;
}

int splitMergedLines(LayoutState& state) {
  if (!hasNodes(state.outlines)) return kOk;
  ScopedLayoutState trial;
  if (setUpTrial(*trial, state) == kNoMemory) return kNoMemory;
  // A failure here returns before specks are deleted and accents joined.
  if (splitTallLines(state, *trial) == kNoMemory) return kNoMemory;
  deleteSpecks(state);
  return joinAccentLines(state) == kNoMemory ? kNoMemory : kOk;
}
