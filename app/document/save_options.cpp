// The save options and the main window's settings (save_options.h).

#include "app/document/save_options.h"

namespace quvel::app {
namespace {

// Carries save options between a document's TextSaveOptions and the application's Settings, partly
// through the textKind members and partly through named integers and strings under one section.
// Loading fills more than storing writes back, so the two are not mirror images.
constexpr const char* kSettings = "Settings";

}  // namespace

// The append flag and the PDF document information are left as the caller had them.
void LoadSaveOptions(TextSaveOptions& options, const Settings& settings) {
  options.outputKind = settings.textKind.formatCode;
  options.pictureOutput = settings.textKind.item1;
  options.ruledLineOutput = settings.textKind.item2;
  options.spreadSplit = settings.textKind.item3;
  options.layoutOption = settings.intOf(kSettings, "RTFlayout");
  options.layoutForm = settings.intOf(kSettings, "RTFlayoutForm");
  options.rtfTableOption = settings.intOf(kSettings, "RTFtableForm");
  options.tablesOnly = settings.intOf(kSettings, "TableOnlyOnExcel");
  options.numbersFromStrings = settings.intOf(kSettings, "Str2NumOnExcel");
  options.coverPage = settings.intOf(kSettings, "EPUBTitlePage");
  options.epubTitle = settings.textOf(kSettings, "EPUBTitle");
  options.epubAuthor = settings.textOf(kSettings, "EPUBAuthor");
}

// The cover page and the EPUB strings are not written, so a later load replaces values changed
// only in the options with those of the settings.
void StoreSaveOptions(const TextSaveOptions& options, Settings& settings) {
  settings.textKind.formatCode = options.outputKind;
  // The settings hold 16 bits here; the documented values 0 to 2 fit unchanged.
  settings.textKind.item1 = static_cast<std::int16_t>(options.pictureOutput);
  settings.textKind.item2 = static_cast<std::int16_t>(options.ruledLineOutput);
  settings.textKind.item3 = options.spreadSplit;
  settings.intOf(kSettings, "RTFlayout") = options.layoutOption;
  settings.intOf(kSettings, "RTFlayoutForm") = options.layoutForm;
  settings.intOf(kSettings, "RTFtableForm") = options.rtfTableOption;
  settings.intOf(kSettings, "TableOnlyOnExcel") = options.tablesOnly;
  settings.intOf(kSettings, "Str2NumOnExcel") = options.numbersFromStrings;
}

}  // namespace quvel::app
