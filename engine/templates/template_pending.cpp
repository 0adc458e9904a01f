// Template operations that are not built yet.

#include "engine/templates/template_pending.h"

#include "records/engine_results.h"

namespace dorvane {

int showTemplateDialog(TemplateContext&, void*, int mode) {
  return mode == kTemplateDialogRead ? -1 : 0;
}

}  // namespace dorvane
