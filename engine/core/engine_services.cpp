// The engine's service table and the stand-ins of the services whose parts
// are not in the library.

#include "engine/core/engine_services.h"

#include "engine/records/engine_results.h"

namespace {

int noUserfldChars(Fld*, CPICT_INFO*, KeisenLists*) { return 0; }
Fld* keepFieldNumbers(Fld* list) { return list; }
KeisenLists* noPageKeisenLists() { return nullptr; }
int noDistortionCorrection() { return 0; }
void noParameters() {}
void noTemplateScale(int) {}
short noRecogDictionaries(const char*, const int*, int, const int*, int, const char*, int) { return 0; }
int noRecogDictionariesToClose() { return 0; }
int noMultiLangEngine() { return 0; }
int noMultiLangEngineToRelease(const char*) { return 0; }
int noMultiLangEngineToStart(void*, const char*, void*, void*) { return 0; }
short noOmniPageEngine(const char*) { return -1; }
void noOmniPageEngineToQuit() {}
short omniPageNotStarted() { return 0; }
int noVirtualDpi(std::int16_t*, CPICT_INFO*) { return 0; }
int noDeblur(quvel::GHandle, int) { return kEngineNotRun; }
int noLineBinarization(CPICT_INFO*, CPICT_INFO*, CPICT_INFO*, int, CPICT_INFO*) { return kEngineNotRun; }
std::int16_t noRecogniser(const CPICT_INFO*, Recg*, const TextLine*, std::int32_t) { return -3; }
std::uint16_t gradeKept(std::uint16_t grade) { return grade; }
std::int16_t nothingToSet(std::uint16_t) { return 1; }
std::int16_t noCharKindsToSet(std::uint16_t, std::uint16_t) { return 1; }
std::int32_t japaneseRecogniser() { return 0; }
// No English recogniser yet: the Japanese one reads the box.
std::int16_t englishByJapaneseRecogniser(const CPICT_INFO* image, Recg* box, const TextLine* line) {
  return engineServices().recognizeChar(image, box, line, 3);
}

constexpr EngineServices kPending{
    .layoutUserfldChars = noUserfldChars,
    .setFieldNum = keepFieldNumbers,
    .pageKeisenLists = noPageKeisenLists,
    .distortionCorrecting = noDistortionCorrection,
    .keisenParamInit = noParameters,
    .slopeThresholdInit = noParameters,
    .hRecgThresholdInit = noParameters,
    .vRecgThresholdInit = noParameters,
    .initTemplateThresholds = noParameters,
    .initTemplateCellThresholds = noParameters,
    .scaleTemplateThresholds = noTemplateScale,
    .openAllRecogDic = noRecogDictionaries,
    .closeAllRecogDic = noRecogDictionariesToClose,
    .bindMultiLangEngine = noMultiLangEngine,
    .releaseMultiLangEngine = noMultiLangEngineToRelease,
    .startMultiLangEngine = noMultiLangEngineToStart,
    .omniPageRecogInit = noOmniPageEngine,
    .omniPageRecogQuit = noOmniPageEngineToQuit,
    .getOmniPageValid = omniPageNotStarted,
    .getVirtualDpi = noVirtualDpi,
    .deblurDib = noDeblur,
    .deskewAndBinarizeByLines = noLineBinarization,
    // Recognition during layout
    .recognizeChar = noRecogniser,
    .setMixedGrade = gradeKept,
    .setRecogCharZoom = nothingToSet,
    .setRecogCharKind = noCharKindsToSet,
    .GetGBKLang = japaneseRecogniser,
    .recognizeEnglishChar = englishByJapaneseRecogniser,
};
constinit EngineServices services = kPending;

}  // namespace

EngineServices& engineServices() { return services; }

EngineServices pendingEngineServices() { return kPending; }
