#pragma once
// Finishing steps on the page's fields: numbering (its functions live in
// engine/core/field_numbers.h), separators with the same rectangle merged,
// separators beside tables marked, text alignment inside table cells and
// tables grown over their cells' text.
//
// List arguments are list sentinels (null = no list).

#include <cstdint>

#include "engine/core/field_numbers.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// For each separator, the first other separator with exactly the same
// rectangle survives and takes the separator's marks (bits 0x01, 0x10,
// 0x20; one origin bit, 0x02 before 0x04 before 0x08); the separator goes.
// A list left without fields is freed and *separators cleared. 1.
int mergeSameSeparatorFlds(Fld** separators);

// Separators overlapping a table field widened by 24 pixels on every side
// get bit 0x01. 1.
int markSeparatorsNearTables(Fld* separators, Fld* fields);

// Horizontal and vertical alignment of the text of every table cell with
// lines and sizes (0 left/top, 1 centre, 2 right/bottom; cells without
// either get 0 and 2), then every table's row and column separator
// switches are cleared. The image is not read. 1.
int alignCellText(Fld* fields, CPICT_INFO* image);

// Grows every table field over the cells that hold text lines. 1.
int fitTablesToCells(Fld* fields);
