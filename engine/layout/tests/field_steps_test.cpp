// Fields written from the block tree, table cells from the cell grid, the
// finishing steps of the page's fields and the clean-up of a region's fields
// and separators, at 400 dpi (u = 16 pixels per millimetre).
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/layout/measures/layout_state.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "engine/layout/segmentation/block_splits.h"
#include "engine/layout/rules/cell_grid.h"
#include "engine/layout/segmentation/field_cleanup.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/fields_from_blocks.h"
#include "engine/layout/rules/separator_measurement.h"
#include "engine/layout/tests/block_tree.h"
#include "engine/layout/tests/region_fixture.h"

namespace {

using segtest::BlockRegion;
using segtest::BlockTree;
using segtest::RegionFixture;

// A field list freed at the end of the test.
struct FldList {
  // Null until the first add. The tests pass its address to functions that may free the list and
  // set it back to null.
  Fld* list = nullptr;
  ~FldList() { freeFldList(&list); }
  Fld* add(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t kind) {
    Fld* f = createFld(&list);
    f->x1 = x1, f->y1 = y1, f->x2 = x2, f->y2 = y2;
    f->attr.kind = kind;
    return f;
  }
  // Copies the node pointers in list order for access by index. The copy does not follow later
  // changes, so tests take a new one after a step that deletes fields.
  std::vector<Fld*> fields() const {
    std::vector<Fld*> out;
    if (list != nullptr) {
      for (Fld* f : dorvane::listNodes(list)) out.push_back(f);
    }
    return out;
  }
};

// Gives the field one text line holding a single character box of the same rectangle, enough to
// stand for a word.
void addLine(Fld* f, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  TextLine* t = createTextLine(&f->lines);
  t->x1 = x1, t->y1 = y1, t->x2 = x2, t->y2 = y2;
  Recg* r = createRecg(&t->recg);
  r->x1 = x1, r->y1 = y1, r->x2 = x2, r->y2 = y2;
}

TEST(FieldsFromBlocks, OneTextFieldPerBlockWithLinesByTopAndBoxesByLeft) {
  BlockRegion region(1400, 900);
  BlockTree tree(region.state());
  Outline* b = tree.block();
  // Three characters, each 40 wide at a pitch of 48, so they start at x = 100, 148 and 196.
  tree.row(b, 100, 100, 3);
  Outline* second = tree.row(b, 100, 164, 3);
  // Characters out of order in the second line; marks go to the boxes.
  std::swap(second->children->next->x1, second->children->prev->x1);
  std::swap(second->children->next->x2, second->children->prev->x2);
  // The mark is set after the swap, on the node that now starts at x = 196. Sorting by left edge
  // must carry it to the last box.
  second->children->next->mark = 7;
  tree.fit();
  FldList out;
  ASSERT_EQ(makeFldsFromBlocks(region.state(), &out.list), 1);
  ASSERT_EQ(out.fields().size(), 1u);
  const Fld* f = out.fields()[0];
  EXPECT_EQ(f->attr.kind, kFldKindText);
  EXPECT_EQ(f->attr.code, kAreaCodeTextOnly);
  EXPECT_EQ(f->fieldNo, 1);
  EXPECT_EQ(f->charWidth, 40);
  EXPECT_EQ(f->refHeight, 40);
  ASSERT_EQ(numberOfTextLines(f->lines), 2);
  const TextLine* l2 = f->lines->next->next;
  EXPECT_EQ(l2->y1, 164);
  std::vector<std::int32_t> xs;
  for (const Recg* r : dorvane::listNodes(l2->recg)) xs.push_back(r->x1);
  EXPECT_EQ(xs, (std::vector<std::int32_t>{100, 148, 196}));
  EXPECT_EQ(l2->recg->prev->attribute, 7);  // the moved character, now last
}

TEST(FieldsFromBlocks, AnAreaWithNothingGivesOneTextFieldOverIt) {
  RegionFixture region(1400, 900);
  // No blocks are added, so the area rectangle is the only source for the field's position.
  region.state().areaRect = {50, 60, 700, 400};
  FldList out;
  ASSERT_EQ(makeFldsFromBlocks(region.state(), &out.list), 1);
  ASSERT_EQ(out.fields().size(), 1u);
  const Fld* f = out.fields()[0];
  EXPECT_EQ(f->attr.kind, kFldKindText);
  EXPECT_EQ(f->attr.code, kAreaCodeTextOnly);
  EXPECT_EQ((std::vector<std::int32_t>{f->x1, f->y1, f->x2, f->y2}), (std::vector<std::int32_t>{50, 60, 700, 400}));
}

TEST(FieldsFromBlocks, AutomaticTableAreaGivesOneTableWithCellTexts) {
  BlockRegion region(1400, 900);
  region.automatic();
  region.attrs().table = 1;
  BlockTree tree(region.state());
  tree.oneLineBlock(100, 100, 2);
  tree.oneLineBlock(400, 100, 2);
  tree.oneLineBlock(100, 300, 2);
  tree.fit();
  FldList out;
  ASSERT_EQ(makeFldsFromBlocks(region.state(), &out.list), 1);
  ASSERT_EQ(out.fields().size(), 1u);
  const Fld* table = out.fields()[0];
  EXPECT_EQ(table->attr.kind, kFldKindTable);
  EXPECT_EQ(table->fieldNo, 1);
  EXPECT_EQ(table->attr.table, 1);
  std::vector<std::int32_t> numbers;
  for (const Fld* c : dorvane::listNodes(table->cells)) {
    EXPECT_EQ(c->attr.kind, kFldKindCellText);
    numbers.push_back(c->fieldNo);
  }
  // The table takes number 1 and its cells carry on from there, one for each of the three blocks.
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{2, 3, 4}));
}

