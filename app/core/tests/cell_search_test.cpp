// Searches and counts over a page's cells.

#include "app/core/cell_search.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/tests/cell_fixtures.h"
#include "engine/records/recg_param.h"

namespace quvel::app {
namespace {

using namespace quvel::app::test;

UniqueGHandle blockOf(const void* data, std::size_t bytes) {
  UniqueGHandle block(ghAlloc(bytes));
  GLockGuard lock(block.get());
  std::memcpy(lock.data(), data, bytes);
  return block;
}
UniqueGHandle cellBlock(const Cells& cells) { return blockOf(cells.data(), cells.size() * sizeof(TextCell)); }

TextPageHeader pageOf(Cells& cells) {
  TextPageHeader page;
  page.cellCount = static_cast<std::int16_t>(cells.size());
  page.cells = cells.data();
  return page;
}

// Three text fields, then a table of two rows and two columns as field 4:
// per cell its characters, a separator (tab, line feed, tab, line feed), a
// run marker and a field-end marker with row and column.
Cells tablePage() {
  Cells cells;
  for (std::int16_t field = 1; field <= 3; ++field) {
    cells += textCells("前");
    cells += lineFeedCell();
    cells += runMarker(field);
    cells += fieldEnd(field);
  }
  const char* texts[] = {"甲", "乙", "丙", "丁"};
  for (int i = 0; i < 4; ++i) {
    cells += textCells(texts[i]);
    cells += i % 2 == 0 ? tabCell() : lineFeedCell();
    cells += runMarker(4);
    cells += cellEnd(4, 1 + i / 2, 1 + i % 2);
  }
  cells += fieldEnd(5);
  cells += endCell();
  return cells;
}

TEST(CellSearch, TableFieldRange) {
  const Cells cells = tablePage();
  int first = -2;
  int last = -2;
  FindFieldCellRange(4, cells, first, last);
  EXPECT_EQ(first, 12);  // 甲, after field 3's marker
  EXPECT_EQ(last, 27);   // the fourth cell's marker
  EXPECT_EQ(utf8(std::string(reinterpret_cast<const char*>(cells[12].bytes), 2)), "甲");
  int markers = 0;
  for (int i = first; i <= last; ++i) {
    if (textCellKind(cells[static_cast<std::size_t>(i)]) != TextCellKind::FieldEnd) continue;
    EXPECT_EQ(cellFieldNumber(cells[static_cast<std::size_t>(i)]), 4);
    EXPECT_EQ(fieldEndRow(cells[static_cast<std::size_t>(i)]), 1 + markers / 2);
    EXPECT_EQ(fieldEndColumn(cells[static_cast<std::size_t>(i)]), 1 + markers % 2);
    ++markers;
  }
  EXPECT_EQ(markers, 4);
  // The separators are tab, line feed, tab, line feed.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(textCellKind(cells[static_cast<std::size_t>(13 + 4 * i)]),
              i % 2 == 0 ? TextCellKind::Tab : TextCellKind::LineFeed);
}

TEST(CellSearch, FieldRangeOfPlainFirstAndAbsentFields) {
  const Cells cells = tablePage();
  int first = -2;
  int last = -2;
  FindFieldCellRange(1, cells, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  FindFieldCellRange(2, cells, first, last);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 7);

  // Absent: last -1, first after the last marker met, never the count.
  FindFieldCellRange(9, cells, first, last);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(first, 29);  // after field 5's marker; the end cell is the last
  const Cells noMarkers = textCells("日本");
  FindFieldCellRange(1, noMarkers, first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
  Cells endsInMarker = textCells("日");
  endsInMarker += fieldEnd(1);
  FindFieldCellRange(2, endsInMarker, first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
}

TEST(CellSearch, PageMarkersAndRubyGroups) {
  Cells cells = tablePage();
  const TextPageHeader page = pageOf(cells);
  EXPECT_EQ(FindFieldEndCell(page, 0), 3);
  EXPECT_EQ(FindFieldEndCell(page, 4), 7);
  EXPECT_EQ(FindRunMarkerCell(page, 3), 6);
  EXPECT_EQ(FindFieldEndCell(page, 29), -1);
  EXPECT_EQ(FindFieldEndCell(page, 30), -1);
  EXPECT_EQ(FindFieldEndCell(page, -1), -1);
  EXPECT_EQ(CountRunMarkerCells(page), 7);
  EXPECT_EQ(GetMaxRubyGroup(page), -1);
  EXPECT_EQ(FindFieldEndCell(TextPageHeader{}, 0), -1);

  // A ruby line (links 3 and 0xFFFF read unsigned), its base line (link 9,
  // not ruby), and an emphasis-mark line (link 5).
  Cells ruby = textCells("ほん");
  writeLe16(ruby[0].bytes + kCellFieldOffset, 3);
  writeLe16(ruby[1].bytes + kCellFieldOffset, 0xFFFF);
  ruby += lineFeedCell();
  ruby += rubyRunMarker(1);
  Cells base = textCells("本");
  writeLe16(base[0].bytes + kCellFieldOffset, 9);
  ruby += base;
  ruby += lineFeedCell();
  ruby += runMarker(1);
  Cells marks = textCells("・");
  writeLe16(marks[0].bytes + kCellFieldOffset, 5);
  ruby += marks;
  ruby += runMarker(1, 0, 0, 0x00FF0004);
  ruby += fieldEnd(1);
  ruby += endCell();
  EXPECT_EQ(GetMaxRubyGroup(pageOf(ruby)), 0xFFFF);
  writeLe16(ruby[1].bytes + kCellFieldOffset, 2);
  EXPECT_EQ(GetMaxRubyGroup(pageOf(ruby)), 5);
  EXPECT_EQ(MaxCellWord6(ruby), 9);
  EXPECT_EQ(MaxCellWord6({}), -1);
}

TEST(CellSearch, FontClassesOfFields) {
  Cells cells = tablePage();
  writeLe16(cells[3].bytes + kCellFontOffset, 2);    // field 1
  writeLe16(cells[23].bytes + kCellFontOffset, 6);   // field 4, row 2, column 1
  const UniqueGHandle block = cellBlock(cells);
  const int count = static_cast<int>(cells.size());
  EXPECT_EQ(FindFieldFontType(block.get(), count, 1, 0, 0), 2);
  EXPECT_EQ(FindFieldFontType(block.get(), count, 4, 2, 1), 6);
  EXPECT_EQ(FindFieldFontType(block.get(), count, 4, 1, 1), 0);
  EXPECT_EQ(FindFieldFontType(block.get(), count, 4, 3, 1), -1);
  EXPECT_EQ(FindFieldFontType(block.get(), count, 8, 0, 0), -1);
  EXPECT_EQ(FindFieldFontType(block.get(), 20, 4, 2, 1), -1);  // beyond the count
  EXPECT_EQ(FindFieldFontType(nullptr, count, 1, 0, 0), -1);
}

TEST(CellSearch, LinesOfABlock) {
  // あい / う (two rectangles 10 and 13 high, a Western 20 high) / え
  Cells cells = textCells("あい", 1, true);
  cells += lineFeedCell();
  cells += runMarker(1, 1, 2);
  cells += textCells("う", 3);
  cells += charCell('x', -4);
  cells += runMarker(1, 3, 4);
  cells += lineFeedCell();
  cells += textCells("え", 5);
  cells += fieldEnd(1);
  cells += endCell();
  const UniqueGHandle block = cellBlock(cells);
  const int last = static_cast<int>(cells.size()) - 1;

  EXPECT_EQ(CountCellLines(block.get(), last), 3);
  EXPECT_EQ(CountCellLines(block.get(), 2), 2);
  EXPECT_EQ(CountCellLines(block.get(), -1), 1);
  EXPECT_EQ(CountCellLines(block.get(), 500), 3);
  EXPECT_EQ(CountLineChars(block.get(), last, 0), 2);
  EXPECT_EQ(CountLineChars(block.get(), last, 3), 2);  // the run marker is not counted
  EXPECT_EQ(CountLineChars(block.get(), last - 1, 8), 1);  // え; the field end is not counted
  EXPECT_EQ(CountLineChars(block.get(), last, 8), 2);      // the end cell is
  EXPECT_EQ(CountLineChars(block.get(), 4, 3), 1);
  EXPECT_EQ(CountLineChars(block.get(), last, 40), 0);

  std::uint16_t starts[4] = {};
  EXPECT_EQ(GetLineStarts(block.get(), last, starts), 3);
  EXPECT_EQ(starts[1], 3);
  EXPECT_EQ(starts[2], 8);
  EXPECT_EQ(GetLineStarts(block.get(), last, std::span<std::uint16_t>(starts, 2)), 2);

  const CellRect rects[] = {{1, 1, 1, 1}, {0, 0, 9, 10}, {0, 0, 9, 13}, {0, 0, 9, 20}, {0, 5, 9, 25}};
  const UniqueGHandle rectBlock = blockOf(rects, sizeof rects);
  EXPECT_EQ(AverageLineCharHeight(block.get(), last, 0, rectBlock.get()), 11);  // (10 + 13) / 2
  EXPECT_EQ(AverageLineCharHeight(block.get(), last, 3, rectBlock.get()), 20);  // (20 + 20) / 2
  EXPECT_EQ(AverageLineCharHeight(block.get(), last, 8, rectBlock.get()), 0);   // index 5: no such rectangle

  for (const int result : {CountCellLines(nullptr, 3), CountLineChars(nullptr, 3, 0), GetLineStarts(nullptr, 3, starts),
                           AverageLineCharHeight(nullptr, 3, 0, rectBlock.get()),
                           AverageLineCharHeight(block.get(), 3, 0, nullptr)})
    EXPECT_EQ(result, -1);
}

TEST(CellSearch, ArrowsOfVerticalFieldsTurn) {
  // ↑↓←→ in a horizontal field, a vertical one (0x80) and one of another
  // direction (0xFF, vertical by its bit 7).
  const Cells arrows = textCells("↑↓←→");
  Cells cells = arrows;
  cells += fieldEnd(1, 0);
  cells += arrows;
  cells += fieldEnd(2, 0x80);
  cells += arrows;
  cells += lineFeedCell();
  cells += fieldEnd(3, 0xFF);
  cells += arrows;
  cells += endCell();
  const std::string turned = utf8ToCp932("→←↑↓").value();
  const std::string same = utf8ToCp932("↑↓←→").value();

  Cells target(cells.size());
  SwapVerticalArrows(cells, target);
  auto textOf = [&](const Cells& c, std::size_t from, std::size_t n) {
    std::string s;
    for (std::size_t i = from; i < from + n; ++i) s.append(reinterpret_cast<const char*>(c[i].bytes), 2);
    return s;
  };
  EXPECT_EQ(textOf(target, 0, 4), same);
  EXPECT_EQ(textOf(target, 5, 4), turned);
  EXPECT_EQ(textOf(target, 10, 4), turned);
  EXPECT_EQ(textOf(target, 16, 4), same);  // after the last field end

  SwapVerticalArrows(cells, cells);  // in place
  EXPECT_EQ(textOf(cells, 5, 4), turned);
  Cells shortTarget(3);
  SwapVerticalArrows(cells, shortTarget);  // copies what fits
  EXPECT_EQ(textOf(shortTarget, 0, 3), same.substr(0, 6));
}

}  // namespace
}  // namespace quvel::app
