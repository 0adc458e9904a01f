// Edits of a finished layout on rendered pages, with the Japanese
// recogniser of the generated data set: a picture drawn over one column of
// two, the reading order of a page of vertical writing, and the table grid
// of a ruled table. Fails when the data set is missing; skipped when the
// face is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/frame/page_context.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/tests/layout_test_util.h"
#include "engine/frame/tests/rendered_page_test.h"
#include "engine/layout/rules/keisen_detection.h"
#include "records/circular_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/base/byte_order.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

using dorvane::test::addArea;
using dorvane::test::AreaList;

using renderedpage::drawRuns;
using renderedpage::kBodyEm;
using renderedpage::TextRun;

struct FieldView {
  quvel::Rect rect;
  std::uint8_t kind;
  std::int32_t number;
  int boxes;
};

std::vector<FieldView> fieldViews(const Fld* list) {
  std::vector<FieldView> out;
  if (list == nullptr) return out;
  for (const Fld* f : dorvane::listNodes(const_cast<Fld*>(list))) {
    int boxes = 0;
    for (const TextLine* l : dorvane::listNodes(f->lines)) boxes += numberOfRecgs(l->recg);
    out.push_back({{f->x1, f->y1, f->x2, f->y2}, f->attr.kind, f->fieldNo, boxes});
  }
  return out;
}

class LayoutEditsPage : public renderedpage::RenderedPageTest {
 protected:
  Fld* results() { return pageState().curLayout.list[kLayoutFields]; }

  // Lays out one caller's area over the rectangle with the direction.
  void layOut(const quvel::Rect& area, std::uint8_t direction = kDirectionUndecided) {
    ASSERT_EQ(extractKeisen(&pageState().keisenLists, pageState().layoutImage, kKeisenWholePage, frameRecognisers()), 1);
    addArea(&areas_.list, area.x1, area.y1, area.x2, area.y2)->attr.direction = direction;
    AreaAttributes defaults{};
    ASSERT_EQ(GetLayout(nullptr, &defaults, &areas_.list, "", -1, 0), 1);
  }

  AreaList areas_;
};

const char* const kLine = "下記のとおり御見積申し上げます。";

TEST_F(LayoutEditsPage, APictureDrawnOverTheLeftColumnCutsItAndLeavesTheRightOne) {
  REQUIRE_FACE(face, "ipa-gothic");
  std::vector<TextRun> runs;
  for (int l = 0; l < 8; ++l) {
    runs.push_back({kLine, 150, 300.0 + 60 * l});
    runs.push_back({kLine, 1150, 300.0 + 60 * l});
  }
  drawRuns(*face, page(), runs);
  layOut({100, 200, 1950, 900});
  const std::vector<FieldView> before = fieldViews(results());
  ASSERT_EQ(before.size(), 2u);
  ASSERT_LT(before[0].rect.x2, 1000);
  ASSERT_GT(before[1].rect.x1, 1000);

  // A picture over the lower half of the left column.
  AreaAttributes picture{};
  picture.code = kAreaCodePicture;
  const std::int32_t rect[4] = {120, 520, 950, 900};
  ASSERT_EQ(ImmediateLayout(nullptr, &picture, &areas_.list, rect, 1, 0, 0, 0), 0);
  const std::vector<FieldView> after = fieldViews(results());
  ASSERT_EQ(after.size(), 3u);
  std::vector<FieldView> text, pictures;
  for (const FieldView& f : after) (f.kind == kFldKindPicture ? pictures : text).push_back(f);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].rect, (quvel::Rect{120, 520, 950, 900}));
  EXPECT_EQ(pictures[0].number, 1);
  ASSERT_EQ(text.size(), 2u);
  // The left field keeps its upper lines only, refitted to them.
  EXPECT_EQ(text[0].rect.y1, before[0].rect.y1);
  EXPECT_LT(text[0].rect.y2, 520);
  EXPECT_LT(text[0].boxes, before[0].boxes);
  EXPECT_GT(text[0].boxes, 0);
  // The right field is as it was.
  EXPECT_EQ(text[1].rect, before[1].rect);
  EXPECT_EQ(text[1].boxes, before[1].boxes);
  EXPECT_EQ(text[0].number, 1);
  EXPECT_EQ(text[1].number, 2);
}