// A 2 x 3 grid of 200 x 100 cells from (100, 100).
void setGrid(LayoutState& state) {
  ASSERT_EQ(allocCellGrid(state, 2, 3), 1);
  // There is one more separator than there are rows or columns: three lines bound two rows and
  // four bound three columns.
  state.ySepCount = 3;
  state.xSepCount = 4;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Cells are stored row by row, so row 1, column 2 is at index 1 * 3 + 2 = 5. The edges are
      // inclusive: the first cell runs from 100 to 299 and from 100 to 199.
      CellGridCell& g = state.cellGrid[i * 3 + j];
      g = {100 + j * 200, 100 + i * 100, 299 + j * 200, 199 + i * 100, 0};
    }
  }
}

TEST(TableCells, CellsTakeTheirGridPlaceEmptyOnesAreInsetAndDuplicatesGo) {
  BlockRegion region(1400, 900);
  setGrid(region.state());
  FldList out;
  Fld* table = out.add(100, 100, 699, 299, kFldKindTable);
  // Words in five cells, given in reverse; a second word centred in the
  // first grid cell comes after the first one.
  const std::int32_t places[][2] = {{1, 2}, {1, 1}, {0, 2}, {0, 1}, {0, 0}};
  for (const auto& p : places) {
    Fld* c = createFld(&table->cells);
    c->attr.kind = kFldKindCellText;
    // A word of 40 by 40 in the middle of its cell. In the first cell it covers 180 to 219, with
    // 80 pixels free on each side, and 130 to 169, with 30 free above and below.
    addLine(c, 180 + p[1] * 200, 130 + p[0] * 100, 219 + p[1] * 200, 169 + p[0] * 100);
    resetFldRect(c);
  }
  Fld* duplicate = createFld(&table->cells);
  duplicate->attr.kind = kFldKindCellText;
  // This box has the same centre as the first cell's word but is only 20 wide, so its left edge of
  // 190 would show if it were the one kept.
  addLine(duplicate, 190, 140, 209, 159);
  resetFldRect(duplicate);

  ASSERT_EQ(makeTableCellFlds(out.list, region.state()), 1);
  std::vector<std::pair<int, int>> order;
  for (const Fld* c : dorvane::listNodes(table->cells)) order.push_back({c->fieldNo, c->column});
  // After this step the field number holds the cell's row and no longer a running number. Rows and
  // columns count from 1, and the missing cell (2, 1) has been filled in.
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
  Fld* first = table->cells->next;
  EXPECT_EQ(first->x1, 180);  // the first word found, not the duplicate
  const Fld* empty = table->cells->prev->prev->prev;  // row 2, column 1
  EXPECT_EQ(numberOfTextLines(empty->lines), 0);
  // The grid cell is 100 to 299 by 200 to 299. The empty field is drawn in by 30 percent of the
  // size on each side, 60 pixels across and 30 down: 100 + 60 = 160, 299 - 60 = 239, 200 + 30 =
  // 230 and 299 - 30 = 269.
  EXPECT_EQ((std::vector<std::int32_t>{empty->x1, empty->y1, empty->x2, empty->y2}),
            (std::vector<std::int32_t>{160, 230, 239, 269}));
  EXPECT_EQ(empty->attr.kind, kFldKindCellText);
  EXPECT_EQ(empty->cellWidth, 200);
  for (const Fld* c : dorvane::listNodes(table->cells)) EXPECT_EQ(c->laidOut, 0);

  // A word centred in its cell is centred; one at the left edge is not.
  for (Fld* c : dorvane::listNodes(table->cells)) c->charWidth = c->charHeight = 40;
  Fld* left = table->cells->next->next;  // row 1, column 2: move its word to the left
  // The cell runs from 300 to 499, so the moved word has 2 pixels free on its left and 158 on its
  // right.
  left->x1 = 302, left->x2 = 341;
  ASSERT_EQ(alignCellText(out.list, nullptr), 1);
  EXPECT_EQ(first->hAlign, 1);
  EXPECT_EQ(first->vAlign, 1);
  EXPECT_EQ(left->hAlign, 0);
  // The empty cell's rectangle sits in the middle of its grid cell, yet it is not reported as
  // centred. Without text lines it gets 0 across and 2 down.
  EXPECT_EQ(empty->hAlign, 0);
  EXPECT_EQ(empty->vAlign, 2);

  // The table grows over a cell's text lying outside it.
  first->x1 = 60;
  ASSERT_EQ(fitTablesToCells(out.list), 1);
  EXPECT_EQ(table->x1, 60);
}

