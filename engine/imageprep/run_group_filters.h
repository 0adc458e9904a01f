#pragma once
// Size filters over the connected components of a 1-bit picture kept as
// run groups (engine/core/components.h).

#include <cstdint>

#include "engine/core/components.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

enum : int {
  kRunFilterOk = 1,
  kRunFilterNoMemory = dorvane::imageprep::kNoMemory,
  kRunFilterWrongKind = -132,  // not a 1-bit picture
};

// Extracts the run groups of the whole picture into *list (appended to what
// it holds; a null list is made) and removes, from the picture and from the
// list, every component outside the size window: area (width x height) >=
// maxHeight x maxWidth, width >= maxWidth, height >= maxHeight, area <=
// minHeight x minWidth, width <= minWidth or height <= minHeight, where
// width = x2 - x1 + 1 and height = y2 - y1 + 1. The kept components stay
// in the list for the caller, who frees it (freeRunGroupList).
// kRunFilterOk; kRunFilterWrongKind; kRunFilterNoMemory when the extraction
// ran out of memory (the list is then freed and null, the picture unchanged).
int eraseRunGroupsOutsideSize(CPICT_INFO* image, std::int32_t maxHeight, std::int32_t maxWidth,
                              std::int32_t minHeight, std::int32_t minWidth, RunGroup** list);
