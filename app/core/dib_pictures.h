#pragma once
// Page images between the program's packed bitmaps in movable blocks and
// the image layer's picture records (platform/imageio).

#include "platform/base/global_memory.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

// A new block holding the picture as a packed bitmap: the image layer's
// information header and colour table (rows top-down), then the picture's
// rows. Null when the picture cannot be described as a bitmap or memory
// fails. The picture is left as it was.
GHandle ConvertPictToDibHandle(const CPICT_INFO* picture);

// Fills `picture` (empty, or owning its pixels, which it then gives up)
// from the packed bitmap in `dib`, found past its header and colour table.
// True when the image layer took it; false for a null block or a bitmap
// that does not validate (the picture is then left as it was).
bool ConvertDibHandleToPict(GHandle dib, CPICT_INFO* picture);

}  // namespace quvel::app
