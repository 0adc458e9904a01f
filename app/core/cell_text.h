#pragma once
// Cells to Shift-JIS text and back: the conversions of whole runs, ranges,
// words, phrases, field lines, a line of the text view and one field's
// text (also as a file name); the byte lengths and character counts of that
// text; and Shift-JIS text to cells.
//
// Unless a function says otherwise: a double-byte character gives its lead
// and trail byte, a run or field-end marker nothing, a line feed CR LF, and
// any other code (tab and end cell included) its one byte. Every output has
// a capacity: a character, or a CR LF, that does not fit whole ends the
// text, and a zero-ended text keeps room for its zero. Ranges are indexes
// `from` .. `to` inclusive, cut to the cells given.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/records/text_cells.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

// The text of the cells, no zero appended; the bytes written.
int CellsToTextCrLf(std::span<const TextCell> cells, std::span<char> out);
// The same with a line feed as its one byte (10).
int CellsToBytes(std::span<const TextCell> cells, std::span<char> out);
// The same as CellsToTextCrLf with a tab written as a space.
int CellsToTextTabAsSpace(std::span<const TextCell> cells, std::span<char> out);
// The text of cells from .. to, zero-ended; the bytes written + 1 (0 when
// `out` is empty).
int CellRangeToText(std::span<const TextCell> cells, int from, int to, std::span<char> out);

// The text of cells 0 .. last of a moveable block, zero-ended, written over
// the block's start. The bytes written (before the zero); -1 for a null block.
int CellBufferToText(GHandle block, int last);

// The first word of cells from .. to, zero-ended: tabs before the first
// character are passed over; a tab after it, a line feed or a marker ends
// the word.
void CellRangeToWord(std::span<const TextCell> cells, int from, int to, std::span<char> out);
// The first phrase of cells from .. to, zero-ended: line feeds and run
// markers are passed over, tabs too until text has been written; a tab after
// text or a field-end marker ends it. Returns the offset of the zero.
int CellRangeToPhrase(std::span<const TextCell> cells, int from, int to, std::span<char> out);

// The Japanese text of the cells, one line per field, zero-ended: each
// field-end marker gives CR LF; line feeds, tabs and run markers are passed
// over, as are single-byte characters of Western text (negative rectangle
// index) and spaces without a rectangle; the end cell ends the text. Returns
// the characters written (a CR LF counts 0).
int CellsToFieldLines(std::span<const TextCell> cells, std::span<char> out);

// The text of one line of a moveable block, from `start` up to its line
// feed (written as CR LF) or `last`, the end cell ending it; no zero is
// written (the caller gives a zeroed buffer). 0; -1 for a null block.
int CopyLineText(GHandle block, int start, int last, std::span<char> out);

// The text of field `field` (FindFieldCellRange); empty when it is absent.
std::string GetFieldTextFromCells(std::span<const TextCell> cells, int field);
// The same over the first `count` cells of a moveable block, zero-ended,
// written over the block's start. The bytes written; -1 for a null block.
int FieldCellsToText(GHandle block, int count, int field);

// The first line of field `field` as a file name of at most `size` bytes
// with its zero: \ / : * ? " < > | and single-byte codes from 0x80 are left
// out; a ruby line (its run marker, or a line feed or tab just before it,
// carries the ruby value) is dropped for the line after it; any other line
// end, tab, field end or the end cell ends the text, as does a character
// that no longer fits.
std::string GetFieldTextForFileName(std::span<const TextCell> cells, int field, std::size_t size);

// The bytes CellsToBytes writes for the cells: 2 per double-byte character,
// 0 per marker, 1 per other cell.
int GetCellsTextLength(std::span<const TextCell> cells);
// The number of cells whose CellsToBytes text uses up `bytes` bytes
// (markers are cells without bytes).
int CountCellsForBytes(std::span<const TextCell> cells, int bytes);
// The characters of Shift-JIS text up to its first zero: a lead byte starts
// a two-byte character, CR LF counts once.
int CountTextChars(std::string_view text);
// Copies `count` bytes between ranges that may overlap.
void MoveBytes(void* target, const void* source, std::size_t count);

// Makes `cell` a typed character of `code` (lead byte high; 0 lead byte
// below 0x100): the rectangle index, byte 5 and the i16 at 14 become 0, the
// other fields are left as they were.
void setTypedCellCode(TextCell& cell, std::uint16_t code);

// One cell per character of Shift-JIS text up to its first zero: a lead
// byte with its trail byte gives a double-byte cell, CR LF one line-feed
// cell, any other byte a single-byte cell (a lead byte without a trail byte
// is dropped), written by setTypedCellCode. Returns the cells written
// (at most cells.size()); no end cell is added.
int TextToCells(std::string_view text, std::span<TextCell> cells);

}  // namespace quvel::app
