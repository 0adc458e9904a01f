#pragma once
// Measurement of the drawn lines under the page's separator fields.

#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// For every horizontal and vertical separator field of the layout: a
// dotted, caller or marked separator (bits 0x04, 0x08, 0x10) gets thickness
// 0 and loses 0x20; every other one is sampled in five windows across its
// line, its thickness word becomes the mean black run across the line and
// 0x20 is set when more than three windows show two lines (black, white,
// black), else cleared. The window reaches max(4, 1 mm) to either side of
// the line. 1, or -111 when a window's counters cannot be allocated (the
// separators measured so far keep their values).
int measureSeparatorLines(LayoutFlds* flds, CPICT_INFO* image);
