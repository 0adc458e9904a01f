#pragma once
// Changes to a template folder: registering a template, changing a slot's
// status and deleting a template, renaming and exporting templates.
//
// Every change builds the files it writes in memory and replaces them
// whole; a change that fails leaves the folder as it was. A name or table
// entry that is not a plain file name (template_names.h) is never used as
// a path, so nothing outside the folder is written, deleted, renamed or
// copied.

#include <cstdint>
#include <span>

#include "engine/templates/template_context.h"
#include "platform/imageio/cpict_info.h"
#include "records/keisen.h"
#include "records/records.h"

namespace dorvane {

// Registers `fields` (the template's fields, also the tables of its cell
// section) as a new template of the context's folder, made from the page's
// ruled lines `pageLines` and page image `page`: derives the matching
// parameters for the page, takes the next slot (or, with all 300 handed
// out, the first free one), stores the status byte context.status, the ten
// keys and the field count, and writes the data file under the slot's
// display name, which the name file must already hold; the data file
// holds context.nameBuffer as its name. A missing table is created.
// *slotOut (when given) receives the slot. Results:
//   1     registered
//   -150  no fields
//   -121  the table or the data file cannot be opened or made
//   -123  the table cannot be read or is no table of this version
//   -122  no free slot, or a write failed
//   -125  the slot's display name cannot be read or is not a plain file name
int registerTemplate(TemplateContext& context, Fld* fields, const KeisenLists* pageLines, const CPICT_INFO& page,
                     int* slotOut = nullptr);

// What setTemplateStatus reports: 1 done, else the message to show.
enum TemplateStatusResult : int {
  kTemplateStatusDone = 1,
  kTemplateStatusCannotOpen = 2109,    // no readable table, or it cannot be written
  kTemplateStatusCannotRead = 2110,    // the slot count cannot be read
  kTemplateStatusBadNumber = 2112,     // no such template, or its data file cannot be deleted
  kTemplateStatusCannotWrite = 2113,   // the status cannot be written
};

// Sets the status of template context.currentNumber to `status`
// (kTemplateMatchTarget, kTemplateExcluded, or kTemplateFree to delete it
// and its data file). Also keeps it as context.status; while registering
// (`registering`) nothing else happens. The folder is checked first (an
// older one is converted, template_conversion.h). A slot whose entry is not
// a plain file name is not deleted.
int setTemplateStatus(TemplateContext& context, std::uint8_t status, bool registering);

// Renames the data file of `slot` to `newName` (CP932), never replacing a
// file, and stores the new name as the slot's entry. 0 done, and 0 with
// nothing changed when the entry cannot be read; -125 when the new name is
// not a plain file name or does not fit; -122 when the table cannot be
// opened or written or the file cannot be renamed.
int renameTemplate(TemplateContext& context, const char* newName, int slot);

// Copies the templates of `slots` (in that order) into a new template
// folder "Template" inside `destinationParent`, which must not hold one
// yet: the copies take slots 0, 1, ... with status 1, their keys, entries,
// data files and name records. The folder appears whole or not at all.
// 1; -1 without slots (or more than 300) or when the source table cannot
// be opened or read; -2 when "Template" exists or cannot be made; -121
// when the source name file or a data file cannot be opened; -123 when one
// of them cannot be read, a slot is not counted or an entry or name record
// is unusable; -122 on a write failure.
int exportTemplates(const TemplateContext& source, std::span<const std::int32_t> slots,
                    const char* destinationParent);

}  // namespace dorvane