TEST(FieldFinishing, NumberingAllFieldsOrOneKind) {
  EXPECT_EQ(setFieldNum(nullptr), nullptr);
  FldList out;
  out.add(0, 0, 9, 9, kFldKindText);
  out.add(0, 0, 9, 9, kFldKindTable);
  out.add(0, 0, 9, 9, kFldKindText);
  // Only the text fields are counted: they become 1 and 2, and the table between them keeps 0
  // without using up a number.
  setFieldNumOfKind(out.list, kFldKindText);
  const auto f = out.fields();
  EXPECT_EQ(f[0]->fieldNo, 1);
  EXPECT_EQ(f[1]->fieldNo, 0);
  EXPECT_EQ(f[2]->fieldNo, 2);
  EXPECT_EQ(setFieldNum(out.list), out.list);
  // Numbering all fields overwrites the earlier numbers, so the table becomes 2 and the last text
  // goes from 2 to 3 in the running order.
  EXPECT_EQ(f[1]->fieldNo, 2);
  EXPECT_EQ(f[2]->column, -1);
}

TEST(FieldFinishing, SeparatorsWithOneRectangleMergeTheirMarks) {
  FldList seps;
  seps.add(10, 10, 500, 12, kSeparatorClass2);
  seps.add(10, 10, 500, 12, kSeparatorClass8 | kSeparatorDrawnLine);
  seps.add(10, 40, 500, 42, kSeparatorClass8);
  ASSERT_EQ(mergeSameSeparatorFlds(&seps.list), 1);
  const auto f = seps.fields();
  ASSERT_EQ(f.size(), 2u);
  // The first separator stays and keeps its own class. From its twin it takes over the drawn-line
  // mark but not the other class. The third has a different rectangle and is left alone.
  EXPECT_EQ(f[0]->attr.kind, kSeparatorClass2 | kSeparatorDrawnLine);

  // A separator 25 pixels above a table is not marked, one 24 pixels above is.
  FldList tables;
  tables.add(100, 67, 400, 200, kFldKindTable);
  // The separator's bottom edge is 42, so a table top at 67 is 25 pixels away and one at 66 is 24,
  // which is 1.5 millimetres at this resolution.
  ASSERT_EQ(markSeparatorsNearTables(seps.list, tables.list), 1);
  EXPECT_EQ(f[1]->attr.kind, kSeparatorClass8);
  tables.list->next->y1 = 66;
  markSeparatorsNearTables(seps.list, tables.list);
  EXPECT_EQ(f[1]->attr.kind, kSeparatorClass8 | kSeparatorFromArrays);
}

