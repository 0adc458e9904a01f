#pragma once
// The form-template exports (dorvane.h) and what they ask of the template
// code: its dialogs, matching and reading by slot. The exports hand them
// the engine's own (engineTemplateExportSteps()); tests hand them a double.

#include <cstdint>

#include "engine/templates/template_context.h"
#include "platform/imageio/cpict_info.h"
#include "records/keisen.h"
#include "records/records.h"

class TemplateExportSteps {
 public:
  virtual ~TemplateExportSteps() = default;
  // The template dialog in `mode` (engine/templates/template_pending.h):
  // 1 after OK in a modal mode; the modeless read dialog 0 shown, -1 not.
  virtual int showDialog(TemplateContext& context, void* owner, int mode) const = 0;
  // Matching of the page against the folder's templates: 1 matched (the
  // template's fields in *current, context.matchedSlot its slot), -160,
  // -123, -121, -111.
  virtual int match(Fld** current, KeisenLists* templateLines, TemplateContext& context,
                    const KeisenLists* pageLines, const CPICT_INFO& page, const CharKindData* kinds, int level,
                    double* score) const = 0;
  // Reading of template `slot` into *current, placed onto the page: 0 or a
  // failure.
  virtual int readBySlot(TemplateContext& context, int slot, Fld** current, KeisenLists* pageLines,
                         const CPICT_INFO& page) const = 0;
  // The export dialog's result.
  virtual int showExportDialog(void* owner, void* parameter) const = 0;
};

const TemplateExportSteps& engineTemplateExportSteps();

namespace dorvane {

// The exports' bodies on given steps; arguments and results as the exports
// of the same name in dorvane.h.
short autoTemplateMatching(const TemplateExportSteps& steps, void* window, Fld** areaList, int templateMode,
                           char* templateFolder, std::int16_t* templateNumber);
short readTemplateByNumber(const TemplateExportSteps& steps, void* window, Fld** areaList, int templateMode,
                           char* templateFolder, int templateNumber, std::int16_t* numberOut);
// RedTemplate, RegTemplate, DelTemplate, ModTemplate, MatTemplate and
// ConfTemplate: the dialog in `dialogMode` (kTemplateDialog*).
short templateDialogCall(const TemplateExportSteps& steps, int dialogMode, void* window, Fld** areaList,
                         int templateMode, int xOffset, int yOffset, char* templateFolder);
short readinTemplate(short outcome, Fld** areaList, char* templateFolder);

}  // namespace dorvane
