// Field edits and queries of the current layout.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/frame/dorvane.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/frame/page_state.h"
#include "engine/frame/tests/layout_test_util.h"
#include "records/text_line_list.h"
#include "platform/base/byte_order.h"
#include "platform/base/dib.h"

namespace {

using dorvane::test::addArea;
using dorvane::test::AreaList;
using dorvane::test::LayoutTest;
using dorvane::test::listX1;

Fld*& results() { return pageState().curLayout.list[kLayoutFields]; }

// Result fields whose x1 are 1, 2, 3 ... n.
void makeResults(int n) {
  for (int i = 1; i <= n; ++i) addArea(&results(), i, 0, i + 10, 10)->attr.kind = kFldKindText;
}

std::vector<std::uint8_t> bytesOf(quvel::GHandle block) {
  quvel::GLockGuard lock(block);
  const auto* p = lock.as<std::uint8_t>();
  return {p, p + quvel::ghSize(block)};
}

std::vector<std::int32_t> int32s(quvel::GHandle block) {
  const std::vector<std::uint8_t> bytes = bytesOf(block);
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) out.push_back(std::int32_t(quvel::readLe32(&bytes[i])));
  return out;
}

using FieldEdits = LayoutTest;

TEST_F(FieldEdits, ExchangeMovesTheSourceToTheTargetsNumber) {
  makeResults(6);
  EXPECT_EQ(ExchangeFld(2, 5), 1);
  EXPECT_EQ(listX1(results()), (std::vector<std::int32_t>{1, 5, 2, 3, 4, 6}));
  EXPECT_EQ(ExchangeFld(5, 1), 1);  // a smaller source goes after the target
  EXPECT_EQ(listX1(results()), (std::vector<std::int32_t>{5, 2, 3, 4, 1, 6}));
  for (const auto& [target, source] : {std::pair{3, 3}, std::pair{0, 2}, std::pair{2, 7}}) {
    EXPECT_EQ(ExchangeFld(target, source), 0) << target << " " << source;
  }
  EXPECT_EQ(listX1(results()), (std::vector<std::int32_t>{5, 2, 3, 4, 1, 6}));
}

