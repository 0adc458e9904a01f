#pragma once
// The field edits and read-outs of the current layout (exports,
// engine/frame/dorvane.h): deleting, moving and changing result fields, the
// caller's own area records, clearing the layout, the result and separator
// lists, drawing the separators. Field numbers count the result fields
// (curLayout[1]) from 1 in list order.

#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// The caller's area fields on the page being read (setAreaField and
// setPageAreaField): a fixed-character area gets the segmentation's boxes
// over the page's ruled lines, read with the frame's recognisers.
QUVEL_C_EXPORT int setOneField(Fld** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               const AreaAttributes* attr, CPICT_INFO* image);
QUVEL_C_EXPORT int setPageFld(Fld** list, const AreaAttributes* attr, CPICT_INFO* image);

// The result field with the number, or null (no list, no such field).
Fld* resultFieldAt(int number);
