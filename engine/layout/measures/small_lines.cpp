#include "engine/layout/measures/small_lines.h"

#include <algorithm>

#include "records/circular_list.h"
#include "records/text_line_list.h"
#include "records/box_corners.h"

namespace {

// Deletes the small lines of one list; whether any went.
bool deleteSmallLinesOf(TextLine* lines) {
  bool deleted = false;
  for (TextLine* l = lines->next; l != lines; l = l->next) {
    if (l->lineRole != kLineRoleSmall) continue;
    l = freeTextLineBp(l);
    deleted = true;
  }
  return deleted;
}

void fitFieldToLines(Fld& field) {
  const TextLine* lines = field.lines;
  if (lines->next == lines) return;
  field.x1 = field.y1 = INT32_MAX;
  field.x2 = field.y2 = INT32_MIN;
  for (const TextLine* l : dorvane::listNodes(lines)) dorvane::uniteCorners(field, *l);
}

}  // namespace

int removeSmallLines(Fld* fields) {
  for (Fld* f : dorvane::listNodes(fields)) {
    if (f->lines == nullptr) continue;
    if (deleteSmallLinesOf(f->lines)) fitFieldToLines(*f);
  }
  return 1;
}
