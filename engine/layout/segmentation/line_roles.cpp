/*
 * Gives text lines a thickness role and cuts text fields into smaller ones where the indentation
 * or the role changes. For indentation, the lines are turned into values, the values into
 * statuses, and the lines with a starting status become the cuts. For roles, one cut is found at a
 * time and the part it creates is searched again. The indentation search reads the stored
 * lineRole, so setLineRoles has to run before it, while the vertical role search works the roles
 * out afresh. Vertical role decisions run under a temporarily raised limit in the shared
 * scaledLayoutThresholds.
 */
#include "engine/layout/segmentation/line_roles.h"

#include <algorithm>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "records/text_line_list.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/text_field_lines.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
// The first two are statuses; the last two stand in for an indentation value, so the two pairs
// live in separate arrays.
constexpr int kContinues = -20;
constexpr int kStarts = -30;
constexpr int kSharedRow = -2;
constexpr int kSmallLine = -1;

// Raises lineSplitPercent for a vertical field whose column widths vary,
// and puts it back when it goes out of scope.
class RaisedSplitPercent {
 public:
  explicit RaisedSplitPercent(const Fld* field) : saved_(scaledLayoutThresholds.lineSplitPercent) {
    const double v = lineLengthVariation(field);
    // A variation of 0.45 with a saved limit of 50 gives 0.25 * 100 + 50 = 75. A limit already at
    // 90 or more is left as it is.
    if (v > 0.2 && saved_ < 90)
      scaledLayoutThresholds.lineSplitPercent = static_cast<std::int32_t>((v - 0.2) * 100 + saved_);
  }
  ~RaisedSplitPercent() { scaledLayoutThresholds.lineSplitPercent = saved_; }
  // A copy would write the saved limit back a second time, at the end of its own scope.
  RaisedSplitPercent(const RaisedSplitPercent&) = delete;
  RaisedSplitPercent& operator=(const RaisedSplitPercent&) = delete;

 private:
  std::int32_t saved_;
};

// Gate of setLineRoles and of both split passes: automatic areas and fields that are not text keep
// their lines and roles untouched.
bool splittable(const Fld* f) { return f->attr.code != kAreaCodeAuto && f->attr.kind == kFldKindText; }
bool isVertical(const Fld* f) { return f->attr.direction != 0; }

// The extent of a line across its rows (vertical: columns) and along them.
struct Axis {
  bool vertical;
  std::int32_t lo(const TextLine* l) const { return vertical ? l->x1 : l->y1; }
  std::int32_t hi(const TextLine* l) const { return vertical ? l->x2 : l->y2; }
  // Coordinates are inclusive, so rows 10 to 19 make a size of 10.
  std::int32_t size(const TextLine* l) const { return hi(l) - lo(l) + 1; }
};

using quvel::alloc::AllocArray;

// The field's lines in list order. False when out of memory.
bool collectLines(AllocArray<TextLine*>& out, const Fld* field) {
  // The array is sized by numberOfTextLines, which must agree with the walk below that fills it.
  if (!out.allocate(static_cast<std::size_t>(numberOfTextLines(field->lines)))) return false;
  std::size_t k = 0;
  if (field->lines != nullptr)
    for (TextLine* l = field->lines->next; l != field->lines; l = l->next) out[k++] = l;
  return true;
}

// Lines sharing their rows (columns) with another line.
bool sharesRowWithAnother(const AllocArray<TextLine*>& lines, std::size_t i, const Axis& a) {
  const TextLine* l = lines[i];
  for (std::size_t j = 0; j < lines.size(); ++j) {
    if (j == i) continue;
    const TextLine* m = lines[j];
    // Stopping here relies on the list order: by top for horizontal fields, from right to left for
    // vertical ones. The first line wholly past this one then ends the search.
    if (a.vertical ? m->x2 < l->x1 : m->y1 > l->y2) break;
    // One less than the number of shared rows, so 0 still means one common row and a negative
    // value means none.
    const std::int32_t overlap = std::min(a.hi(l), a.hi(m)) - std::max(a.lo(l), a.lo(m));
    if (overlap < 0) continue;
    const bool most = (overlap + 1) * 100 > 60 * a.size(l) && (overlap + 1) * 100 > 60 * a.size(m);
    // A line ending wholly before this one in reading direction counts with a single common row,
    // without the 60 % test.
    const bool before = a.vertical ? m->y2 < l->y1 : m->x2 < l->x1;
    if (most || before) return true;
  }
  return false;
}

// The nearest value before / after i that is not a small line; 0 when none.
int neighbourValue(const AllocArray<int>& v, std::size_t i, int step) {
  // The index is signed so that stepping back from the first line gives -1 and ends the loop.
  // kSharedRow is not skipped and is returned like an indentation.
  for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + step; j >= 0 && j < static_cast<std::ptrdiff_t>(v.size());
       j += step)
    if (v[j] != kSmallLine) return v[j];
  return 0;
}

