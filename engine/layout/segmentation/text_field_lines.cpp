/*
 * Cleans up and measures the lines of one text field, for horizontal and for vertical writing. The
 * two directions share helpers in which a flag swaps the axes. Lines and their boxes hang in
 * circular lists with a head node, so a walk ends when it meets the head again. Merging leaves
 * lines and boxes sorted, and the indent, the ruby tests and the paragraph search depend on that
 * order; the indent and the paragraph search also read lineRole, which must be set by then.
 * Splitting moves the line nodes themselves into a new field.
 */
#include "engine/layout/segmentation/text_field_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr std::int32_t kTallPercent = 133;
constexpr int kCrowdedBoxes = 40;
constexpr double kCrowdedShare = 0.35;
constexpr double kRubyBaseRatio = 1.6;

std::int32_t heightOf(const TextLine* l) { return l->y2 - l->y1 + 1; }
std::int32_t widthOf(const TextLine* l) { return l->x2 - l->x1 + 1; }
bool hasLines(const Fld* f) { return f != nullptr && f->lines != nullptr && f->lines->next != f->lines; }
std::int32_t span(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) {
  // Coordinates are inclusive, so the result counts shared pixels: 10..20 and 20..30 give 1, the
  // neighbours 10..19 and 20..30 give 0, and a real gap gives a negative number.
  return std::min(a2, b2) - std::max(a1, b1) + 1;
}

// Whether R and S overlap across the writing direction by half of either.
bool stacked(const TextLine* r, const TextLine* s, bool vertical) {
  const std::int32_t over = vertical ? span(r->x1, r->x2, s->x1, s->x2) : span(r->y1, r->y2, s->y1, s->y2);
  const std::int32_t rs = vertical ? widthOf(r) : heightOf(r);
  const std::int32_t ss = vertical ? widthOf(s) : heightOf(s);
  // Half of the smaller size is enough, so a short line lying on a tall one qualifies: with
  // heights 20 and 8, an overlap of 4 rows will do.
  return over > 0 && (over * 2 >= rs || over * 2 >= ss);
}

// One merge of a pair, or null when none is left.
TextLine* mergeOnePair(Fld* field, bool vertical, int& result) {
  for (TextLine* r : dorvane::listNodes(field->lines)) {
    for (TextLine* s : dorvane::listNodes(field->lines)) {
      if (s == r || !stacked(r, s, vertical)) continue;
      if (addRecgList(&s->recg, &r->recg) != kRecordOk) {
        result = kNoMemory;
        return nullptr;
      }
      r->x1 = std::min(r->x1, s->x1), r->y1 = std::min(r->y1, s->y1);
      r->x2 = std::max(r->x2, s->x2), r->y2 = std::max(r->y2, s->y2);
      // The box of s must be folded into r before this point. The list has changed under both
      // walks, so the function returns at once and the caller starts a fresh scan.
      freeTextLineBp(s);
      return r;
    }
  }
  return nullptr;
}

int mergeLines(Fld* field, bool vertical) {
  if (!hasLines(field)) return kOk;
  int result = kOk;
  // Each merge removes one line, so the loop ends. A null return means either that no pair is left
  // or that memory ran out; only result tells the two apart.
  while (mergeOnePair(field, vertical, result) != nullptr) {
  }
  if (result != kOk) return result;
  resetFldRect(field);
  if (field->lines == nullptr) return kOk;
  if (vertical) {
    sortTextLineByRightDesc(field->lines);
  } else {
    sortTextLineByY(field->lines);
  }
  for (TextLine* l : dorvane::listNodes(field->lines)) {
    if (l->recg == nullptr) continue;
    if (vertical) {
      sortRecgByY(l->recg);
    } else {
      sortRecgByX(l->recg);
    }
  }
  return kOk;
}

