#pragma once
// The one table from format code to save driver, shared by the save
// dispatcher, the result save dialog and automation. One entry per format
// code; a code the table does not list saves as Shift-JIS text.
//
// A writer that joins the system replaces its entry's driver (and adds its
// case to COcrTxDoc::runSaveDriver); the outside products with no form on
// this system stay "not available".

#include <span>
#include <string_view>

namespace quvel::app {

enum class SaveDriver {
  kText,          // COcrTxDoc::SaveAsText with the format code (1, 14 and every unlisted code)
  kOcrDocument,   // COcrFile::Write (99): the pages with all their work files
  kNotYet,        // a writer still to come: the save fails, the target untouched
  kNotAvailable,  // an outside product this system has no form of: the save fails
};

struct SaveFormat {
  int code = 1;
  SaveDriver driver = SaveDriver::kText;
  std::string_view name;     // UTF-8, for messages
  bool pdfSecurity = false;  // the PDF security step follows a successful save
};

// The entry of `code`; the text entry (code 1) for a code the table does
// not list.
const SaveFormat& saveFormatFor(int code);
// Every entry, in ascending code order.
std::span<const SaveFormat> saveFormats();

}  // namespace quvel::app
