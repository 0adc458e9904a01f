#pragma once
// Removal of small lines from result fields: a line whose role is "small
// line just before a much taller one" (a ruby line) leaves its field.

#include "records/records.h"

// For every field of the list with text lines, deletes each line of role
// kLineRoleSmall. When lines were deleted and some remain, the field's
// rectangle becomes the bounding box of the remaining lines; when none
// remains, the rectangle is left as it was. A null or empty list is fine.
// Returns 1.
int removeSmallLines(Fld* fields);
