#pragma once
// Copies of area lists between a caller and the template code's current
// field list.

#include "records/records.h"

namespace dorvane {

// Appends to *current a copy of every field of `source`: all its values,
// no text lines or cells, its own copies of the field's boxes (all values)
// and of its children (all values, without their own lists). 0; -111 when
// a node cannot be had (what was appended stays).
int copyFldsToCurrent(const Fld* source, Fld** current);

// Appends to *destination a copy of every field of `current` as the
// caller gets it back: as copyFldsToCurrent, with the laid-out mark and
// attribute byte 1 cleared. 0 or -111.
int copyCurrentFlds(const Fld* current, Fld** destination);

}  // namespace dorvane
