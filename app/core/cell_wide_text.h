#pragma once
// Cells to UTF-16 text and back, by the code page of a charset: the word,
// text and lines of a cell range, UTF-16 text to cells, and the charset's
// code page and locale name.
//
// Each conversion goes by the charset's code page (128 CP932, 129 CP949,
// 134 CP936, 136 CP950, 161 CP1253, 162 CP1254, 186 CP1257, 204 CP1251,
// 238 CP1250, any other CP1252), one cell at a time, and leaves the
// process's locale alone. A code without a character in the code page gives
// U+FFFD; a UTF-16 character without a code gives '?'. Outputs end with a
// zero character and never pass their capacity; ranges are indexes from ..
// to inclusive, cut to the cells given. The language code's charset is
// quvel::languageCharset (platform/base/language_code_page.h).

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/records/text_cells.h"

namespace quvel::app {

// The iconv name of a charset's code page ("CP932", ..., "CP1252").
const char* charsetCodePageName(int charset);

// The name of the locale a charset stood for ("jpn_japan", "kor_korea",
// ..., "english_us"), a pure lookup: conversions here go by the code page
// and nothing sets a locale, so there is nothing to restore.
const char* SetLocaleForCharset(int charset);

// Characters of cells from .. to: run markers, tabs and line feeds passed
// over, a field-end marker ends the text. Returns the UTF-16 characters
// written before the zero.
int CellRangeToWideWord(std::span<const TextCell> cells, int from, int to, std::span<char16_t> out, int charset);

// The text of cells from .. to: a line feed gives CR LF, or CR alone with
// `singleCr`; the end cell ends the text; field-end markers are passed over;
// with `runMarkerCr` a run marker gives CR unless it is the range's last cell
// or a field-end marker follows it, without it run markers are passed over.
int CellRangeToWideText(std::span<const TextCell> cells, int from, int to, std::span<char16_t> out, int charset,
                        bool singleCr, bool runMarkerCr);

// The text of cells from .. to with double-byte characters in the code page
// of `doubleByteCharset` and single-byte ones in that of
// `singleByteCharset`: a line feed gives CR LF, markers are passed over, the
// end cell ends the text.
int CellRangeToWideLines(std::span<const TextCell> cells, int from, int to, std::span<char16_t> out,
                         int doubleByteCharset, int singleByteCharset);

// One cell per character of UTF-16 text up to its first zero, in the code
// page of `charset`: a two-byte code gives a double-byte cell, a one-byte
// code a single-byte cell; CR (with an LF right after it) and a lone LF
// give a line-feed cell; U+FEFF is dropped. The rectangle index, byte 5 and
// the i16 at 14 are set to 0. Returns the cells written (at most
// cells.size()); no end cell is added.
int WideTextToCells(std::u16string_view text, std::span<TextCell> cells, int charset);

}  // namespace quvel::app
