#pragma once
// Reading order of a finished layout, put right again after the user has
// changed it: the result fields of a LayoutFlds record sorted for
// horizontal or vertical writing, with a work state made from the fields
// themselves, and the choice between the two.

#include <cstdint>

#include "records/records.h"

// Reading orders.
enum : std::int16_t {
  kReadingHorizontal = 1,
  kReadingVertical = 2,
};

// Sums the rectangle areas of the text fields (kind 100) written
// horizontally (direction 0) and of the others: *direction becomes
// kReadingHorizontal when the vertical sum is not larger, else
// kReadingVertical. An empty or null list gives kReadingHorizontal. 1.
int decideReadingDirection(std::int16_t* direction, Fld* fields);

// Sort the page's fields (flds->list[1]) into reading order for horizontal
// or vertical writing, the separator lists [2] and [3] serving as ruled
// lines. 1, or -111 when memory runs out.
int reorderHorizontal(LayoutFlds* flds);
int reorderVertical(LayoutFlds* flds);
