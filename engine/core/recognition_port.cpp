// The recognition port's answers while no recogniser is loaded, and the
// page context's message box and layout main.

#include "engine/core/recognition_port.h"

#include "records/engine_results.h"

namespace {

// recognizeChar's direction mask for a box of either writing direction.
constexpr std::int32_t kEitherDirection = 3;
// The one-box result while no dictionary set is open.
constexpr std::int16_t kNoDictionarySet = -3;

}  // namespace

std::int16_t UnloadedRecognition::recognizeChar(const CPICT_INFO*, Recg*, const TextLine*, std::int32_t) const {
  return kNoDictionarySet;
}

// Dispatches virtually, so a derived recogniser that overrides only recognizeChar has its own
// reading used here, including any second readings it makes.
std::int16_t UnloadedRecognition::recognizeCharOnce(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                                    std::int32_t directionMask) const {
  return recognizeChar(pageImage, box, line, directionMask);
}

short UnloadedRecognition::chineseMode() const { return 0; }

short UnloadedRecognition::recognizeChineseBox(const CPICT_INFO*, Recg*, const TextLine*) const { return 0; }

// This entry takes no direction, so the mask admits both; a derived recognizeChar also serves
// English boxes until this is overridden.
std::int16_t UnloadedRecognition::recognizeEnglishChar(const CPICT_INFO* pageImage, Recg* box,
                                                       const TextLine* line) const {
  return recognizeChar(pageImage, box, line, kEitherDirection);
}

int UnloadedRecognition::englishRecogniserPresent() const { return 0; }

std::uint16_t UnloadedRecognition::setMixedGrade(std::uint16_t grade) const { return grade; }

std::int16_t UnloadedRecognition::setCharZoom(std::uint16_t) const { return 1; }

std::int16_t UnloadedRecognition::setCharKind(std::uint16_t, std::uint16_t) const { return 1; }

// Reports success with the list untouched, so the caller carries on with every small field still
// in place.
int UnloadedRecognition::verifySmallTextAreas(LayoutFlds*, CPICT_INFO*) const { return kEngineOk; }

int UnloadedRecognition::recognizeRegionFlds(Fld*, CPICT_INFO*, LayoutFlds*, int, CPICT_INFO*) const {
  return kEngineNotRun;
}

int UnloadedRecognition::listMeanDistances(Fld*) const { return 0; }

std::int16_t UnloadedRecognition::chooseLineChars(const CPICT_INFO*, Fld*, std::uint32_t, std::int32_t) const {
  return kNoDictionarySet;
}

std::uint32_t UnloadedRecognition::engineMode() const { return 0; }

// A given message pointer is always set, so the caller can read it without a null test. The 1 lets
// work go on to chooseLineChars, whose -3 then reports the failure.
int UnloadedRecognition::japaneseSetOpenResult(const char** message) const {
  if (message != nullptr) *message = "";
  return 1;
}

int UnloadedRecognition::recognizeEnglishFlds(Fld*, int, CPICT_INFO*, LayoutFlds*) const { return 0; }

// The fallback has no state, so one instance, built on first use, serves every context. Otherwise
// the reference is to the context's own recogniser and must not outlive it.
const RecognitionPort& recognitionOf(const PageContext& page) {
  static const UnloadedRecognition none;
  return page.recognition != nullptr ? *page.recognition : none;
}

// Null text reaches the port as an empty string, so implementations need not handle null.
int showPageMessage(const PageContext& page, const char* text) {
  if (page.messages == nullptr) return 1;
  return page.messages->showText(text != nullptr ? text : "");
}

int layOutAgain(const PageContext& page, LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage,
                KeisenLists* keisen, std::int16_t keep, CPICT_INFO* closedImage) {
  // Returns before flds is touched: the areas in list[0], which a real run consumes, are still
  // there for the caller to deal with.
  if (page.layoutMain == nullptr) return kEngineNotRun;
  return page.layoutMain->layOut(flds, image, rcgImage, keisen, keep, closedImage);
}
