// The engine's service table and the stand-ins of the services whose parts
// are not in the library.

#include "engine/core/engine_services.h"

#include "records/engine_results.h"
#include "records/keisen.h"

namespace {

// Writing direction and virtual resolution.
int noAreaLayout(const quvel::Rect*, LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, AreaAttributes*, Fld*, Recg*,
                 std::int16_t, LayoutState&, CPICT_INFO*) {
  return kEngineNotRun;
}
int noLineSpreadDecision(std::int16_t*, const quvel::Rect&, int, LayoutState&) { return kEngineNotRun; }
int noSizeBandGrouping(LayoutState&, std::int32_t) { return kEngineNotRun; }
int noPictureDecision(LayoutState&) { return kEngineNotRun; }
// Layout main and the region pipeline.
int noDriver(LayoutFlds*, LayoutState&, std::int16_t) { return kEngineNotRun; }

// Horizontal segmentation driver: steps skipped.
int judgementSkipped(LayoutState&, int) { return 1; }
int areaStepSkipped(LayoutFlds*, LayoutState&) { return 1; }
int fieldStepSkipped(Fld*) { return 1; }

constexpr EngineServices kPending{
    // Writing direction and virtual resolution
    .layoutArea = noAreaLayout,
    .decideDirectionByLineSpread = noLineSpreadDecision,
    .groupOutlineBySizeBand = noSizeBandGrouping,
    .decidePictureCandidates = noPictureDecision,
    // Layout main and the region pipeline
    .segmentHorizontal = noDriver,
    .segmentVertical = noDriver,
    // Horizontal segmentation driver
    .judgePendingAreasByRecog = judgementSkipped,
    .removeSmallLines = fieldStepSkipped,
    .relayoutTableFlds = areaStepSkipped,
};
constinit EngineServices services = kPending;

}  // namespace

EngineServices& engineServices() { return services; }

EngineServices pendingEngineServices() { return kPending; }
