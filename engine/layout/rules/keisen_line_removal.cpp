// Ruled-line lists handed to the line library as plain segments.

#include "engine/layout/rules/keisen_line_removal.h"

#include "records/circular_list.h"
#include "records/engine_results.h"
#include "platform/alloc/alloc_array.h"
#include "platform/lumwick/line_removal.h"

namespace {

using quvel::alloc::AllocArray;

// The segments of a list, in list order. False when out of memory.
bool segmentsOf(const Keisen* list, AllocArray<LumwickSegment>& out) {
  // An empty list succeeds without allocating, so false means a failed allocation and nothing
  // else.
  const int count = numberOfKeisen(list);
  if (count == 0) return true;
  if (!out.allocate(static_cast<std::size_t>(count))) return false;
  std::size_t i = 0;
  // The walk visits the nodes counted above, which keeps i below the allocated size.
  for (const Keisen* k = list->next; k != list; k = k->next) out[i++] = LumwickSegment{k->x1, k->y1, k->x2, k->y2};
  return true;
}

}  // namespace

int removeKeisenRestoreCharacters(const CPICT_INFO* image, const KeisenLists* keisen, const quvel::Rect& rect,
                                  CPICT_INFO* rcgImage, const LineRemovalParams& params) {
  // These arrays own the segments that the line record below merely points to, so they must stay
  // in scope until the library call returns. With a null keisen both stay empty and the call gets
  // two counts of 0.
  AllocArray<LumwickSegment> horizontal, vertical;
  if (keisen != nullptr && (!segmentsOf(keisen->horizontal, horizontal) || !segmentsOf(keisen->vertical, vertical))) {
    return kEngineNoMemory;
  }
  const LumwickRuledLines lines{horizontal.data(), static_cast<std::int32_t>(horizontal.size()), vertical.data(),
                                static_cast<std::int32_t>(vertical.size())};
  // The library reads these values by position, so their order must stay width, height, European
  // flag.
  const std::int16_t block[kLineRemovalParams] = {params.maxStrokeWidth, params.maxStrokeHeight, params.european};
  return DeleteLineRestoreTouchedCharacter(image, &lines, &rect, rcgImage, block);
}