TEST_F(FieldEdits, DeleteRemovesTheNumberedFieldAndTheLastOneOnlyWhenNamed) {
  EXPECT_EQ(DeleteFld(1, 0), 0);  // no layout
  makeResults(3);
  EXPECT_EQ(DeleteFld(2, 0), 1);
  EXPECT_EQ(listX1(results()), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(DeleteFld(9, 0), 1);
  EXPECT_EQ(DeleteFld(1, 0), 1);
  ASSERT_EQ(listX1(results()), (std::vector<std::int32_t>{3}));

  // The one field left: a wrong number leaves the layout as it is.
  addArea(&pageState().curLayout.list[kLayoutHSeparators], 0, 50, 100, 50);
  int window = 0;
  pageState().callerWnd = &window;
  EXPECT_EQ(DeleteFld(2, 0), 1);
  EXPECT_NE(results(), nullptr);
  EXPECT_TRUE(ui_.invalidations().empty());
  // Its own number clears the layout, separators too, and repaints.
  EXPECT_EQ(DeleteFld(1, 0), 1);
  EXPECT_EQ(results(), nullptr);
  EXPECT_EQ(pageState().curLayout.list[kLayoutHSeparators], nullptr);
  ASSERT_EQ(ui_.invalidations().size(), 1u);
  EXPECT_EQ(ui_.invalidations()[0].window, &window);
  EXPECT_TRUE(ui_.invalidations()[0].erase);
}

TEST_F(FieldEdits, ChangeFldFormCopiesOneAttributeAndNeverTouchesTables) {
  makeResults(1);
  Fld* table = addArea(&results(), 0, 0, 10, 10);
  table->attr.kind = kFldKindTable;
  AreaAttributes from{};
  from.language = 1;
  from.outputSpaces = 1;
  from.recogLevel = 2;
  from.charKindMask = 0x55;
  from.mixedEuropean = 1;
  from.mixedRatio = 3;
  const AreaAttributes before = results()->next->attr;
  EXPECT_EQ(ChangeFldForm(&from, 1, 3), 1);
  EXPECT_EQ(results()->next->attr, before);
  EXPECT_EQ(ChangeFldForm(&from, 1, 1), 1);
  AreaAttributes expected = before;
  expected.language = 1;
  EXPECT_EQ(results()->next->attr, expected);
  // Table: 0 without cells, 1 with them, and unchanged either way.
  EXPECT_EQ(ChangeFldForm(&from, 2, 1), 0);
  addArea(&table->cells, 0, 0, 5, 5)->attr.kind = kFldKindCellText;
  EXPECT_EQ(ChangeFldForm(&from, 2, 1), 1);
  EXPECT_EQ(table->attr.language, 0);
  EXPECT_EQ(ChangeFldForm(&from, 3, 1), 0);
}

TEST_F(FieldEdits, ClearingTheLayoutFreesTheCallersListAndSnapshotsTheEmptyPage) {
  makeResults(2);
  Fld* callers = nullptr;
  ASSERT_NE(create_userfld(&callers), nullptr);
  EXPECT_EQ(free_Sfld_all(&callers, 1), 0);
  EXPECT_EQ(callers, nullptr);
  EXPECT_EQ(results(), nullptr);
  EXPECT_EQ(pageState().historyCount, 1);
  EXPECT_EQ(free_userfld(nullptr), nullptr);
}

TEST_F(FieldEdits, SeparatorInfoRecordsTypesAndLeavesOutCallerSeparators) {
  quvel::GHandle block = reinterpret_cast<quvel::GHandle>(1);
  EXPECT_EQ(GetLayoutedSeparetorInfo(&block, nullptr), 0);
  EXPECT_EQ(block, nullptr);

  LayoutFlds& layout = pageState().curLayout;
  addArea(&layout.list[kLayoutHSeparators], 10, 20, 110, 20)->attr.kind = 0;
  addArea(&layout.list[kLayoutHSeparators], 10, 30, 110, 30)->attr.kind = kSeparatorClass4;  // the caller's
  addArea(&layout.list[kLayoutVSeparators], 50, 0, 50, 70)->attr.kind = kSeparatorDotted | kSeparatorFromArrays;
  ASSERT_EQ(GetLayoutedSeparetorInfo(&block, nullptr), 2);
  // The block is sized for every separator; unreported room stays zero.
  EXPECT_EQ(int32s(block), (std::vector<std::int32_t>{10, 20, 110, 20, 0, 1, 50, 0, 50, 70, 0, 102,  //
                                                       0, 0, 0, 0, 0, 0}));
  quvel::ghFree(block);

  // Only a caller's separator: nothing handed out.
  freeLayoutFlds(&layout);
  addArea(&layout.list[kLayoutVSeparators], 50, 0, 50, 70)->attr.kind = kSeparatorClass4;
  EXPECT_EQ(GetLayoutedSeparetorInfo(&block, nullptr), 0);
  EXPECT_EQ(block, nullptr);
}

// A 24-bit packed bitmap, white with a red row at y.
quvel::GHandle redRowDib(int w, int h, int y) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * h, 0xFF);
  for (int x = 0; x < w; ++x) {
    std::uint8_t* p = &rows[static_cast<std::size_t>(h - 1 - y) * stride + x * 3];
    p[0] = 0, p[1] = 0, p[2] = 0xFF;  // blue, green, red
  }
  quvel::BitmapInfoHeader header;
  header.width = w;
  header.height = h;
  header.bitCount = 24;
  const std::vector<std::uint8_t> packed = quvel::packDib(header, {}, rows);
  quvel::GHandle block = quvel::ghAlloc(packed.size());
  std::memcpy(quvel::GLockGuard(block).data(), packed.data(), packed.size());
  return block;
}

TEST_F(FieldEdits, SeparatorColourIsMeasuredOnAColourPage) {
  // The separator is one row high: it is given a second row first.
  CPICT_INFO& page = pageState().layoutImage[0];
  for (int x = 0; x < 160; ++x) page.pixels[20 * page.bytesPerRow + x / 8] |= std::uint8_t(0x80 >> (x % 8));
  Fld* s = addArea(&pageState().curLayout.list[kLayoutHSeparators], 10, 20, 100, 20);
  quvel::GHandle dib = redRowDib(160, 80, 20);
  quvel::GHandle block = nullptr;
  ASSERT_EQ(GetLayoutedSeparetorInfo(&block, dib), 1);
  EXPECT_EQ(s->y2, 21);
  EXPECT_EQ(int32s(block)[4], 0x0000FF);
  quvel::ghFree(block);
  quvel::ghFree(dib);
}

TEST_F(FieldEdits, DisplaySeparatorScalesAndOffsetsEveryLine) {
  LayoutFlds& layout = pageState().curLayout;
  addArea(&layout.list[kLayoutHSeparators], 100, 40, 300, 40);
  addArea(&layout.list[kLayoutVSeparators], 60, 0, 60, 200);
  int painter = 0;
  EXPECT_EQ(DisplaySeparator(&painter, 5, 10, 2, 0x123456), 1);
  ASSERT_EQ(ui_.drawnLines().size(), 1u);
  EXPECT_EQ(ui_.drawnLines()[0].lines,
            (std::vector<quvel::ui::LineSegment>{{45, 10, 145, 10}, {25, -10, 25, 90}}));
  EXPECT_EQ(ui_.drawnLines()[0].color, 0x123456u);
  // A scale of 0 draws nothing instead of dividing by it.
  EXPECT_EQ(DisplaySeparator(&painter, 0, 0, 0, 0), 0);
  EXPECT_EQ(ui_.drawnLines().size(), 1u);
}

