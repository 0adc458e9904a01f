#pragma once
// Template operations whose code is not in the library yet. Each answers
// as the operation does when it fails, so that callers take their failure
// path: the dialog does not open.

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

// Shows the template dialog in `mode` (TemplateDialogMode) for `owner`:
// modal modes answer 1 after OK, else 0; the modeless read dialog answers
// 0 when shown, -1 when it cannot be made. Not built: the dialog cannot be
// made (0, or -1 for the read dialog).
int showTemplateDialog(TemplateContext& context, void* owner, int mode);

}  // namespace dorvane
