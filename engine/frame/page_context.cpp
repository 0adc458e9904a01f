#include "engine/frame/page_context.h"

#include "engine/frame/dorvane.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/linerecog/field_recognition.h"
#include "engine/linerecog/layout_recognition.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/kestrun.h"

namespace {

// recognizeChar's direction mask for a box of either writing direction.
constexpr std::int32_t kEitherDirection = 3;

}  // namespace

std::int16_t LoadedRecognition::recognizeEnglishChar(const CPICT_INFO* pageImage, Recg* box,
                                                     const TextLine* line) const {
  if (::isEnglishRecogAvailable() == 0) return ::recognizeChar(pageImage, box, line, kEitherDirection);
  return ::recognizeEnglishChar(pageImage, box, line);
}

int LoadedRecognition::englishRecogniserPresent() const { return ::isEnglishRecogAvailable(); }

int LoadedRecognition::verifySmallTextAreas(LayoutFlds* out, CPICT_INFO* image) const {
  return ::verifySmallTextAreas(out, image);
}

int LoadedRecognition::recognizeRegionFlds(Fld* list, CPICT_INFO* image, LayoutFlds* flds, int mode,
                                           CPICT_INFO* altImage) const {
  return ::recognizeRegionFlds(list, image, flds, mode, altImage);
}

int LoadedRecognition::listMeanDistances(Fld* list) const { return ::listMeanDistances(list); }

const RecognitionPort& loadedRecognition() {
  static const LoadedRecognition recognition;
  return recognition;
}

PageContext framePageContext() {
  PageContext page;
  page.recognition = &loadedRecognition();
  page.ruledLines = &pageState().keisenLists;
  page.distortionCorrecting = imageSetupState().distortionCorrecting != 0;
  page.charKinds = pageState().charKindData;
  page.greyPage = GetGimg0();
  return page;
}