TEST_F(LayoutEditsPage, VerticalOrderReadsTheFieldsRightToLeft) {
  REQUIRE_FACE(face, "ipa-gothic");
  // Two groups of four columns far apart.
  std::vector<TextRun> runs;
  for (int c = 0; c < 4; ++c) {
    runs.push_back({kLine, 400.0 - 60 * c, 200, kBodyEm, true});
    runs.push_back({kLine, 1600.0 - 60 * c, 200, kBodyEm, true});
  }
  drawRuns(*face, page(), runs);
  layOut({100, 100, 1900, 1000}, kDirectionVertical);
  ASSERT_EQ(numberOfFlds(results()), 2);
  ASSERT_EQ(ReorderLayout(1, &areas_.list), 0);
  const std::vector<FieldView> horizontal = fieldViews(results());
  ASSERT_EQ(horizontal.size(), 2u);
  EXPECT_LT(horizontal[0].rect.x1, horizontal[1].rect.x1);
  ASSERT_EQ(ReorderLayout(2, &areas_.list), 0);
  const std::vector<FieldView> vertical = fieldViews(results());
  ASSERT_EQ(vertical.size(), 2u);
  EXPECT_GT(vertical[0].rect.x1, vertical[1].rect.x1);
  EXPECT_EQ(vertical[0].number, 1);
  EXPECT_EQ(vertical[1].number, 2);
}

TEST_F(LayoutEditsPage, TheGridOfARuledTableLiesOnItsRules) {
  REQUIRE_FACE(face, "ipa-gothic");
  // Three rows of four cells 300 x 120, three pixels rules.
  constexpr std::int32_t left = 200, top = 300, w = 300, h = 120;
  for (int r = 0; r <= 3; ++r) pagetest::fill(page(), left, top + r * h, left + 4 * w + 2, top + r * h + 2);
  for (int c = 0; c <= 4; ++c) pagetest::fill(page(), left + c * w, top, left + c * w + 2, top + 3 * h + 2);
  const char* const words[] = {"品名", "数量", "単価", "金額"};
  std::vector<TextRun> runs;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) runs.push_back({words[(r + c) % 4], left + c * w + 40.0, top + r * h + 80.0});
  }
  drawRuns(*face, page(), runs);
  ASSERT_EQ(extractKeisen(&pageState().keisenLists, pageState().layoutImage, kKeisenWholePage, frameRecognisers()), 1);
  quvel::GHandle edges = nullptr, borders = nullptr;
  int columns = 0, rows = 0;
  ASSERT_EQ(GetCellRowColInfo(&edges, &columns, &rows, &borders, 3, 0), 0);
  EXPECT_EQ(columns, 6);
  EXPECT_EQ(rows, 5);
  std::vector<std::int32_t> values;
  {
    quvel::GLockGuard lock(edges);
    for (std::size_t i = 0; i + 4 <= quvel::ghSize(edges); i += 4) {
      values.push_back(std::int32_t(quvel::readLe32(lock.as<std::uint8_t>() + i)));
    }
  }
  quvel::ghFree(edges);
  quvel::ghFree(borders);
  ASSERT_EQ(values.size(), static_cast<std::size_t>(columns + rows));
  // Distance from an edge to the rule drawn over [at, at + 2].
  const auto offRule = [](std::int32_t edge, std::int32_t at) { return std::max({at - edge, edge - (at + 2), 0}); };
  for (int c = 1; c <= 5; ++c) EXPECT_LE(offRule(values[c], left + (c - 1) * w), 3) << "column edge " << c;
  for (int r = 1; r <= 4; ++r) EXPECT_LE(offRule(values[columns + r], top + (r - 1) * h), 3) << "row edge " << r;
}

}  // namespace
