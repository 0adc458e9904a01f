#include "engine/frame/frame_services.h"

#include "engine/core/engine_services.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/layout/recognition_switches.h"
#include "recog_jpn/engine_link.h"

namespace {

KeisenLists* pageRuledLines() { return &pageState().keisenLists; }

int setupCorrectingDistortion() { return imageSetupState().distortionCorrecting != 0 ? 1 : 0; }

const CharKindData* pageCharKindData() { return pageState().charKindData; }

}  // namespace

void registerFrameServices() {
  EngineServices& services = engineServices();
  services.pageKeisenLists = pageRuledLines;
  services.distortionCorrecting = setupCorrectingDistortion;
  services.currentCharKindData = pageCharKindData;
  const KestrunEngineLink link{GetLowQualityRecog, GetRejectoutRecog, GetGimg0};
  RegisterKestrunEngineLink(&link);
}

void unregisterFrameServices() {
  RegisterKestrunEngineLink(nullptr);
  engineServices() = pendingEngineServices();
}
