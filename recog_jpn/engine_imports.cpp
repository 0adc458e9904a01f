/*
 * Reads the layout engine's two switches and grey page through weakly bound functions, testing
 * each for null before calling it and giving 0 or null in its absence.
 */
#include "recog_jpn/engine_imports.h"

// Weak references: null when libdorvane is not part of the process.
extern "C" {
__attribute__((weak, visibility("default"))) int GetLowQualityRecog();
__attribute__((weak, visibility("default"))) int GetRejectoutRecog();
__attribute__((weak, visibility("default"))) CPICT_INFO* GetGimg0();
}

namespace quvel::kestrun {

int engineLowQualityRecog() { return GetLowQualityRecog != nullptr ? GetLowQualityRecog() : 0; }

int engineRejectoutRecog() { return GetRejectoutRecog != nullptr ? GetRejectoutRecog() : 0; }

const CPICT_INFO* engineGreyImage() {
  const CPICT_INFO* grey = GetGimg0 != nullptr ? GetGimg0() : nullptr;
  // An image without pixels becomes null, so callers need one test.
  return grey != nullptr && grey->pixels != nullptr ? grey : nullptr;
}

}  // namespace quvel::kestrun
