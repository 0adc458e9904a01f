#pragma once
// The save options of the recognised-text document and their copies from
// and to the main window's settings: format, picture and ruled-line output
// and spread split (ﾃｷｽﾄ種別), the layout options, the spreadsheet options and
// the EPUB metadata.

#include <cstdint>
#include <string>

#include "app/settings/settings_values.h"

namespace quvel::app {

struct TextSaveOptions {
  int outputKind = 0;        // format code of the next save
  int pictureOutput = 0;     // 0 none, 1 picture areas, 2 also whole pages without them
  int ruledLineOutput = 0;   // 1: ruled lines and frames are written
  int layoutOption = 0;      // positioned output for HTML, XPS (RTFlayout)
  int layoutForm = 0;        // 0 flowing, 1 positioned frames, 2 column sections (RTFlayoutForm)
  int rtfTableOption = 0;    // RTFtableForm
  int spreadSplit = 0;       // 0 none, 1 left half first, 2 right half first
  int tablesOnly = 0;        // TableOnlyOnExcel
  int numbersFromStrings = 0;  // Str2NumOnExcel
  int append = 0;            // append to an existing text file (interactive text save)
  // PDF document information, CP932.
  std::string title, subject, author, keywords, creator, producer;
  std::string epubTitle, epubAuthor;
  int coverPage = 0;  // above 0: EPUB cover from the first page image
};

// Copies output kind, picture and ruled-line output, spread split, the
// layout and table options, the cover page and the EPUB strings from
// `settings`.
void LoadSaveOptions(TextSaveOptions& options, const Settings& settings);
// Copies output kind, picture and ruled-line output, spread split, the
// layout and table options back into `settings` (picture and ruled-line
// output kept as 16-bit values).
void StoreSaveOptions(const TextSaveOptions& options, Settings& settings);

}  // namespace quvel::app
