#include "engine/frame/frame_services.h"

#include "engine/core/engine_services.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/layout/recognition_switches.h"
#include "engine/layout/virtual_resolution.h"
#include "engine/linerecog/char_model_statistics.h"
#include "engine/linerecog/recg_thresholds.h"
#include "platform/brennick/brennick.h"
#include "recog_jpn/engine_link.h"
#include "recog_jpn/kestrun.h"

namespace {

KeisenLists* pageRuledLines() { return &pageState().keisenLists; }

int setupCorrectingDistortion() { return imageSetupState().distortionCorrecting != 0 ? 1 : 0; }

// Line recognition's thresholds and field statistics, and the Japanese
// recogniser behind box recognition.
void registerLineRecognitionServices(EngineServices& services) {
  services.hRecgThresholdInit = initHRecgThreshold;
  services.vRecgThresholdInit = initVRecgThreshold;
  services.applyHRecgThreshold = applyHRecgThreshold;
  services.applyVRecgThreshold = applyVRecgThreshold;
  services.charHeightStatistics = charHeightStatistics;
  services.vCharHeightStatistics = vCharHeightStatistics;
  services.recognizeChar = recognizeChar;
}

const CharKindData* pageCharKindData() { return pageState().charKindData; }

}  // namespace

void registerFrameServices() {
  EngineServices& services = engineServices();
  services.pageKeisenLists = pageRuledLines;
  services.distortionCorrecting = setupCorrectingDistortion;
  registerLineRecognitionServices(services);
  services.currentCharKindData = pageCharKindData;
  // The page set-up's working resolution from the page's characters.
  services.getVirtualDpi = ::getVirtualDpi;
  // The Japanese recogniser and the common recogniser library for the
  // layout's judgements. The Chinese mode and the English recogniser keep
  // their stand-ins until their parts exist.
  services.setMixedGrade = ::setMixedGrade;
  services.setRecogCharZoom = ::setRecogCharZoom;
  services.setRecogCharKind = ::setRecogCharKind;
  const KestrunEngineLink link{GetLowQualityRecog, GetRejectoutRecog, GetGimg0};
  RegisterKestrunEngineLink(&link);
}

void unregisterFrameServices() {
  RegisterKestrunEngineLink(nullptr);
  engineServices() = pendingEngineServices();
}
