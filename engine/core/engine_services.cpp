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
short noChineseMode() { return 0; }
int multiLangEngineNotLoaded() { return 0; }
const CharKindData* noCharKindData() { return nullptr; }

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
    .getGBKLang = noChineseMode,
    .multiLangEngineLoaded = multiLangEngineNotLoaded,
    .currentCharKindData = noCharKindData,
};
constinit EngineServices services = kPending;

}  // namespace

EngineServices& engineServices() { return services; }

EngineServices pendingEngineServices() { return kPending; }
