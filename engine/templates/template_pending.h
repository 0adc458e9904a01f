#pragma once
// The template dialog's modes.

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

}  // namespace dorvane
