#pragma once
// Pictures reduced in depth and packed bitmaps cut out and shrunk, on the
// image layer (platform/imageio).

#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

// Makes `picture` a 1-bit picture in place: 4-bit and 24-bit pictures and
// 8-bit pictures with a colour table go through 8-bit grey first, grey
// pictures are binarised directly (Otsu's threshold). A 1-bit picture is
// left as it is. 1 done; 0 for another depth or a failing step (the
// picture is then left as it was).
int ReduceToOneBitPict(CPICT_INFO* picture);

// Mode 0: ReduceToOneBitPict. Mode 1: a 24-bit picture becomes an 8-bit
// colour picture, 1-, 4- and 8-bit pictures stay. 1 done, 0 for another
// mode or a failing step.
int ReducePictColours(CPICT_INFO* picture, int mode);

// A new block holding the inclusive rectangle of the bitmap in `dib`,
// shrunk by `scale` (smoothed) when 0 < scale < 1. Null when the block is
// not a bitmap, the rectangle misses the picture or memory fails.
GHandle CropAndShrinkDib(GHandle dib, const Rect& rect, double scale);

}  // namespace quvel::app
