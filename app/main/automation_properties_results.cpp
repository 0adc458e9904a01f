// The text-line and table properties of the automation object
// (automation.h): the lines SetupTextLineInfo loaded and the tables
// SetupCellinfo loaded; before either, the values of an empty page.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/core/cell_search.h"
#include "app/core/cell_text.h"
#include "app/document/table_cells.h"
#include "app/main/automation.h"
#include "app/main/automation_table_extent.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "records/text_cells.h"

namespace quvel::app {
namespace {

using P = AutomationProperty;

// Bytes per character of a line's text block, and its end.
constexpr std::size_t kLineBytesPerChar = 4;
constexpr std::size_t kLineEndBytes = 2;

// The first cell of line `line` (1-based): the low 16 bits of its entry.
int lineStart(GHandle table, int line) {
  // The lock guard covers the whole function, so the entry is read while the block is still held.
  const GLockGuard lock(table);
  const auto* entries = lock.as<const std::uint8_t>();
  const std::size_t offset = static_cast<std::size_t>(line - 1) * 4;
  if (entries == nullptr || offset + 4 > ghSize(table)) return -1;
  // The low half is read as signed: 0x0002000A gives cell 10, and a low half of 0xFFFF gives -1,
  // which callers treat like a missing entry.
  return static_cast<std::int16_t>(readLe32(entries + offset) & 0xFFFFu);
}

// CellBorder takes width and height out before asking, so of the cell properties only CellBottom
// is meant to reach the default.
CellSide sideOf(AutomationProperty property) {
  switch (property) {
    case P::CellLeft: return CellSide::kLeft;
    case P::CellRight: return CellSide::kRight;
    case P::CellTop: return CellSide::kTop;
    default: return CellSide::kBottom;
  }
}

}  // namespace

// ---- Text lines

short CApplication::ReadTextLine(AutomationProperty property) {
  // Answered before the checks below, so the current line can be read even when no text has been
  // loaded.
  if (property == P::CurTextLine) return curTextLine_;
  // CurTextSize.
  if (lineTable_ == nullptr || rects_ == nullptr || cells_ == nullptr || curTextLine_ < 1 ||
      curTextLine_ > lineCount_) {
    return -1;
  }
  const int start = lineStart(lineTable_.get(), curTextLine_);
  // -2 tells an unusable table entry apart from the -1 for no text or a line out of range.
  if (start < 0) return -2;
  return static_cast<short>(AverageLineCharHeight(cells_.get(), cellCount_ - 1, start, rects_.get()));
}

QString CApplication::CurrentLineText() {
  // The same conditions as for CurTextSize, except that the character rectangles are not needed
  // for the text.
  if (lineTable_ == nullptr || cells_ == nullptr || curTextLine_ < 1 || curTextLine_ > lineCount_) return {};
  const int start = lineStart(lineTable_.get(), curTextLine_);
  if (start < 0) return {};
  const int last = cellCount_ - 1;
  // The count comes first because it sizes the buffer; 0 or a negative count ends with an empty
  // text.
  const int count = CountLineChars(cells_.get(), last, start);
  if (count <= 0) return {};
  // Three characters take 3 * 4 + 2 = 14 bytes. The block is filled with zeros, so the text is
  // terminated wherever the copy stops.
  std::vector<char> text(static_cast<std::size_t>(count) * kLineBytesPerChar + kLineEndBytes, '\0');
  // Mind the argument order: start then last here, but last then start in CountLineChars and
  // AverageLineCharHeight. All are integers, so a swap would compile.
  if (CopyLineText(cells_.get(), start, last, std::span<char>(text)) < 0) return {};
  // Building the string from the pointer cuts it at the first zero byte and drops the unused rest.
  // Replace keeps the line when a character has no conversion.
  const std::optional<std::string> utf8 = cp932ToUtf8(std::string(text.data()), Unconvertible::Replace);
  return utf8 ? QString::fromStdString(*utf8) : QString();
}

// ---- Tables

short CApplication::ReadTable(AutomationProperty property) {
  switch (property) {
    case P::TableNum: return tableNum_;
    case P::CurTable: return curTable_;
    // The row and column counts are stored values, worked out when CurTable is written, not on
    // each read.
    case P::RowNum: return rowNum_;
    case P::ColNum: return colNum_;
    case P::CurRow: return curRow_;
    case P::CurColm: return curColm_;
    default: return CellBorder(property);
  }
}

short CApplication::CellBorder(AutomationProperty property) {
  // 0 without a grid and for a cell the grid does not hold.
  if (tableGrid_ == nullptr || tableGrid_->FindCellIndex(curTable_, curRow_, curColm_) < 0) return 0;
  std::int32_t borders = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  if (tableGrid_->GetCellBorders(curTable_, curRow_, curColm_, borders, width, height, nullptr) != kLayoutOk) return 0;
  // The sizes come from the same call as the borders and must be returned before sideOf, which
  // would take them for the bottom side.
  if (property == P::CellWidth) return width;
  if (property == P::CellHeight) return height;
  return static_cast<short>(cellBorderKind(borders, sideOf(property)));
}

void CApplication::WriteTable(AutomationProperty property, short value) {
  switch (property) {
    case P::CurTable: {
      // Only once SetupCellinfo loaded a grid.
      if (tableGrid_ == nullptr) return;
      // The number is stored without checking that such a table exists. The counts below start at
      // 0 and stay there when the cells are absent or cannot be locked.
      curTable_ = value;
      int rows = 0;
      int columns = 0;
      if (cells_ != nullptr) {
        const GLockGuard lock(cells_.get());
        const auto* cells = lock.as<const TextCell>();
        if (cells != nullptr) {
          // The stored count is limited to what the block really holds: 500 cells claimed in a
          // block with room for 480 gives 480, and a negative count gives 0. Without this the span
          // could reach past the block.
          const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max<short>(cellCount_, 0)),
                                                          ghSize(cells_.get()) / kTextCellSize);
          cellTableExtent(std::span<const TextCell>(cells, count), value, rows, columns);
        }
      }
      rowNum_ = static_cast<short>(rows);
      colNum_ = static_cast<short>(columns);
      return;
    }
    // Row and column are stored unchecked, and a change of CurTable does not reset them.
    // CellBorder looks the cell up on each read and answers 0 when the grid has none there.
    case P::CurRow: curRow_ = value; return;
    case P::CurColm: curColm_ = value; return;
    default: return;
  }
}

}  // namespace quvel::app