int indent(const Fld* field, const TextLine* line, bool vertical) {
  if (line->recg == nullptr || line->recg->next == line->recg || line->lineRole == kLineRoleSmall) return 0;
  const Recg* first = line->recg->next;
  // Counted from 1: a box at the field's edge gives b = 1. The first box in the list stands for
  // the line's start, so the boxes must already be sorted.
  const std::int32_t b = vertical ? first->y1 - field->y1 + 1 : first->x1 - field->x1 + 1;
  const std::int32_t size = vertical ? field->charHeight : field->charWidth;
  const std::int32_t pitch = size + field->charGap;
  if (pitch <= 0) return 0;
  // Rounds to the nearest pitch: with size 20 and gap 5, b = 46 gives 46 / 25 + 0.5 = 2.34, so an
  // indent of 2.
  const auto n = static_cast<int>(std::floor(static_cast<double>(b) / pitch + 0.5));
  // The size test catches what rounding would let through: with the same pitch of 25, b = 15
  // rounds to 1 but is less than one character of 20, so the indent is 0.
  return b >= size && n > 0 ? n : 0;
}

// Whether the line's boxes crowd it: more than 40 covering over 35 percent.
bool crowded(const TextLine* line) {
  if (numberOfRecgs(line->recg) <= kCrowdedBoxes) return false;
  double area = 0;
  // Each box counts in full, so overlapping boxes add their common area twice.
  for (const Recg* r : dorvane::listNodes(line->recg)) area += double(r->x2 - r->x1 + 1) * (r->y2 - r->y1 + 1);
  return area > kCrowdedShare * widthOf(line) * heightOf(line);
}

bool smallEnoughForRuby(const TextLine* line, const Fld* field, bool vertical) {
  // A field's only line has no base line to annotate.
  if (numberOfTextLines(field->lines) <= 1) return false;
  const std::int32_t size = vertical ? widthOf(line) : heightOf(line);
  if (size >= field->refHeight * scaledLayoutThresholds.lineSplitPercent / 100) return false;
  return !crowded(line);
}

// Copies what a split-off field shares with its field.
void copySharedValues(const Fld& from, Fld& to) {
  // The field's box and its line list are left out, because splitFldAtLine fills the list and then
  // fits the box to it.
  to.fieldNo = from.fieldNo, to.column = from.column;
  to.cellX = from.cellX, to.cellY = from.cellY, to.cellWidth = from.cellWidth, to.cellHeight = from.cellHeight;
  to.hAlign = from.hAlign, to.vAlign = from.vAlign;
  to.mergeGroup = from.mergeGroup;
  for (int i = 0; i < 4; ++i) to.border[i] = from.border[i], to.borderThickness[i] = from.borderThickness[i];
  to.lineThickness = from.lineThickness;
  to.charWidth = from.charWidth, to.charHeight = from.charHeight;
  to.charGap = from.charGap, to.refHeight = from.refHeight;
  to.laidOut = from.laidOut;
  to.attr = from.attr;
}

bool overlappedByAnother(const Fld* field, const TextLine* line) {
  for (const TextLine* o : dorvane::listNodes(field->lines)) {
    if (o != line && span(o->y1, o->y2, line->y1, line->y2) > 0) return true;
  }
  return false;
}

}  // namespace

int mergeOverlappingLines(Fld* field) { return mergeLines(field, false); }
int mergeOverlappingVLines(Fld* field) { return mergeLines(field, true); }

int indentInPitches(const Fld* field, const TextLine* line) { return indent(field, line, false); }
int indentInVPitches(const Fld* field, const TextLine* line) { return indent(field, line, true); }

int isTallLine(const Fld* field, const TextLine* line) {
  // Integer arithmetic rounds the limit down: refHeight 30 gives 39, so a line of 40 rows is tall.
  return heightOf(line) > field->refHeight * kTallPercent / 100 ? 1 : 0;
}
int isWideLine(const Fld* field, const TextLine* line) {
  return widthOf(line) > field->refHeight * kTallPercent / 100 ? 1 : 0;
}

int isRubyLineAbove(const TextLine* line, const Fld* field) {
  if (!smallEnoughForRuby(line, field, false)) return 0;
  for (const TextLine* n = line->next; n != field->lines; n = n->next) {
    // Lines are sorted by top, so once one starts more than four character heights below, the
    // later ones do too.
    if (n->y1 > line->y2 + 4 * field->charHeight) break;
    // The gap must stay under half of refHeight: with refHeight 30, a distance of 14 passes and 15
    // fails. Overlapping lines give a negative distance and pass.
    if (span(n->x1, n->x2, line->x1, line->x2) > 0 && (n->y1 - line->y2) * 2 < field->refHeight &&
        heightOf(n) > kRubyBaseRatio * heightOf(line)) {
      return 1;
    }
  }
  return 0;
}

