#pragma once
// The page layout file of a recognised page: its table cells, its layout
// areas and its separator and ruled lines, and the readers and writers of
// the whole file and of its area and line parts.
//
// Stored layout, little-endian, three parts one after the other:
//   u16 cell count, cells x 54 bytes TableCellRecord
//   u16 area count, areas x 32 bytes LayoutAreaRecord
//   u16 line count, lines x 24 bytes LayoutLineRecord
// A file converted from an older form may end after its cells or after its
// areas: it then has no areas or no lines.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/records.h"
#include "platform/base/rect.h"

namespace quvel::app {

// Results of the layout file and table cell operations.
enum LayoutResult : int {
  kLayoutOk = 0,
  kLayoutNotLockable = -1001,
  kLayoutNoFileName = -1002,
  kLayoutCannotOpen = -2001,
  kLayoutWriteError = -2002,
  kLayoutReadError = -2003,
  kLayoutNoCells = -2010,
  kLayoutCellNotFound = -2011,
  kLayoutNoMergedRanges = -2020,
  kLayoutMergedRangeNotFound = -2021,
  kLayoutAreaCountDiffers = -2031,
};

inline constexpr std::size_t kTableCellRecordSize = 54;
inline constexpr std::size_t kLayoutAreaRecordSize = 32;
inline constexpr std::size_t kLayoutLineRecordSize = 24;

// Border kinds of one cell edge, packed one a byte: top, right, bottom, left.
inline constexpr std::uint8_t kBorderNone = 0;
inline constexpr std::uint8_t kBorderThin = 1;
inline constexpr std::uint8_t kBorderDouble = 2;
inline constexpr std::uint8_t kBorderThick = 3;
inline constexpr std::uint8_t kBorderStyled = 4;

struct TableCellRecord {
  std::int16_t table = 0;   // 0: from 1 in the page
  std::int16_t row = 0;     // 2: from 1
  std::int16_t column = 0;  // 4: from 1
  std::int16_t width = 0;   // 6: merged width on a range's first cell, 0 on its others
  std::int16_t height = 0;  // 8
  std::int16_t attribute1 = 0;  // 10: 0, 1 or 2
  std::int16_t attribute2 = 0;  // 12
  std::int32_t borders = 0;     // 14: packed border kinds
  Rect tableRect;               // 18: the whole table
  std::int16_t reserved34 = 0;  // 34
  std::int16_t gridX = 0;       // 36
  std::int16_t gridY = 0;       // 38
  std::int16_t mergeGroup = 0;  // 40: above 0 in a merged range; -1 empty
  std::int16_t multiLine = 0;   // 42: more than one text line, or vertical
  std::int16_t gridWidth = 0;   // 44
  std::int16_t gridHeight = 0;  // 46
  std::int32_t background = 0x00FFFFFF;  // 48: 0x00BBGGRR
  std::int16_t vertical = 0;    // 52: the cell and its table vertical

  friend bool operator==(const TableCellRecord&, const TableCellRecord&) = default;
};

// Area kinds.
inline constexpr std::int16_t kAreaText = 100;
inline constexpr std::int16_t kAreaPicture = 101;
inline constexpr std::int16_t kAreaTable = 102;
inline constexpr std::int16_t kAreaCellText = 103;
inline constexpr std::int16_t kAreaSeparator = 105;

struct LayoutAreaRecord {
  std::int16_t serial = 0;      // 0: from 1
  std::int16_t kind = 0;        // 2
  std::int16_t direction = 0;   // 4: 0/2 horizontal, 1/3 vertical, 4 undecided
  std::int16_t charSize = 0;    // 6: mean character size
  Rect rect;                    // 8
  std::int32_t language = 0;    // 24
  std::int32_t bookAttribute = 0;  // 28: book-structure role (0 body, 8 title, 17 chapter title, ...)

  friend bool operator==(const LayoutAreaRecord&, const LayoutAreaRecord&) = default;
};

// Line kinds: 1 or 2 (plain or styled) plus 100 for flag 0x01; the marked
// separators -1 (horizontal) and -2 (vertical).
struct LayoutLineRecord {
  Rect rect;                // 0
  std::int32_t colour = 0;  // 16: 0x00BBGGRR, 0 unmeasured
  std::int32_t kind = 0;    // 20

  friend bool operator==(const LayoutLineRecord&, const LayoutLineRecord&) = default;
};

struct PageLayout {
  std::vector<TableCellRecord> cells;
  std::vector<LayoutAreaRecord> areas;
  std::vector<LayoutLineRecord> lines;
};

// The largest file the three u16 counts allow.
inline constexpr std::size_t kMaxPageLayoutFileSize =
    6 + 65535 * (kTableCellRecordSize + kLayoutAreaRecordSize + kLayoutLineRecordSize);

// How many of the three parts a file holds: an upgraded older file ends
// after its cells or after its areas.
enum class LayoutParts { kCells = 1, kCellsAndAreas = 2, kAll = 3 };

// The stored bytes of a layout's first `parts` parts (the records of the
// others are not written); empty when a part has more than 65535 records.
std::vector<std::uint8_t> writePageLayout(const PageLayout& layout, LayoutParts parts = LayoutParts::kAll);
// Reads a layout. False, `out` untouched, when a count promises more
// records than the bytes hold or bytes are left after the lines; a file that ends right after its cells or
// its areas has no areas or no lines.
bool readPageLayout(std::span<const std::uint8_t> bytes, PageLayout& out);

// Reads the file at `path` into `layout`: kLayoutOk, kLayoutNoFileName for
// an empty path, kLayoutCannotOpen, kLayoutReadError for a damaged file.
int readPageLayoutFile(const std::string& path, PageLayout& layout);
// Replaces the file at `path` by the first `parts` parts of `layout`:
// kLayoutOk, kLayoutCannotOpen or kLayoutWriteError.
int writePageLayoutFile(const std::string& path, const PageLayout& layout, LayoutParts parts = LayoutParts::kAll);

// The file's area records: their number, or an error code.
int ReadLayoutAreaRecords(std::vector<LayoutAreaRecord>& areas, const std::string& path);
// Replaces the file's area records by `areas`, which must be as many as
// the stored ones: kLayoutOk or an error code (kLayoutAreaCountDiffers).
int WriteLayoutAreaRecords(const std::string& path, std::span<const LayoutAreaRecord> areas);
// The file's line records of the kinds `selection` chooses: 1 kinds 0 to
// 100, 2 kinds above 100, -1 kinds 0 and below, any other value kinds 0
// and above. Their number (`lines` emptied when none), or an error code.
int ReadLayoutLineRecords(std::vector<LayoutLineRecord>& lines, const std::string& path, int selection);

// The border width limit of a page of `dpi`: pixels per millimetre, 15
// when that is 0.
int borderWidthLimit(int dpi);
// The packed border kinds of a table cell field: per edge 4 for style flag
// 0x10, 2 for a double line (0x08), 0 without a line (0x01 clear), else 1
// below the width limit and 3 from it on.
std::int32_t GetCellBorderCode(const Fld& cell, int widthLimit);
// Byte 0 to 3 of `value`; the byte number itself for any other number.
int GetByteOfInt(std::int32_t value, int byte);
// The border kind of one edge in an older border mask: `edgeMask` 0x11
// top, 0x22 right, 0x44 bottom, 0x88 left; 0 with neither bit, 1 with only
// the low-nibble bit, else 2.
int BorderMaskToKind(int mask, int edgeMask);

}  // namespace quvel::app