TEST(FieldFinishing, SeparatorLinesMeasuredAsDoubleOrSingle) {
  RegionFixture region(1000, 400);
  // Two 2-pixel lines 3 pixels apart, and a single 3-pixel line.
  region.blob(100, 100, 899, 101).blob(100, 105, 899, 106);
  region.blob(100, 300, 899, 302);
  LayoutFlds flds{};
  FldList h;
  Fld* twoLines = h.add(100, 100, 899, 106, kSeparatorFromArrays);
  // The drawn-line mark is set beforehand to show that measuring a single line also clears it; the
  // double line above starts without the mark and gains it.
  Fld* single = h.add(100, 300, 899, 302, kSeparatorFromArrays | kSeparatorDrawnLine);
  // This one lies over the same ink as the single line. Its thickness of 9 must still become 0,
  // not 3, so a dotted separator does not take its thickness from the image.
  Fld* dotted = h.add(100, 300, 899, 302, kSeparatorDotted | kSeparatorDrawnLine);
  dotted->lineThickness = 9;
  // The layout fields only borrow the list. Its owner frees it at the end of the test, so freeing
  // the layout fields as well would free the nodes twice.
  flds.list[kLayoutHSeparators] = h.list;
  ASSERT_EQ(measureSeparatorLines(&flds, &region.image()), 1);
  EXPECT_NE(twoLines->attr.kind & kSeparatorDrawnLine, 0);
  EXPECT_NEAR(twoLines->lineThickness, 4, 1);
  EXPECT_EQ(single->attr.kind & kSeparatorDrawnLine, 0);
  EXPECT_EQ(single->lineThickness, 3);
  EXPECT_EQ(dotted->lineThickness, 0);
  EXPECT_EQ(dotted->attr.kind & kSeparatorDrawnLine, 0);

  // The vertical twin on a double vertical line.
  RegionFixture upright(400, 1000);
  upright.blob(100, 100, 101, 899).blob(105, 100, 106, 899);
  LayoutFlds vflds{};
  FldList v;
  Fld* vTwo = v.add(100, 100, 106, 899, kSeparatorFromArrays);
  vflds.list[kLayoutVSeparators] = v.list;
  ASSERT_EQ(measureSeparatorLines(&vflds, &upright.image()), 1);
  EXPECT_NE(vTwo->attr.kind & kSeparatorDrawnLine, 0);
  EXPECT_NEAR(vTwo->lineThickness, 4, 1);
}

TEST(FieldCleanup, LargeAndInnerPictures) {
  RegionFixture region(4000, 4000);
  const std::int32_t mm = 16;
  struct Case {
    std::int32_t w, h;
    bool stays;
  };
  // Sizes are in millimetres. At the same width of 160, a height of 140 is kept and 160 is too
  // large.
  for (const Case& c : {Case{160, 140, true}, Case{160, 160, false}}) {
    FldList f;
    // The edges are inclusive, hence the - 1: 160 millimetres are 2560 pixels, columns 0 to 2559.
    f.add(0, 0, c.w * mm - 1, c.h * mm - 1, kFldKindPicture);
    ASSERT_EQ(deleteLargeOrInnerPictureFlds(&f.list, region.state()), 1);
    EXPECT_EQ(f.list != nullptr, c.stays) << c.h;
  }
  // The second picture lies inside the first except on the right, where it sticks out by 2 or 4
  // millimetres. With 2, x2 = 2032 and it still counts as inner; with 4, x2 = 2064 and both
  // pictures stay.
  for (const auto& [out, stays] : {std::pair{2, false}, std::pair{4, true}}) {
    FldList f;
    f.add(1000, 1000, 2000, 2000, kFldKindPicture);
    f.add(1100, 1100, 2000 + out * mm, 1500, kFldKindPicture);
    ASSERT_EQ(deleteLargeOrInnerPictureFlds(&f.list, region.state()), 1);
    EXPECT_EQ(f.fields().size(), stays ? 2u : 1u) << out;
  }
}

