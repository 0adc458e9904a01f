#pragma once
// Removal of the specks that crowd together in dot clusters (halftone grain,
// dirt) from a whole 1-bit page or a rectangle of it, outside any layout.

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Extracts the components inside `rect` (null: the whole picture, rows of
// bytesPerRow * 8 pixels) with the layout's thresholds for the picture's
// working resolution, erasing specks below the smallest component size, and
// deletes the dot clusters among them from the picture
// (deleteDotClusterNoise). A page with too many components to extract keeps
// its clusters. 1, or kNoMemory when memory runs out (the picture may then be
// partly cleaned).
int removeDotNoise(CPICT_INFO* image, const quvel::Rect* rect);
