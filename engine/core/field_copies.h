#pragma once
// Copies of a field's own values, without the lists it holds, for the
// frame's area lists and the template code.

#include "records/records.h"

namespace dorvane {

// Appends to *list (made when null) a field holding `source`'s values but
// no boxes, text lines, cells or children of its own. The new field, or null
// when out of memory.
Fld* appendFldValues(const Fld& source, Fld** list);

}  // namespace dorvane