// The statuses of the lines from their values: starts, lines joined to
// their neighbours, the first line continuing.
void statusesOf(const AllocArray<int>& value, AllocArray<int>& status) {
  const std::size_t n = value.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int v = value[i];
    if (v == kSmallLine) continue;
    const int vp = neighbourValue(value, i, -1);
    const int vn = i + 1 < n ? neighbourValue(value, i, 1) : 0;
    // The same value as the previous line continues, and so does a line deeper than both
    // neighbours when these differ: in 1, 3, 0 the middle line continues. In 0, 2, 0 the
    // neighbours are equal, so the middle line starts.
    if (v == vp || (v > vp && v > vn && vp != vn)) {
      status[i] = kContinues;
    } else if (i > 0 && value[i - 1] == kSmallLine) {
      // The start moves up to the small line, so a cut keeps it together with the line it
      // precedes.
      status[i - 1] = kStarts;
      status[i] = kContinues;
    } else {
      status[i] = kStarts;
    }
  }
  // Of two starts in a row the second is dropped. For the values 0, 2, 0 the first loop marks
  // lines two and three as starts; here line three, merely returning to the margin, continues
  // again.
  for (std::size_t j = 0; j + 1 < n; ++j) {
    if (status[j] == kStarts && status[j + 1] == kStarts) status[j + 1] = kContinues;
    // A small line and the line after it count as one start, so a start directly behind that pair
    // is dropped too.
    if (j > 0 && value[j - 1] == kSmallLine && status[j - 1] == kStarts && status[j] == kContinues &&
        status[j + 1] == kStarts)
      status[j + 1] = kContinues;
  }
  // The first line cannot be a cut, as nothing would remain in front of it. This write needs at
  // least one line, which the caller's minimum of three guarantees.
  status[0] = kContinues;
}

int findIndentSplitLines(AllocArray<TextLine*>& out, const Fld* field, bool vertical) {
  out.reset();
  const std::size_t n = static_cast<std::size_t>(numberOfTextLines(field->lines));
  if (n <= 2) return kOk;
  AllocArray<TextLine*> lines;
  AllocArray<int> value, status;
  if (!collectLines(lines, field) || !value.allocate(n) || !status.allocate(n)) return kNoMemory;
  const Axis axis{vertical};
  for (std::size_t i = 0; i < n; ++i) {
    // Neither a start nor a continuation. A small line keeps this value unless the line after it
    // hands its start over, and so does not become a cut.
    status[i] = -10;
    if (i > 0 && sharesRowWithAnother(lines, i, axis)) {
      value[i] = kSharedRow;
    } else if (lines[i]->lineRole == kLineRoleSmall) {
      value[i] = kSmallLine;
    } else {
      value[i] = vertical ? indentInVPitches(field, lines[i]) : indentInPitches(field, lines[i]);
    }
  }
  statusesOf(value, status);
  // Counting first lets the result be allocated at its exact size; with no starts it stays as
  // reset.
  std::size_t count = 0;
  for (const int st : status) count += st == kStarts ? 1 : 0;
  if (count == 0) return kOk;
  if (!out.allocate(count)) return kNoMemory;
  for (std::size_t i = 0, k = 0; i < n; ++i)
    if (status[i] == kStarts) out[k++] = lines[i];
  return kOk;
}

// The line before which the latest part is to be split at a role change.
bool findRoleChange(const Fld* field, TextLine** line) {
  int found = 0;
  *line = nullptr;
  if (isVertical(field)) {
    (void)findRoleChangeV(field, &found, line);
  } else {
    findParagraphBreak(field, &found, line);
  }
  // A change at the first line is refused, since a cut there would leave an empty part in front.
  return found == 1 && *line != nullptr && *line != field->lines->next;
}

}  // namespace

// The tall test comes first, so a line meeting both tests is tall.
int lineRoleH(const TextLine* line, const Fld* field) {
  if (isTallLine(field, line) == 1) return kLineRoleTall;
  return isRubyLineAbove(line, field) == 1 ? kLineRoleSmall : kLineRoleOrdinary;
}

// Both callers hold a RaisedSplitPercent for the field while they ask for roles.
int lineRoleV(const TextLine* line, const Fld* field) {
  if (isWideLine(field, line) == 1) return kLineRoleTall;
  return isRubyLineBeside(line, field) == 1 ? kLineRoleSmall : kLineRoleOrdinary;
}

