#pragma once
// Template operations whose code is not in the library yet. Each answers
// as the operation does when it fails, so that callers take their failure
// path: matching finds no template, reading by slot reads none, and the
// dialogs do not open.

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

// Matches the page (its ruled lines and image) against every template of
// the context's folder at `level`; on a match the template's fields go to
// *current, its lines to *templateLines, context.matchedSlot is its slot
// and *bestScore its fit. 1 matched; -160 none matches; -123, -121, -111.
// Not built: empties the candidates and answers -160.
int matchTemplates(Fld** current, KeisenLists* templateLines, TemplateContext& context,
                   const KeisenLists* pageLines, const CPICT_INFO& page, const CharKindData* kinds, int level,
                   double* bestScore);

// Reads template `slot` into *current (placed onto the page's lines unless
// its name record says not to) and, when its record says so, gives its
// ruled lines to the page. 0; -1 when the name file cannot be opened; the
// read's failure. Not built: -1.
int readTemplateBySlot(TemplateContext& context, int slot, Fld** current, KeisenLists* pageLines);

// Shows the template dialog in `mode` (TemplateDialogMode) for `owner`:
// modal modes answer 1 after OK, else 0; the modeless read dialog answers
// 0 when shown, -1 when it cannot be made. Not built: the dialog cannot be
// made (0, or -1 for the read dialog).
int showTemplateDialog(TemplateContext& context, void* owner, int mode);

// Shows the export dialog; its result. Not built: -1.
int showTemplateExportDialog(void* owner, void* parameter);

}  // namespace dorvane
