#pragma once
// The outside line library's removal of ruled lines from a rectangle, with
// the characters they touch restored, fed from the engine's ruled-line
// lists.

#include <cstdint>

#include "records/keisen.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// The three shorts handed to the removal: the widest stroke put back across
// a horizontal line, the tallest across a vertical line, and the European
// flag (1 for European text).
struct LineRemovalParams {
  std::int16_t maxStrokeWidth;
  std::int16_t maxStrokeHeight;
  std::int16_t european;
};

// Copies `rect` of the 1-bit `image` into `rcgImage` and removes from the
// copy every ruled line of `keisen` (both lists, whatever their flags) that
// runs through it, restoring the strokes of characters the lines cross
// (lumwick's DeleteLineRestoreTouchedCharacter). A null `keisen` only
// copies. Returns 1, kNoMemory when memory runs out, or the library's code for a
// picture it does not take.
int removeKeisenRestoreCharacters(const CPICT_INFO* image, const KeisenLists* keisen, const quvel::Rect& rect,
                                  CPICT_INFO* rcgImage, const LineRemovalParams& params);
