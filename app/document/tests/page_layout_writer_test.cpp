// The page layout file written from layout fields: cell and area records,
// separator lines, and an appended page behind a stored one.

#include "app/document/page_layout_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "records/circular_list.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Field lists built from fields the fixture owns.
class FieldLists {
 public:
  // Makes a list head linked to itself. The head is a Fld like the entries but holds no data of
  // the page.
  Fld* list() {
    Fld& s = fields_.emplace_back();
    dorvane::listMakeEmpty(&s);
    return &s;
  }
  Fld& add(Fld* list, std::uint8_t kind, Rect r) {
    Fld& f = fields_.emplace_back();
    f.attr.kind = kind;
    f.x1 = r.x1;
    f.y1 = r.y1;
    f.x2 = r.x2;
    f.y2 = r.y2;
    // In a circular list, linking before the head appends at the end, so fields stay in the order
    // they were added.
    dorvane::listLinkBefore(list, &f);
    return f;
  }
  Fld& addCell(Fld& table, int row, int column, int x, int y) {
    // The cell list is made with the table's first cell, so a table without cells keeps a null
    // pointer.
    if (table.cells == nullptr) table.cells = list();
    // Rectangles include their last pixel: a 50 x 30 cell at 100, 200 reaches 149, 229, and the
    // second one ends at the table's right edge, 199.
    Fld& c = add(table.cells, kFldKindCellText, Rect{x, y, x + 49, y + 29});
    c.fieldNo = row;
    c.column = column;
    c.cellX = x;
    c.cellY = y;
    c.cellWidth = 50;
    c.cellHeight = 30;
    return c;
  }

 private:
  // A deque does not move its elements when it grows at the back, so links and returned references
  // stay valid.
  std::deque<Fld> fields_;  // stable addresses
};

// A page with a 1 x 2 table, a text field and a picture.
struct SamplePage {
  // `lists` must be declared before the pointers, as their initializers call it and members are
  // built in declaration order.
  FieldLists lists;
  Fld* fields = lists.list();
  Fld* hSeparators = lists.list();
  Fld* vSeparators = lists.list();
  LayoutLineRecord ruled{Rect{0, 5, 400, 6}, 0x112233, 101};

  SamplePage() {
    Fld& table = lists.add(fields, kFldKindTable, Rect{100, 200, 199, 229});
    Fld& first = lists.addCell(table, 1, 1, 100, 200);
    first.border[0] = 0x01 | 0x08;  // double top edge
    first.border[3] = 0x01;         // thick left edge at 400 dpi (limit 15)
    // One above the limit, so the edge counts as thick.
    first.borderThickness[3] = 16;
    first.charHeight = 24;
    // This cell has no character height, which tests that it is left out of the table's mean.
    lists.addCell(table, 1, 2, 150, 200).hAlign = 7;
    Fld& text = lists.add(fields, kFldKindText, Rect{0, 0, 90, 40});
    text.charWidth = 20;
    text.charHeight = 22;
    text.attr.language = 1;
    lists.add(fields, kFldKindPicture, Rect{300, 300, 399, 399});
    lists.add(hSeparators, kSeparatorClass4, Rect{0, 50, 400, 50});
    lists.add(hSeparators, kSeparatorDotted, Rect{0, 60, 400, 60});
    lists.add(vSeparators, kSeparatorClass4 | kSeparatorFromArrays, Rect{250, 0, 250, 400});
  }
  // The source points into this page, so the page must outlive it.
  PageLayoutSource source() const { return {fields, std::span(&ruled, 1), hSeparators, vSeparators}; }
};

