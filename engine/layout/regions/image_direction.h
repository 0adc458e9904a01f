#pragma once
// The writing direction of a rectangle of a 1-bit page, decided by laying
// it out just far enough (components, writing direction decision), for the
// skew measurement.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Decides whether the text of `rect` runs horizontally (*direction 0) or
// vertically (1). The rectangle is laid out as one area of undecided
// direction at the image's working resolution: components of at least 4 x
// minOutlineSize; on a page of more than 8,000 components the dot clusters
// are removed and the components extracted again. That removal works on a
// copy of the pixels: the measured page is never changed. No components
// give 0; an undecided layout counts as vertical.
// The page's context reaches the layout steps of the decision.
// Returns 1; kNoMemory when memory runs out; -150 for a null argument.
int decideImageDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction,
                         const PageContext& page);
