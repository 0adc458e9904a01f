#include "recog_jpn/engine_imports.h"

// Weak references: null when libdorvane is not part of the process.
extern "C" {
__attribute__((weak, visibility("default"))) int GetLowQualityRecog();
__attribute__((weak, visibility("default"))) int GetRejectoutRecog();
}

namespace quvel::kestrun {

int engineLowQualityRecog() { return GetLowQualityRecog != nullptr ? GetLowQualityRecog() : 0; }

int engineRejectoutRecog() { return GetRejectoutRecog != nullptr ? GetRejectoutRecog() : 0; }

}  // namespace quvel::kestrun
