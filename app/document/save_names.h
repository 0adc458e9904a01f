#pragma once
// File names made from a page's recognised text: which layout areas may
// name a saved file, and the name a field's text gives.

#include <span>
#include <string>

#include "app/core/cell_text.h"
#include "app/document/page_layout_file.h"

namespace quvel::app {

// The most bytes a name made from text takes.
inline constexpr std::size_t kSaveNameBytes = 151;

// True when an area can name a file: no picture, language code 2 or less.
bool areaNamesFiles(const LayoutAreaRecord& area);

// The name that field `field` (1-based) of a page's `cells` gives (CP932):
// its first usable line (a ruby line gives way to the line it reads), at
// most 151 bytes, without \ / : * ? " < > |. Empty when `areas` (the page's
// layout areas) holds record `field` and that area cannot name a file, or
// when the field gives no text. A field beyond the areas still gives its
// text.
std::string MakeSaveNameFromText(std::span<const LayoutAreaRecord> areas, std::span<const TextCell> cells,
                                 int field);

}  // namespace quvel::app
