#pragma once
// Writes a recognised page's layout fields into its page layout file
// (page_layout_file.h): one cell record per table cell, one area record per
// field, the page's separator lines and the marked separators; in append
// mode behind the stored records, continuing their table numbers and
// serials.

#include <span>
#include <string>

#include "app/document/page_layout_file.h"
#include "records/records.h"

namespace quvel::app {

// What the page's layout is made from: lists are sentinels of circular
// field lists (records/circular_list.h), null for none.
struct PageLayoutSource {
  const Fld* fields = nullptr;  // text, picture and table fields, tables with their cells
  // The page's separators with their kinds and colours, as the engine
  // describes them (marked separators left out).
  std::span<const LayoutLineRecord> separatorLines;
  // The engine's separator lists; those with flag 0x04 become kinds -1
  // (horizontal) and -2 (vertical).
  const Fld* hSeparators = nullptr;
  const Fld* vSeparators = nullptr;
};

struct PageLayoutWrite {
  std::string path;
  int language = 0;  // below 1: each field's own
  bool append = false;
  int dpi = 0;       // page resolution, for the border width limit
};

// Adds the page's records to `layout` (empty for a new file, the stored
// records for an appended page).
void appendPageLayout(PageLayout& layout, const PageLayoutSource& source, int language, int dpi);

// Writes the file: kLayoutOk, kLayoutNoFileName without a path or fields,
// kLayoutCannotOpen (also for a stored file that cannot be read in append
// mode: it is left as it was), kLayoutWriteError.
int WritePageLayoutFile(const PageLayoutWrite& request, const PageLayoutSource& source);

}  // namespace quvel::app
