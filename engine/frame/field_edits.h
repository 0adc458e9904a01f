#pragma once
// The field edits and read-outs of the current layout (exports,
// engine/frame/dorvane.h): deleting, moving and changing result fields, the
// caller's own area records, clearing the layout, the result and separator
// lists, drawing the separators. Field numbers count the result fields
// (curLayout[1]) from 1 in list order.

#include <cstdint>

#include "records/records.h"

// The result field with the number, or null (no list, no such field).
Fld* resultFieldAt(int number);
