#pragma once
// Services of other parts of the engine that the record operations call.
//
// They are declared weak: until the part that provides one is linked into
// the library its address is null, and callers test it before the call (a
// fixed-character area then gets no character boxes, a page field keeps
// number 0). The part that defines a service includes this header, so the
// definition is checked against the declaration here.

#include "engine/core/records.h"
#include "platform/imageio/cpict_info.h"

struct KeisenLists;

extern "C" {

// Segmentation: builds the character boxes of a fixed-character area (at
// most 50, relative to the field, in field->recg) from the components of the
// image inside it. 1 boxes made, 0 none found, -111 out of memory.
__attribute__((weak)) int layoutUserfldChars(Fld* field, CPICT_INFO* image, KeisenLists* ruledLines);

// Segmentation: numbers the fields 1, 2, 3 ... in list order (column -1);
// returns the list.
__attribute__((weak)) Fld* setFieldNum(Fld* list);

// Page state: the page's ruled lines (horizontal and vertical lists).
__attribute__((weak)) KeisenLists* pageKeisenLists();

}  // extern "C"