TEST(PageLayoutWriter, RecordsOfCellsAreasAndLines) {
  const SamplePage page;
  PageLayout layout;
  // Language 0 lets the fields' own language through; 400 is the resolution that sets the border
  // limit.
  appendPageLayout(layout, page.source(), 0, 400);

  ASSERT_EQ(layout.cells.size(), 2u);
  const TableCellRecord& first = layout.cells[0];
  EXPECT_EQ(first.table, 1);
  EXPECT_EQ(first.tableRect, (Rect{100, 200, 199, 229}));
  EXPECT_EQ(GetByteOfInt(first.borders, 0), kBorderDouble);
  EXPECT_EQ(GetByteOfInt(first.borders, 3), kBorderThick);
  EXPECT_EQ(first.mergeGroup, -1) << "no merge group and no text line";
  // The horizontal alignment 7 of the second cell is stored as 2.
  EXPECT_EQ(layout.cells[1].attribute1, 2);
  EXPECT_EQ(layout.cells[1].column, 2);

  ASSERT_EQ(layout.areas.size(), 3u);
  EXPECT_EQ(layout.areas[0].kind, kAreaTable);
  // With the second cell's 0 counted, the mean would be 12.
  EXPECT_EQ(layout.areas[0].charSize, 24) << "the mean of the cells above 5";
  EXPECT_EQ(layout.areas[1].serial, 2);
  // The field is 20 wide and 22 high, and the larger value is stored.
  EXPECT_EQ(layout.areas[1].charSize, 22);
  EXPECT_EQ(layout.areas[1].language, 1) << "the field's own language";
  EXPECT_EQ(layout.areas[2].charSize, 0);

  // The source holds one ruled line and three separators, but just three records are expected. The
  // ruled line comes first with its own kind, and the separators have negative kinds.
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.lines[0], page.ruled);
  EXPECT_EQ(layout.lines[1].kind, -1);
  EXPECT_EQ(layout.lines[1].rect, (Rect{0, 50, 400, 50}));
  EXPECT_EQ(layout.lines[2].kind, -2);
}

TEST(PageLayoutWriter, AppendedPageContinuesNumbersBehindTheStoredRecords) {
  char pattern[] = "/tmp/layout-writer-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const std::string path = (folder / "TEXT.0001.flt").string();
  const SamplePage page;
  ASSERT_EQ(WritePageLayoutFile({path, 256, false, 300}, page.source()), kLayoutOk);
  // The same page again with the append flag set, so the record counts double while the numbers go
  // on.
  ASSERT_EQ(WritePageLayoutFile({path, 256, true, 300}, page.source()), kLayoutOk);
  PageLayout read;
  ASSERT_EQ(readPageLayoutFile(path, read), kLayoutOk);
  ASSERT_EQ(read.cells.size(), 4u);
  // The first page used table number 1, so the appended table gets 2.
  EXPECT_EQ(read.cells[2].table, 2);
  ASSERT_EQ(read.areas.size(), 6u);
  // The stored page has three areas, so the appended ones start at serial 4.
  EXPECT_EQ(read.areas[3].serial, 4);
  EXPECT_EQ(read.areas[4].language, 256) << "the caller's language";
  EXPECT_EQ(read.lines.size(), 6u);

  // A page without tables starts with a cell count of 0.
  FieldLists lists;
  Fld* fields = lists.list();
  lists.add(fields, kFldKindText, Rect{0, 0, 9, 9});
  PageLayoutSource textOnly;
  textOnly.fields = fields;
  // Without the append flag the file is replaced: the four cells stored before are gone.
  ASSERT_EQ(WritePageLayoutFile({path, 0, false, 300}, textOnly), kLayoutOk);
  ASSERT_EQ(readPageLayoutFile(path, read), kLayoutOk);
  EXPECT_TRUE(read.cells.empty());
  EXPECT_EQ(read.areas.size(), 1u);

  EXPECT_EQ(WritePageLayoutFile({"", 0, false, 300}, textOnly), kLayoutNoFileName);
  // A list head without entries is reported with the same code as an empty path.
  textOnly.fields = lists.list();
  EXPECT_EQ(WritePageLayoutFile({path, 0, false, 300}, textOnly), kLayoutNoFileName) << "no fields";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quvel::app