TEST(FieldCleanup, PicturesMergedUnlessTextTouchesAndThinOnesGo) {
  FldList f;
  f.add(0, 0, 100, 100, kFldKindPicture);
  f.add(50, 50, 200, 200, kFldKindPicture);
  // The text shares just the corner pixel (200, 200) with the second picture, and that is enough
  // to stop the merge.
  f.add(200, 200, 300, 220, kFldKindText);
  ASSERT_EQ(mergeOverlappedPictureFlds(&f.list), 1);
  EXPECT_EQ(f.fields().size(), 3u);
  // The text is the last node. Moved by one pixel each way it no longer touches the pictures, and
  // they join into one that reaches from 0 to 200.
  f.list->prev->x1 = 201;
  f.list->prev->y1 = 201;
  ASSERT_EQ(mergeOverlappedPictureFlds(&f.list), 1);
  ASSERT_EQ(f.fields().size(), 2u);
  EXPECT_EQ(f.fields()[0]->x2, 200);

  FldList thin;
  thin.add(0, 0, 20, 420, kFldKindPicture);  // 21 x 421: more than 20 times
  thin.add(0, 0, 20, 419, kFldKindPicture);  // 21 x 420: not
  ASSERT_EQ(deleteThinPictureFlds(&thin.list), 1);
  ASSERT_EQ(thin.fields().size(), 1u);
  EXPECT_EQ(thin.fields()[0]->y2, 419);
}

TEST(FieldCleanup, InnerFieldsOfOneKindGoOthersStay) {
  FldList f;
  f.add(0, 0, 500, 500, kFldKindTable);
  f.add(10, 10, 100, 100, kFldKindText);
  f.add(20, 20, 90, 90, kFldKindText);
  f.add(10, 10, 100, 100, kFldKindText);
  // Among the text fields, the one at 20 lies inside the one at 10, and the last has the same
  // rectangle as the first, so only one of the three remains. It also lies inside the table but
  // survives, because only fields of the same kind are compared.
  ASSERT_EQ(deleteInnerFldsOfKind(&f.list, kFldKindText), 1);
  ASSERT_EQ(deleteInnerFldsOfKind(&f.list, kFldKindTable), 1);
  const auto left = f.fields();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->attr.kind, kFldKindTable);
  EXPECT_EQ(left[1], f.list->next->next);
  EXPECT_EQ(left[1]->x1, 10);
}

TEST(FieldCleanup, SeparatorsInPicturesFieldsTextLinesAndAtTheEdge) {
  RegionFixture region(1000, 800);
  FldList fields;
  fields.add(100, 100, 300, 300, kFldKindPicture);
  Fld* text = fields.add(400, 100, 900, 300, kFldKindText);
  addLine(text, 400, 100, 900, 140);
  fields.add(400, 500, 900, 700, kFldKindTable);

  FldList h;
  h.add(50, 200, 350, 202, kSeparatorClass2);  // crosses the picture
  h.add(50, 210, 350, 212, kSeparatorClass4);  // a caller separator stays
  h.add(400, 142, 900, 143, kSeparatorClass2);  // 2 pixels under a text line
  h.add(400, 600, 900, 601, kSeparatorClass2);  // over the table: marked
  // The band is three rows deep at both edges of the 800-row image. A top of 3 is within it and a
  // top of 4 is not; the bottom line at 796 has rows 797 to 799 below it.
  h.add(0, 3, 900, 4, kSeparatorClass2);        // top band
  h.add(0, 4, 900, 5, kSeparatorClass2);
  h.add(0, 796, 900, 796, kSeparatorClass2);    // bottom band
  ASSERT_EQ(deleteSeparatorInPicture(&h.list, fields.list), 1);
  ASSERT_EQ(deleteSeparatorOnTextLine(&h.list, fields.list), 1);
  LayoutFlds flds{};
  // The list head is shared with h. Some separators survive the edge step, so the head is not
  // freed and h can still be read and released afterwards.
  flds.list[kLayoutHSeparators] = h.list;
  ASSERT_EQ(deleteSeparatorAtImageEdge(&flds, region.state()), 1);
  std::vector<std::int32_t> ys;
  for (const Fld* s : h.fields()) ys.push_back(s->y1);
  // Left over are the caller separator across the picture, the one over the table and the one
  // starting just below the top band, still in list order.
  EXPECT_EQ(ys, (std::vector<std::int32_t>{210, 600, 4}));
  EXPECT_NE(h.fields()[1]->attr.kind & kSeparatorFromArrays, 0);

  // A separator inside a field goes; the list emptied is freed.
  FldList v;
  v.add(150, 150, 152, 250, kSeparatorClass2);
  ASSERT_EQ(deleteSeparatorInFld(&v.list, fields.list), 1);
  EXPECT_EQ(v.list, nullptr);
}

}  // namespace