int isRubyLineBeside(const TextLine* line, const Fld* field) {
  if (!smallEnoughForRuby(line, field, true)) return 0;
  for (const TextLine* n = line->next; n != field->lines; n = n->next) {
    // Here the lines run from right to left, so a line too far to the left ends the search.
    if (n->x2 < line->x1 - 4 * field->charHeight) break;
    if (span(n->y1, n->y2, line->y1, line->y2) > 0 && (n->x2 - line->x1) * 2 > -field->refHeight &&
        widthOf(n) > kRubyBaseRatio * widthOf(line)) {
      return 1;
    }
  }
  return 0;
}

double lineLengthVariation(const Fld* field) {
  if (!hasLines(field)) return 0;
  double sum = 0;
  int n = 0;
  for (const TextLine* l : dorvane::listNodes(field->lines)) sum += widthOf(l), ++n;
  const double mean = sum / n;
  if (mean <= 0) return 0;
  double squares = 0;
  for (const TextLine* l : dorvane::listNodes(field->lines)) squares += (widthOf(l) - mean) * (widthOf(l) - mean);
  // The spread is divided by the mean, which makes it independent of text size: widths 80, 100 and
  // 120 give about 16.3 / 100 = 0.163.
  return std::sqrt(squares / n) / mean;
}

void findParagraphBreak(const Fld* field, int* found, TextLine** before) {
  // Neither output is written unless a break is found, so the caller must set *found to 0
  // beforehand.
  if (found == nullptr || before == nullptr || field == nullptr || numberOfTextLines(field->lines) <= 1) return;
  for (TextLine* l = field->lines->next; l->next != field->lines; l = l->next) {
    if (overlappedByAnother(field, l)) continue;
    TextLine* n = l->next;
    const double ratio = heightOf(n) != 0 ? static_cast<double>(heightOf(l)) / heightOf(n) : 0;
    // Lines of similar height never part, whatever their roles: 30 above 24 has ratio 1.25 and is
    // skipped, 30 above 20 has 1.5 and goes on to the role tests.
    if (heightOf(l) == 0 || (heightOf(n) != 0 && ratio > 0.7 && ratio < 1.3)) continue;
    const std::uint8_t c = l->lineRole, e = n->lineRole;
    if ((c == kLineRoleOrdinary && e == kLineRoleTall) || (c == kLineRoleTall && e != kLineRoleTall)) {
      *found = 1;
      *before = n;
      return;
    }
    // The break goes before the small line, so that it stays with the tall line below it. The
    // first line is excluded, as splitting there would leave nothing in front.
    if (l != field->lines->next && c == kLineRoleSmall && e == kLineRoleTall) {
      *found = 1;
      *before = l;
      return;
    }
  }
}

int splitFldAtLine(Fld* field, TextLine* line, Fld** created) {
  if (created != nullptr) *created = nullptr;
  if (field == nullptr || line == nullptr || field->lines == nullptr) return kOk;
  // Both allocations come before any line is moved, so running out of memory leaves the field
  // unchanged.
  Fld* f = allocFld();
  if (f == nullptr) return kNoMemory;
  f->lines = allocTextLine();
  if (f->lines == nullptr) {
    freeFld(f);
    return kNoMemory;
  }
  dorvane::listMakeEmpty(f->lines);
  copySharedValues(*field, *f);
  // The line must belong to this field, since the walk stops only at this field's head node.
  // Linking before the new head appends, which keeps the order.
  for (TextLine* l = line; l != field->lines;) {
    TextLine* next = l->next;
    dorvane::listUnlink(l);
    dorvane::listLinkBefore(f->lines, l);
    l = next;
  }
  dorvane::listLinkAfter(field, f);
  resetFldRect(field);
  resetFldRect(f);
  if (created != nullptr) *created = f;
  return kOk;
}
