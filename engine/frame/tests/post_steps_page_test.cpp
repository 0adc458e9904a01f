// GetLayout on rendered pages with the Japanese recogniser of the generated
// data set: the reading order of text blocks, a ruled table with a cell
// spanning two columns, and a picture's caption under the caption switch.
// Fails when the data set is missing; skipped when the face is not
// installed.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/frame/page_context.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/tests/layout_test_util.h"
#include "engine/frame/tests/rendered_page_test.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/linerecog/tests/data_test_support.h"
#include "records/circular_list.h"
#include "records/text_line_list.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

using dorvane::test::addArea;
using dorvane::test::AreaList;

using renderedpage::drawRuns;
using renderedpage::kBodyEm;
using renderedpage::kDpi;
using renderedpage::kHeight;
using renderedpage::TextRun;
constexpr double kCaptionEm = 7.0 / 72 * kDpi;

// A picture of fine random grain, about half ink.
void drawPicture(CPICT_INFO& page, const quvel::Rect& r) {
  std::uint32_t seed = 777;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    std::uint8_t* row = bitRow(page, y);
    for (std::int32_t x = r.x1; x <= r.x2; ++x) {
      seed = seed * 1103515245u + 12345u;
      if (((seed >> 16) & 0xFF) < 128) bitSet(row, x);
    }
  }
}

class PostStepsPage : public renderedpage::RenderedPageTest {
 protected:
  void TearDown() override {
    SetCaptionMergeFlag(0);
    RenderedPageTest::TearDown();
  }

  // Lays out one caller's text area over the rectangle; the result fields.
  const Fld* layOut(const quvel::Rect& area) {
    EXPECT_EQ(extractKeisen(&pageState().keisenLists, pageState().layoutImage, kKeisenWholePage, frameRecognisers()), 1);
    AreaList areas;
    addArea(&areas.list, area.x1, area.y1, area.x2, area.y2);
    AreaAttributes defaults{};
    EXPECT_EQ(GetLayout(nullptr, &defaults, &areas.list, "", -1, 0), 1);
    const Fld* out = pageState().curLayout.list[kLayoutFields];
    return out;
  }

};

std::vector<quvel::Rect> fieldsOfKind(const Fld* list, std::uint8_t kind) {
  std::vector<quvel::Rect> out;
  if (list == nullptr) return out;
  for (const Fld* f : dorvane::listNodes(list))
    if (f->attr.kind == kind) out.push_back({f->x1, f->y1, f->x2, f->y2});
  return out;
}

const char* const kLine = "下記のとおり御見積申し上げます。";
const char* const kWideLine = "支払条件は月末締め翌月末払いとし、価格には消費税を含みます。納期は受注後二週間。";

TEST_F(PostStepsPage, TwoBlocksSideBySideAboveAFullWidthOneReadLeftRightBottom) {
  REQUIRE_FACE(face, "ipa-gothic");
  std::vector<TextRun> runs;
  for (int l = 0; l < 3; ++l) {
    runs.push_back({kLine, 150, 300.0 + 60 * l, kBodyEm});
    runs.push_back({kLine, 1150, 300.0 + 60 * l, kBodyEm});
    runs.push_back({kWideLine, 150, 700.0 + 60 * l, kBodyEm});
  }
  drawRuns(*face, page(), runs);
  const std::vector<quvel::Rect> text = fieldsOfKind(layOut({100, 200, 1950, 900}), kFldKindText);
  ASSERT_EQ(text.size(), 3u);
  EXPECT_LT(text[0].x2, 1000);  // left
  EXPECT_LT(text[0].y2, 600);
  EXPECT_GT(text[1].x1, 1000);  // right
  EXPECT_LT(text[1].y2, 600);
  EXPECT_GT(text[2].y1, 600);   // bottom, across both
  EXPECT_LT(text[2].x1, 1000);
  EXPECT_GT(text[2].x2, 1000);
}

// Two rows of three cells 400 x 150; the first two cells of the top row
// are one cell (no rule between them).
TEST_F(PostStepsPage, ARuledTableWithACellSpanningTwoColumnsGetsOneMergeGroup) {
  REQUIRE_FACE(face, "ipa-gothic");
  constexpr std::int32_t left = 200, top = 300, w = 400, h = 150;
  for (int r = 0; r <= 2; ++r) pagetest::fill(page(), left, top + r * h, left + 3 * w + 2, top + r * h + 2);
  for (int c = 0; c <= 3; ++c) {
    const std::int32_t y1 = c == 1 ? top + h : top;
    pagetest::fill(page(), left + c * w, y1, left + c * w + 2, top + 2 * h + 2);
  }
  drawRuns(*face, page(),
           {{"御見積合計金額", left + 40.0, top + 95.0, kBodyEm},
            {"備考", left + 2 * w + 40.0, top + 95.0, kBodyEm},
            {"事務用机", left + 40.0, top + h + 95.0, kBodyEm},
            {"二台", left + w + 40.0, top + h + 95.0, kBodyEm},
            {"九万円", left + 2 * w + 40.0, top + h + 95.0, kBodyEm}});
  const Fld* fields = layOut({100, 200, 1500, 700});
  const Fld* table = nullptr;
  for (const Fld* f : dorvane::listNodes(fields))
    if (f->attr.kind == kFldKindTable && f->cells != nullptr) table = f;
  ASSERT_NE(table, nullptr);
  std::vector<const Fld*> grouped;
  for (const Fld* c : dorvane::listNodes(table->cells))
    if (c->mergeGroup != 0) grouped.push_back(c);
  ASSERT_EQ(grouped.size(), 2u);
  EXPECT_EQ(grouped[0]->mergeGroup, grouped[1]->mergeGroup);
  EXPECT_GT(numberOfTextLines(grouped[0]->lines), 0);
  EXPECT_EQ(numberOfTextLines(grouped[1]->lines), 0);
  EXPECT_LT(grouped[0]->cellX, grouped[1]->cellX);
}

// A picture with a caption in 7-point type 30 pixels below it (within one
// character height of the 10.5-point body text above, which sets the
// area's character size).
TEST_F(PostStepsPage, WithTheCaptionSwitchOnAPictureTakesItsCaption) {
  REQUIRE_FACE(face, "ipa-gothic");
  constexpr quvel::Rect picture{400, 600, 1000, 1000};
  for (const int on : {0, 1}) {
    std::memset(page().pixels, 0, static_cast<std::size_t>(page().bytesPerRow) * kHeight);
    freeLayoutFlds(&pageState().curLayout);
    drawRuns(*face, page(),
             {{kWideLine, 150, 300, kBodyEm}, {kWideLine, 150, 360, kBodyEm}, {kWideLine, 150, 420, kBodyEm},
              {"図１　見積対象の机", 420, picture.y2 + 55.0, kCaptionEm}});
    drawPicture(page(), picture);
    SetCaptionMergeFlag(on);
    const Fld* fields = layOut({100, 200, 1950, 1200});
    const std::vector<quvel::Rect> pictures = fieldsOfKind(fields, kFldKindPicture);
    std::vector<quvel::Rect> captions;
    for (const quvel::Rect& t : fieldsOfKind(fields, kFldKindText))
      if (t.y1 > picture.y2) captions.push_back(t);
    ASSERT_EQ(pictures.size(), 1u) << on;
    if (on == 1) {
      EXPECT_TRUE(captions.empty());
      EXPECT_GT(pictures[0].y2, picture.y2 + 20);
    } else {
      EXPECT_EQ(captions.size(), 1u);
      EXPECT_LE(pictures[0].y2, picture.y2 + 2);
    }
  }
}

}  // namespace
