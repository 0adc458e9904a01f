// The template operation that is not built yet.

#include "engine/templates/template_pending.h"

#include "records/engine_results.h"

namespace dorvane {

int showTemplateExportDialog(void*, void*) { return kEngineNotRun; }

}  // namespace dorvane