TEST_F(FieldEdits, SelectedRectIsTheRuledCellAroundThePoint) {
  // A grid: horizontal lines at y 10, 50, 90 over x 0..200; vertical lines
  // at x 0, 100, 200 over y 10..90.
  KeisenLists& lines = pageState().keisenLists;
  for (const int y : {10, 50, 90}) {
    Keisen* k = createKeisen(&lines.horizontal);
    k->x1 = 0, k->x2 = 200, k->y1 = k->y2 = y;
  }
  for (const int x : {0, 100, 200}) {
    Keisen* k = createKeisen(&lines.vertical);
    k->y1 = 10, k->y2 = 90, k->x1 = k->x2 = x;
  }
  struct Case {
    std::int32_t x, y;
    short result;
    std::vector<std::int32_t> rect;
  } cases[] = {
      {150, 70, 1, {100, 50, 200, 90}},  // lower right cell
      {50, 30, 1, {0, 10, 100, 50}},     // upper left cell
      {50, 5, 1, {0, 5, 200, 10}},       // above the top line: up to the point
      {50, 95, 0, {}},                   // below every line
  };
  for (const Case& c : cases) {
    const std::int32_t point[2] = {c.x, c.y};
    std::int32_t rect[4] = {};
    EXPECT_EQ(GetSelectedRect(point, rect), c.result) << c.x << "," << c.y;
    if (c.result == 1) {
      EXPECT_EQ(std::vector<std::int32_t>(rect, rect + 4), c.rect) << c.x << "," << c.y;
    }
  }
}

TEST_F(FieldEdits, CellGridWithoutTablesIsTwoByTwoZeros) {
  quvel::GHandle edges = nullptr, borders = nullptr;
  int columns = 0, rows = 0;
  ASSERT_EQ(GetCellRowColInfo(&edges, &columns, &rows, &borders, 3, 0), 0);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(bytesOf(edges), std::vector<std::uint8_t>(16, 0));
  EXPECT_EQ(bytesOf(borders), std::vector<std::uint8_t>(8, 0));
  quvel::ghFree(edges);
  quvel::ghFree(borders);
  // A failing layout is passed on.
  dorvane::test::fakeLayout().result = -5;
  EXPECT_EQ(GetCellRowColInfo(&edges, &columns, &rows, &borders, 3, 0), -5);
}

// A layout main that finds one table of 2 rows x 3 columns of 10 x 20 cells.
int tableLayout(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) {
  freeFldList(&flds->list[kLayoutAreas]);
  Fld* table = addArea(&flds->list[kLayoutFields], 100, 200, 130, 240);
  table->attr.kind = kFldKindTable;
  for (int row = 1; row <= 2; ++row) {
    for (int column = 1; column <= 3; ++column) {
      Fld* c = addArea(&table->cells, 0, 0, 0, 0);
      c->attr.kind = kFldKindCellText;
      c->fieldNo = row, c->column = column;
      c->cellX = 100 + 10 * (column - 1), c->cellY = 200 + 20 * (row - 1);
      c->cellWidth = 10, c->cellHeight = 20;
      c->border[0] = 1, c->borderThickness[0] = 2;  // top: a thin ruled line
      c->border[3] = 0x10;                          // left: dotted
    }
  }
  return 1;
}

TEST_F(FieldEdits, CellGridGivesEdgesAndBorderCodesOfATable) {
  layout_.set(tableLayout);
  quvel::GHandle edges = nullptr, borders = nullptr;
  int columns = 0, rows = 0;
  ASSERT_EQ(GetCellRowColInfo(&edges, &columns, &rows, &borders, 3, 0), 0);
  EXPECT_EQ(columns, 5);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(int32s(edges), (std::vector<std::int32_t>{0, 100, 110, 120, 130, 0, 200, 220, 240}));
  std::vector<std::int16_t> codes;
  const std::vector<std::uint8_t> b = bytesOf(borders);
  for (std::size_t i = 0; i + 2 <= b.size(); i += 2) codes.push_back(std::int16_t(quvel::readLe16(&b[i])));
  ASSERT_EQ(codes.size(), 4u * 4u * 3u);
  // Slot column + 4 x row, sides left, top, right, bottom.
  const std::size_t slot = 2 + 4 * 1;
  EXPECT_EQ(std::vector<std::int16_t>(codes.begin() + slot * 4, codes.begin() + slot * 4 + 4),
            (std::vector<std::int16_t>{4, 1, 0, 0}));
  EXPECT_EQ(std::vector<std::int16_t>(codes.begin(), codes.begin() + 4), (std::vector<std::int16_t>{0, 0, 0, 0}));
  quvel::ghFree(edges);
  quvel::ghFree(borders);
}

