#pragma once
// The data file of one template: the long ruled lines of the page it was
// registered from, its fields as fixed-size records, and the character
// kinds of its table cells.
//
//   0               i32 L  name length (no zero)
//   4               i32 H  horizontal rule records
//   8               i32 V  vertical rule records
//   12              i32 F  field records
//   16              48 bytes reserved, zero
//   64              L bytes of name (CP932)
//   64 + L          H, then V rule records of 18 bytes: i32 x1, x2, y1, y2,
//                   i16 the line's active value
//   64 + L + 18(H + V)  F field records of 1,738 bytes (below)
//   then            the cell character-kind section, to the end of the file
//                   (engine/core/cell_charkind_grid.h)
//
// Field record:
//   0      i32 x1, y1, x2, y2
//   16     50 box rectangles (i32 x1, y1, x2, y2) of a fixed-character area
//   816    i32 boxes used (0..50)
//   820    50 child rectangles
//   1620   i32 children used (0..50)
//   1624   i32 field number
//   1628   i32 column
//   1632   the 56-byte attribute block and the short behind it, as the
//          field file stores them (records/record_layouts.h)
//   1690   48 bytes reserved, zero
//
// All values little-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/templates/template_context.h"
#include "engine/templates/template_params.h"
#include "engine/templates/template_table.h"
#include "records/keisen.h"
#include "records/records.h"

namespace dorvane {

inline constexpr std::size_t kTemplateDataHeaderSize = 64;
inline constexpr std::size_t kTemplateRuleRecordSize = 18;
inline constexpr std::size_t kTemplateFldRecordSize = 1738;
inline constexpr int kTemplateRecordRects = 50;
inline constexpr std::size_t kTemplateRecordBoxesOffset = 16;
inline constexpr std::size_t kTemplateRecordBoxCountOffset = 816;
inline constexpr std::size_t kTemplateRecordChildrenOffset = 820;
inline constexpr std::size_t kTemplateRecordChildCountOffset = 1620;
inline constexpr std::size_t kTemplateRecordFieldNoOffset = 1624;
inline constexpr std::size_t kTemplateRecordColumnOffset = 1628;
inline constexpr std::size_t kTemplateRecordAttributesOffset = 1632;
// Data files are read whole, up to this size.
inline constexpr std::size_t kTemplateDataMaxSize = std::size_t{16} << 20;

using TemplateFldRecord = std::span<std::uint8_t, kTemplateFldRecordSize>;

// The record of a field: rectangle, boxes (only of a fixed-character
// area) and children, at most 50 of each, field number, column, the
// attribute block with bytes 0 and 1 set to 1 and byte 10 to 0, and the
// short behind it.
void fldToTemplateRecord(const Fld& field, TemplateFldRecord out);

// What a data file is written from (borrowed).
struct TemplateDataSource {
  std::string_view name;            // CP932
  const KeisenLists* lines = nullptr;  // the page's: only long lines are stored
  std::int32_t minH = 0, minV = 0;
  Fld* fields = nullptr;            // the template's fields, also the tables of the cell section
};

// Appends the data file's bytes to `out`. 1; -150 for a name that does not
// fit the file's name field; -122 when the cell section cannot be made.
int encodeTemplateData(const TemplateDataSource& source, std::vector<std::uint8_t>& out);

// A data file read back. Owns its lists.
struct TemplateData {
  std::string name;  // at most kTemplateTextSize - 1 bytes of the stored name
  KeisenLists lines{};
  Fld* fields = nullptr;

  TemplateData() = default;
  TemplateData(const TemplateData&) = delete;
  TemplateData& operator=(const TemplateData&) = delete;
  ~TemplateData() { clear(); }
  void clear();
};

// Reads a data file's bytes into `out` (emptied first); every field points
// at `kinds`. A stored ruled-line use byte (attribute bytes 54, 55 and the
// short's low byte) other than 0 or 1 takes the value of attribute byte
// 19, 20 or 21. 1; -123 when a count is negative or the bytes end before
// what the header counts; -111 out of memory; 0 when a ruled-line node
// cannot be had. Nothing is kept of a failed read.
int decodeTemplateData(std::span<const std::uint8_t> bytes, const CharKindData* kinds, TemplateData& out);

// The data-file path of `slot` from its table entry; none when the entry
// has no zero or is not a plain file name.
std::optional<std::string> makeTemplateDataPath(const char* folder, const TemplateTable& table, int slot);

// Loads template `slot` of the context's folder: its fields are appended to
// *fields, its lines replace *lines (freed first) and its name goes into
// nameBuffer (kTemplateTextSize bytes) when given. 1; -123 when the slot's
// entry cannot be used or the file cannot be read; -121 when it cannot be
// opened; -111; 0. Nothing changes on a failure.
int readTemplate(const TemplateContext& context, const TemplateTable& table, int slot, const CharKindData* kinds,
                 Fld** fields, KeisenLists* lines, char* nameBuffer);

// Rewrites the record of area `areaNumber` (from 1) of template `slot`
// after an edit of its conditions: its rectangle, boxes, children, field
// number, column and the attribute bytes the conditions show; the stored
// record's other bytes stay. The folder is checked first (an older one is
// converted, template_conversion.h). 1; -121 when the check fails or the
// table or the data file cannot be opened; -123 when either cannot be read
// or holds no such area; -122 when the file cannot be written.
int saveTemplateArea(TemplateContext& context, int slot, int areaNumber, const Fld& field);

}  // namespace dorvane
