#include "engine/frame/frame_services.h"

#include "engine/frame/dorvane.h"
#include "engine/frame/page_state.h"
#include "engine/layout/rules/keisen_detection.h"
#include "recog_jpn/engine_link.h"

namespace {

// Ruled-line detection works on page image slots: the reduced image lies
// where the page state keeps it.
static_assert(kKeisenImageRecords == kPageImageRecords && kKeisenReducedRecord == kShrinkImageRecord);

}  // namespace

void registerFrameServices() {
  const KestrunEngineLink link{GetLowQualityRecog, GetRejectoutRecog, GetGimg0};
  RegisterKestrunEngineLink(&link);
}

void unregisterFrameServices() { RegisterKestrunEngineLink(nullptr); }
