// The recognition port's answers from the engine's service table.

#include "engine/core/recognition_port.h"

#include "engine/core/engine_services.h"
#include "records/engine_results.h"

namespace {

// recognizeChar's direction mask for a box of either writing direction.
constexpr std::int32_t kEitherDirection = 3;

}  // namespace

std::int16_t ServiceTableRecognition::recognizeChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                                    std::int32_t directionMask) const {
  return engineServices().recognizeChar(pageImage, box, line, directionMask);
}

short ServiceTableRecognition::chineseMode() const { return engineServices().GetGBKLang(); }

short ServiceTableRecognition::recognizeChineseBox(const CPICT_INFO* pageImage, Recg* box,
                                                   const TextLine* line) const {
  return engineServices().recognizeChineseBox(pageImage, box, line);
}

std::int16_t ServiceTableRecognition::recognizeEnglishChar(const CPICT_INFO* pageImage, Recg* box,
                                                           const TextLine* line) const {
  return recognizeChar(pageImage, box, line, kEitherDirection);
}

int ServiceTableRecognition::englishRecogniserPresent() const { return 0; }

std::uint16_t ServiceTableRecognition::setMixedGrade(std::uint16_t grade) const {
  return engineServices().setMixedGrade(grade);
}

std::int16_t ServiceTableRecognition::setCharZoom(std::uint16_t level) const {
  return engineServices().setRecogCharZoom(level);
}

std::int16_t ServiceTableRecognition::setCharKind(std::uint16_t mask, std::uint16_t mask2) const {
  return engineServices().setRecogCharKind(mask, mask2);
}

int ServiceTableRecognition::verifySmallTextAreas(LayoutFlds*, CPICT_INFO*) const { return kEngineOk; }

int ServiceTableRecognition::recognizeRegionFlds(Fld*, CPICT_INFO*, LayoutFlds*, int, CPICT_INFO*) const {
  return kEngineNotRun;
}

int ServiceTableRecognition::listMeanDistances(Fld*) const { return 0; }

const RecognitionPort& recognitionOf(const PageContext& page) {
  return page.recognition != nullptr ? *page.recognition : engineServices().recognisers();
}