namespace {

// A 2 x 3 ruled grid: rows at y = 100, 200, 300 and columns at x = 100,
// 300, 500, 700, as the separators of an automatic table area.
void ruledGrid(RegionFixture& region) {
  // The separators are appended through the counters, and the grid is then derived from them. They
  // must be in place before makeCellGrid runs.
  LayoutState& s = region.state();
  for (const std::int32_t y : {100, 200, 300}) s.ySeps[s.ySepCount++] = {100, y, 700, y, kSeparatorRuledLine, 1};
  for (const std::int32_t x : {100, 300, 500, 700}) s.xSeps[s.xSepCount++] = {x, 100, x, 300, kSeparatorRuledLine, 1};
  ASSERT_EQ(makeCellGrid(s), 1);
}

TEST(TableCells, AnAutomaticTableAreaOfFiveWordsInASixCellGrid) {
  BlockRegion region(1000, 600);
  region.automatic();
  region.attrs().table = 1;
  // The area's corners coincide with the outer rules of the grid.
  region.state().areaRect = {100, 100, 700, 300};
  ruledGrid(region);
  BlockTree tree(region.state());
  // Words of two characters (88 wide) centred in five cells; row 2,
  // column 2 stays empty.
  const int places[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}};
  // Two characters are 48 + 40 = 88 wide, so centring in a column 200 wide leaves (200 - 88) / 2 =
  // 56 on each side, and the first word starts at 100 + 56 = 156.
  for (const auto& p : places) tree.oneLineBlock(156 + p[1] * 200, 130 + p[0] * 100, 2);
  tree.fit();
  FldList out;
  ASSERT_EQ(makeFldsFromBlocks(region.state(), &out.list), 1);
  // The fields have to be made first: this step works on the table's cells and changes their
  // running numbers into row and column.
  ASSERT_EQ(makeTableCellFlds(out.list, region.state()), 1);
  ASSERT_EQ(out.fields().size(), 1u);
  Fld* table = out.fields()[0];
  EXPECT_EQ(table->fieldNo, 1);
  std::vector<std::pair<int, int>> order;
  for (const Fld* c : dorvane::listNodes(table->cells)) order.push_back({c->fieldNo, c->column});
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
  // The list ends with row 2, column 3, so the second node from the end is row 2, column 2, the
  // cell that got no word.
  const Fld* empty = table->cells->prev->prev;
  EXPECT_EQ(numberOfTextLines(empty->lines), 0);
  // The cell between the rules is 300 to 500 by 200 to 300. Drawn in by 30 percent on each side,
  // it gives 360 to 440 and 230 to 270.
  EXPECT_EQ(segtest::Box({empty->x1, empty->y1, empty->x2, empty->y2}), segtest::Box({360, 230, 440, 270}));
  ASSERT_EQ(alignCellText(out.list, nullptr), 1);
  EXPECT_EQ(table->cells->next->hAlign, 1);
}

TEST(BlockSplits, ABlockOverACellBorderIsCutAtTheWhiteColumnThere) {
  BlockRegion region(1000, 600);
  region.automatic();
  ruledGrid(region);
  BlockTree tree(region.state());
  // One line running from the first cell into the second across x = 300,
  // with a white column of 60 at the border.
  Outline* b = tree.block();
  Outline* line = tree.row(b, 150, 130, 3);  // to 285
  // The second group starts at 346, so columns 286 to 345 are white and the border at 300 falls
  // among them.
  for (int i = 0; i < 3; ++i) segtest::addNode(&line->children, {346 + i * 48, 130, 385 + i * 48, 169});
  tree.fit();
  ASSERT_EQ(splitBlocksAtCells(region.state(), kHorizontalLine), 1);
  ASSERT_EQ(numberOfOutline(region.state().outlines), 2);
  // Each half is fitted to its own characters, so the edges are 285 and 346 and not the border at
  // 300.
  EXPECT_EQ(segtest::boxOf(region.state().outlines->next), (segtest::Box{150, 130, 285, 169}));
  EXPECT_EQ(segtest::boxOf(region.state().outlines->prev), (segtest::Box{346, 130, 481, 169}));
}

}  // namespace
