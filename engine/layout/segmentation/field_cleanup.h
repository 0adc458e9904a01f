#pragma once
// Clean-up of a region's fields and separators once they are written:
// duplicate, oversized, nested, thin and overlapping picture fields, nested
// fields of one kind, and separators inside pictures or fields, along text
// lines or at the image edge.
//
// List arguments are sentinels; an operation taking Fld** frees a list it
// leaves without fields and clears the head. All return 1.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

// Every other picture field with the same rectangle as a picture field goes.
int deleteSamePictureFlds(Fld** fields);

// Picture fields taller and wider than 150 mm go; then every picture field
// inside another one's rectangle widened by 3 mm goes.
int deleteLargeOrInnerPictureFlds(Fld** fields, const LayoutState& state);

// A picture field overlapping another is merged into it (union rectangle)
// when no text field overlaps the union.
int mergeOverlappedPictureFlds(Fld** fields);

// Picture fields more than 20 times as tall as wide, or as wide as tall, go.
int deleteThinPictureFlds(Fld** fields);

// Fields of the kind lying inside another field of that kind go (of equal
// rectangles the first in list order stays).
int deleteInnerFldsOfKind(Fld** fields, std::uint8_t kind);

// Separators without bit 0x04 overlapping a picture field go.
int deleteSeparatorInPicture(Fld** separators, Fld* fields);

// Separators lying wholly inside a field of the list go.
int deleteSeparatorInFld(Fld** separators, Fld* fields);

// Separators overlapping a table field get bit 0x01; separators overlapping
// a text line (widened by 2 pixels) of a text field go.
int deleteSeparatorOnTextLine(Fld** separators, Fld* fields);

// Horizontal separators within 3 rows of the top or bottom edge of the
// page image, and vertical ones within 3 columns of its left or right edge,
// go.
int deleteSeparatorAtImageEdge(LayoutFlds* flds, const LayoutState& state);
