#pragma once
// The template dialog's modes, and the template operation whose code is
// not in the library yet: the export dialog answers as when it cannot be
// made, so that callers take their failure path.

#include "engine/templates/template_context.h"
#include "platform/imageio/cpict_info.h"
#include "records/keisen.h"
#include "records/records.h"

namespace dorvane {

// Template dialog modes.
enum TemplateDialogMode : int {
  kTemplateDialogRead = 1,  // modeless
  kTemplateDialogRegister = 2,
  kTemplateDialogDelete = 3,
  kTemplateDialogModify = 4,
  kTemplateDialogMatch = 5,
  kTemplateDialogConfirm = 6,
};

// Shows the export dialog; its result. Not built: -1.
int showTemplateExportDialog(void* owner, void* parameter);

}  // namespace dorvane
