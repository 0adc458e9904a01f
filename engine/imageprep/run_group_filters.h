#pragma once
// Size filters over the connected components of a 1-bit picture kept as
// run groups (engine/core/components.h), and the black pixel counts of a
// list of them.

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

// The same extraction and size window, the picture left as it is: *list
// holds the components inside the window. kRunFilterOk; kRunFilterWrongKind;
// kRunFilterNoMemory (the list is then freed and null).
int listRunGroupsInsideSize(const CPICT_INFO* image, std::int32_t maxHeight, std::int32_t maxWidth,
                            std::int32_t minHeight, std::int32_t minWidth, RunGroup** list);

// Counts the black pixels of the list's components in a picture of `width`
// columns and `height` rows: columns[x] gets those of column x and rows[y]
// those of row y, runs cut to the picture. The arrays hold width and height
// zeroed values; the components do not overlap (as extracted), so the counts
// are those of a picture holding just these components. Null list: nothing.
void countRunGroupBlack(const RunGroup* list, std::int32_t width, std::int32_t height, std::int32_t* columns,
                        std::int32_t* rows);
