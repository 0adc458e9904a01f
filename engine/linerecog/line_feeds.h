#pragma once
// Line feeds after the recognised lines of a field.

#include "records/records.h"
#include "platform/base/export.h"

// Frees every line's work list, then sets each line's line-feed flag from
// its result list: 1 after a line that is not a ruby line and ends in 。 or
// 」, or leaves room for more than one character pitch before the field's
// right edge (bottom edge in vertical writing); otherwise 0. A line with an
// empty result list keeps its flag; the field's last line always gets 1.
// Returns 1 (also for a null field).
QUVEL_C_EXPORT int insertLineFeed(Fld* field);