int setLineRoles(Fld* fields) {
  if (fields == nullptr) return kOk;
  for (Fld* f = fields->next; f != fields; f = f->next) {
    if (!splittable(f) || f->lines == nullptr) continue;
    if (isVertical(f)) {
      // Worked out once for the field and kept until its last line has a role, so all its lines
      // are judged by the same limit.
      const RaisedSplitPercent raised(f);
      for (TextLine* l = f->lines->next; l != f->lines; l = l->next)
        l->lineRole = static_cast<std::uint8_t>(lineRoleV(l, f));
    } else {
      for (TextLine* l = f->lines->next; l != f->lines; l = l->next)
        l->lineRole = static_cast<std::uint8_t>(lineRoleH(l, f));
    }
  }
  return kOk;
}

int findIndentSplitLinesH(quvel::alloc::AllocArray<TextLine*>& lines, const Fld* field) {
  return findIndentSplitLines(lines, field, false);
}

int findIndentSplitLinesV(quvel::alloc::AllocArray<TextLine*>& lines, const Fld* field) {
  return findIndentSplitLines(lines, field, true);
}

int splitFldsAtIndents(Fld** fields) {
  Fld* list = *fields;
  if (list == nullptr) return kOk;
  for (Fld* f = list->next; f != list; f = f->next) {
    if (!splittable(f) || f->attr.splitAtIndent == 0 || f->attr.oneField == 1) continue;
    quvel::alloc::AllocArray<TextLine*> splits;
    const int r = isVertical(f) ? findIndentSplitLinesV(splits, f) : findIndentSplitLinesH(splits, f);
    if (r == kNoMemory) return kNoMemory;
    for (TextLine* line : splits) {
      // Counted on the latest part, not on the original field: once two or fewer lines are left,
      // the remaining cuts are passed over.
      if (numberOfTextLines(f->lines) <= 2) continue;
      Fld* created = nullptr;
      if (splitFldAtLine(f, line, &created) == kNoMemory) return kNoMemory;
      // The cuts come in list order, so the next one lies in the part just created. Moving f there
      // also makes the outer loop go on behind the new parts instead of searching them again.
      if (created != nullptr) f = created;
    }
  }
  (void)setFieldNum(list);
  return kOk;
}

namespace {

// Another line of the field shares columns with the line.
bool columnShared(const Fld* field, const TextLine* l) {
  for (const TextLine* m = field->lines->next; m != field->lines; m = m->next)
    if (m != l && m->x2 >= l->x1 && l->x2 >= m->x1) return true;
  return false;
}

}  // namespace

int findRoleChangeV(const Fld* field, int* found, TextLine** line) {
  *found = 0;
  if (numberOfTextLines(field->lines) <= 1) return kOk;
  const RaisedSplitPercent raised(field);
  TextLine* const first = field->lines->next;
  for (TextLine* l = first; l->next != field->lines; l = l->next) {
    // A column that has another line above or below it in the same x range has no clear place for
    // a cut.
    if (columnShared(field, l)) continue;
    TextLine* next = l->next;
    const int r = lineRoleV(l, field), s = lineRoleV(next, field);
    const std::int32_t nextWidth = next->x2 - next->x1 + 1;
    // Widths of 24 and 20 give 1.2 and are treated as alike; 30 and 20 give 1.5 and go on to the
    // role tests. A zero width gives 0, which also goes on.
    const double q = nextWidth != 0 ? static_cast<double>(l->x2 - l->x1 + 1) / nextWidth : 0.0;
    if (q > 0.7 && q < 1.3) continue;
    if ((r == kLineRoleTall && s != kLineRoleTall) || (r == kLineRoleOrdinary && s == kLineRoleTall)) {
      *found = 1;
      *line = next;
      return kOk;
    }
    // The cut goes before the small column, so that it stays with the tall one it precedes. The
    // first column is excluded because no part would be left before it.
    if (l != first && r == kLineRoleSmall && s == kLineRoleTall) {
      *found = 1;
      *line = l;
      return kOk;
    }
  }
  return kOk;
}

int splitFldsAtRoleChanges(Fld** fields) {
  Fld* list = *fields;
  if (list == nullptr) return kOk;
  for (Fld* f = list->next; f != list;) {
    // Taken before any split, so the parts created from this field are searched by the inner loop
    // alone.
    Fld* next = f->next;
    if (splittable(f) && f->attr.splitAtRole != 0 && f->attr.oneField != 1) {
      TextLine* line = nullptr;
      for (Fld* latest = f; latest != nullptr && findRoleChange(latest, &line);) {
        Fld* created = nullptr;
        if (splitFldAtLine(latest, line, &created) == kNoMemory) return kNoMemory;
        // The search goes on in the part behind the cut and ends when no change is found or no
        // part was created.
        latest = created;
      }
    }
    f = next;
  }
  (void)setFieldNum(list);
  return kOk;
}
