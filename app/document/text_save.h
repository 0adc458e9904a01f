#pragma once
// The plain-text outputs: the text of one page by its layout areas (as
// Shift-JIS, or as UTF-16 by each area's code page), the page terminator
// line, the whole-page block of the Chinese/Korean engine, and the
// UTF-16LE bytes they are written as. COcrTxDoc::SaveAsText,
// WritePageTextFile and SaveToInfoFolder (text_save.cpp) write them.
//
// Shift-JIS output: CR LF line ends, no byte-order mark, no end-of-file
// byte. UTF-16 output: little-endian, every page's block starting with
// U+FEFF, line ends U+000D U+000A.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/core/text_page_header.h"
#include "app/document/page_layout_file.h"
#include "records/text_cells.h"

namespace quvel::app {

// Format code of UTF-16 text; every other code of the text save writes
// Shift-JIS.
inline constexpr int kFormatUnicodeText = 14;

// Profile value of the arrow turn in vertical fields (section "Others",
// default 1).
inline constexpr const char* kConvVertArrowSection = "Others";
inline constexpr const char* kConvVertArrowKey = "ConvVertArrowCode";

// `term` with every "%PAGE%" replaced by `position` in decimal; nothing else
// in it is special. No line end.
std::string pageTerminatorLine(std::string_view term, int position);

// Whether the area at list position j gives its field's text: a table, or
// a text area whose book attribute has a bit in `filter` (0: every text
// area). The book attribute is the area record's word at offset 28 (0, body
// text, as this program writes it).
bool areaGivesText(const LayoutAreaRecord& area, int filter);

// The Shift-JIS text of a page: for each area that gives text, at list
// position j, the text of field j + 1 of `cells`, the texts one after the
// other with nothing between them.
std::string pageAreaText(std::span<const TextCell> cells, std::span<const LayoutAreaRecord> areas, int filter);
// The same in UTF-16, each field converted by its area's code page (the
// character set of its language code; Japanese for 0). No byte-order mark.
std::u16string pageAreaTextUtf16(std::span<const TextCell> cells, std::span<const LayoutAreaRecord> areas,
                                 int filter);

// The block of a page of the Chinese/Korean engine (without U+FEFF and line
// end): fonts 1 of charset 129, 134 or 136 give every cell in font 3's code
// page; any other page its cells with double-byte characters in font 2's
// code page and single bytes in font 3's. Empty when the page's Shift-JIS
// text is empty or only spaces: the page then writes nothing.
std::u16string asianPageBlock(std::span<const TextCell> cells, const TextPageHeader& header);

// The little-endian bytes of UTF-16 text.
std::string utf16leBytes(std::u16string_view text);

}  // namespace quvel::app
