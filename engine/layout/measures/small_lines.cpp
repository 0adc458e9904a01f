/*
 * Deletes the lines marked small from each field's line list and shrinks the rectangle of a field
 * that lost some to the lines left.
 */
#include "engine/layout/measures/small_lines.h"

#include <algorithm>

#include "records/circular_list.h"
#include "records/text_line_list.h"

namespace {

// Deletes the small lines of one list; whether any went.
bool deleteSmallLinesOf(TextLine* lines) {
  bool deleted = false;
  for (TextLine* l = lines->next; l != lines; l = l->next) {
    if (l->lineRole != kLineRoleSmall) continue;
    // The freed node's links can't be read any more, so the walk goes on from the node the call
    // returns.
    l = freeTextLineBp(l);
    deleted = true;
  }
  return deleted;
}

void fitFieldToLines(Fld& field) {
  const TextLine* lines = field.lines;
  // Without this return an emptied field would keep the inverted start values set below as its
  // rectangle.
  if (lines->next == lines) return;
  field.x1 = field.y1 = INT32_MAX;
  field.x2 = field.y2 = INT32_MIN;
  for (const TextLine* l : dorvane::listNodes(lines)) {
    field.x1 = std::min(field.x1, l->x1);
    field.y1 = std::min(field.y1, l->y1);
    field.x2 = std::max(field.x2, l->x2);
    field.y2 = std::max(field.y2, l->y2);
  }
}

}  // namespace

int removeSmallLines(Fld* fields) {
  for (Fld* f : dorvane::listNodes(fields)) {
    if (f->lines == nullptr) continue;
    if (deleteSmallLinesOf(f->lines)) fitFieldToLines(*f);
  }
  return 1;
}