TEST_F(FieldEdits, UnconnectedCopySplitsMergedCellsAndLeavesTheLayout) {
  Fld* table = addArea(&results(), 0, 0, 100, 100);
  table->attr.kind = kFldKindTable;
  // Row 1: cells (1,1) (1,2) of group 7, listed right one first; (1,3) plain.
  struct Spec {
    int row, column, group;
  } specs[] = {{1, 2, 7}, {1, 1, 7}, {1, 3, 0}};
  for (const Spec& s : specs) {
    Fld* c = addArea(&table->cells, s.column, 0, s.column, 0);
    c->attr.kind = kFldKindCellText;
    c->fieldNo = s.row, c->column = s.column, c->mergeGroup = static_cast<std::int16_t>(s.group);
    for (std::int16_t& side : c->border) side = 1;
  }
  Fld* copy = nullptr;
  ASSERT_EQ(ConvertUnConnectedFld(&copy), 1);
  ASSERT_NE(copy, results());
  std::vector<std::vector<int>> cells;
  for (const Fld* c : dorvane::listNodes(copy->next->cells)) {
    cells.push_back({c->x1, c->fieldNo, c->column, c->mergeGroup, c->border[1], c->border[3]});
  }
  // The first listed cell moves to the top left place; inside sides lose their flags.
  EXPECT_EQ(cells, (std::vector<std::vector<int>>{{2, 1, 1, 0, 0, 1}, {1, 1, 2, 0, 1, 0}, {3, 1, 3, 0, 1, 1}}));
  EXPECT_EQ(table->cells->next->mergeGroup, 7);
}

TEST_F(FieldEdits, FixedCharsAreaWorksOnTheEnginesOwnCopy) {
  // 20 x 2 pixels: rows of (20 + 15) / 16 x 2 = 4 bytes.
  quvel::GHandle image = quvel::ghAlloc(8);
  std::memset(quvel::GLockGuard(image).data(), 0xA5, 8);
  Fld area{};
  EXPECT_EQ(RegstFixedCharsArea(&area, image, 20, 2, 300), 0);
  quvel::ghFree(image);
  const CPICT_INFO& page = pageState().layoutImage[0];
  ASSERT_NE(page.pixels, nullptr);
  EXPECT_EQ(page.bytesPerRow, 4);
  EXPECT_EQ(page.height, 2);
  EXPECT_EQ(page.pixels[7], 0xA5);
  // A block smaller than the image it is said to hold is refused.
  quvel::GHandle small = quvel::ghAlloc(7);
  EXPECT_EQ(RegstFixedCharsArea(&area, small, 20, 2, 300), kEngineBadArgument);
  quvel::ghFree(small);
}

// The exported setOneField cuts a caller's fixed-character area into the
// segmentation's boxes (relative to the area) on the page the frame reads:
// three ring-shaped characters of 40 x 40 pixels at 400 dpi.
TEST_F(FieldEdits, AFixedCharacterAreaGetsTheSegmentationsBoxes) {
  LayoutThresholdInit();
  normalizeLayoutThreshold(400);
  CPICT_INFO page{};
  makePage(page, 1400, 900, 1);
  page.xResolution = page.yResolution = page.workResolution = 400;
  for (int i = 0; i < 3; ++i) {
    const std::int32_t x = 500 + 48 * i, y = 200;
    for (const quvel::Rect& r : {quvel::Rect{x, y, x + 39, y + 4}, quvel::Rect{x, y + 35, x + 39, y + 39},
                                 quvel::Rect{x, y, x + 4, y + 39}, quvel::Rect{x + 35, y, x + 39, y + 39}}) {
      fillImageRect(&page, &r);
    }
  }
  AreaAttributes attr{};
  attr.fixedChars = 1;
  Fld* list = nullptr;
  ASSERT_EQ(setOneField(&list, 400, 100, 999, 499, &attr, &page), 1);
  std::vector<std::int32_t> lefts;
  for (const Recg* r : dorvane::listNodes(list->next->recg)) lefts.push_back(r->x1);
  EXPECT_EQ(lefts, (std::vector<std::int32_t>{100, 148, 196}));
  freeFldList(&list);
  ClearCPictInfo(&page);
}

}  // namespace
