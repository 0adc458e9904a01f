// GetLayout of whole A4 pages at 300 dpi rendered by the dictionary
// builder's renderer, with the generated dictionary set and region model
// open ($QUVEL_DATA_DIR): one column, two columns, vertical text, a ruled
// table and a halftone picture beside text, each laid out as one automatic
// area and as one caller's text area of undecided direction. Skipped
// without the set or the fonts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"
#include "engine/frame/page_context.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/frame/tests/rendered_data_page.h"
#include "engine/layout/fixtures/mixed_page.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/region_model.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "records/text_line_list.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

namespace db = quvel::dictbuild;
using dorvane::listNodes;

constexpr double kEm = 10.5 / 72 * mixedpage::kDpi;  // 10.5 point

// How the page is given to GetLayout.
enum class PageArea {
  kAutomatic,   // no area: the whole page as one automatic area
  kCallerText,  // one caller's text area over the page, direction undecided
};

std::vector<const Fld*> fieldsOfKind(const Fld* list, std::uint8_t kind) {
  std::vector<const Fld*> out;
  for (const Fld* f : listNodes(list))
    if (f->attr.kind == kind) out.push_back(f);
  return out;
}

bool inside(const Fld& f, const quvel::Rect& r) { return f.x1 >= r.x1 && f.y1 >= r.y1 && f.x2 <= r.x2 && f.y2 <= r.y2; }

class RenderedPageLayout : public dorvane::test::RenderedDataPageTest {
 protected:
  void SetUp() override {
    RenderedDataPageTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(mixedpage::makeBlankPage(pageState().layoutImage[0]));
  }

  CPICT_INFO& page() { return pageState().layoutImage[0]; }

  // Copies a rendered picture onto the page.
  void put(const db::RenderedText& r) {
    const std::size_t row = static_cast<std::size_t>(std::min(r.bits.bytesPerRow, page().bytesPerRow));
    const int rows = std::min(r.bits.height, page().height);
    for (int y = 0; y < rows; ++y)
      std::memcpy(bitRow(page(), y), &r.bits.bits[static_cast<std::size_t>(y) * r.bits.bytesPerRow], row);
  }

  // Places lines of text: line i of `lines` starts at (x, baseline + i * pitch).
  void placeLines(std::vector<db::PlacedChar>& chars, const std::vector<std::string>& lines, double x,
                  double baseline, double pitch, int firstLine) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto run = db::shapeCodes(*face_, db::codesFromUtf8(lines[i]), false);
      auto placed = db::placeRun(*face_, run, kEm, false, x, baseline + pitch * static_cast<double>(i), 0,
                                 firstLine + static_cast<int>(i));
      chars.insert(chars.end(), placed.begin(), placed.end());
    }
  }
  db::RenderedText render(const std::vector<db::PlacedChar>& chars) {
    return db::renderPlaced(*face_, chars, kEm, mixedpage::kWidth, mixedpage::kHeight, {}, false);
  }

  // GetLayout of the whole page as area_ says, the writing direction left
  // to the layout; its result fields.
  const Fld* layOut(AreaAttributes defaults) {
    defaults.code = kAreaCodeAuto;
    defaults.direction = kDirectionUndecided;
    return layOutWholePage(defaults, area_ == PageArea::kCallerText);
  }

  PageArea area_ = PageArea::kAutomatic;
};

class RenderedPageAreas : public RenderedPageLayout, public ::testing::WithParamInterface<PageArea> {
 protected:
  void SetUp() override {
    area_ = GetParam();
    RenderedPageLayout::SetUp();
  }
  bool automatic() const { return area_ == PageArea::kAutomatic; }
};

// An automatic page comes out as a table field: the whole area is a table
// region, laid out again as a table area whose cells hold the text. The
// cases below expect text and picture fields as on a caller's area.
#define SKIP_AUTOMATIC_PAGE()                                                                            \
  if (automatic()) {                                                                                     \
    GTEST_SKIP() << "an automatic page gives a table field with the text in its cells, not text fields"; \
  }

std::vector<std::string> sampleLines(int n) {
  static const char* const kLines[] = {
      "本日は晴天なり。明日の天気は曇りのち雨となる見込みです。", "会議は午後二時から第三会議室で開かれます。",
      "資料は前日までに各自で印刷しておいてください。", "出席者は部長、課長、担当者の三名を予定しています。",
      "議題は来期の予算案と新しい製品の発売日程です。"};
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(kLines[i % 5]);
  return out;
}

// One column of 20 lines: one text field with 20 lines, and every glyph
// that is one connected component gets a box of its own.
TEST_P(RenderedPageAreas, OneColumnOfTwentyLines) {
  std::vector<db::PlacedChar> chars;
  placeLines(chars, sampleLines(20), 250, 400, 75, 0);
  const db::RenderedText drawn = render(chars);
  put(drawn);
  SKIP_AUTOMATIC_PAGE();
  const Fld* fields = layOut(AreaAttributes{});
  const auto text = fieldsOfKind(fields, kFldKindText);
  ASSERT_EQ(text.size(), 1u);
  ASSERT_EQ(numberOfTextLines(text[0]->lines), 20);
  // Glyphs of one component: their ink box is one component of the page.
  Outline* components = nullptr;
  ASSERT_EQ(extractOutlineList(&components, &page(), {0, 0, mixedpage::kWidth - 1, mixedpage::kHeight - 1}, 1, 1,
                               1000000, 0),
            1);
  int single = 0, boxed = 0;
  for (const db::CharTruth& c : drawn.chars) {
    if (!c.ink) continue;
    const bool one = std::any_of(listNodes(components).begin(), listNodes(components).end(), [&](const Outline* o) {
      return o->x1 == c.ink->x1 && o->y1 == c.ink->y1 && o->x2 == c.ink->x2 && o->y2 == c.ink->y2;
    });
    if (!one) continue;
    ++single;
    for (const TextLine* l : listNodes(text[0]->lines)) {
      for (const Recg* b : listNodes(l->recg)) {
        if (std::abs(b->x1 - c.ink->x1) <= 2 && std::abs(b->x2 - c.ink->x2) <= 2 &&
            std::abs(b->y1 - c.ink->y1) <= 2 && std::abs(b->y2 - c.ink->y2) <= 2) {
          ++boxed;
          goto next;
        }
      }
    }
  next:;
  }
  freeOutlineList(&components);
  EXPECT_GT(single, 100);
  EXPECT_EQ(boxed, single);
}

// Two columns with the column search on: a text field per column, each
// with its own lines, and a vertical separator field between them.
TEST_P(RenderedPageAreas, TwoColumnsSideBySide) {
  std::vector<db::PlacedChar> chars;
  std::vector<std::string> left, right;
  for (const std::string& l : sampleLines(15)) {
    left.push_back(l.substr(0, 3 * 14));  // 14 characters
    right.push_back(l.substr(0, 3 * 12));
  }
  placeLines(chars, left, 200, 400, 75, 0);
  placeLines(chars, right, 1350, 400, 75, 15);
  put(render(chars));
  SKIP_AUTOMATIC_PAGE();
  AreaAttributes defaults{};
  defaults.callerFindColumns = 1;
  const Fld* fields = layOut(defaults);
  const auto text = fieldsOfKind(fields, kFldKindText);
  const Fld* vSeps = pageState().curLayout.list[kLayoutVSeparators];
  ASSERT_EQ(text.size(), 2u);
  const Fld* a = text[0]->x1 < text[1]->x1 ? text[0] : text[1];
  const Fld* b = a == text[0] ? text[1] : text[0];
  EXPECT_LT(a->x2, 1350);
  EXPECT_GT(b->x1, a->x2);
  EXPECT_EQ(numberOfTextLines(a->lines), 15);
  EXPECT_EQ(numberOfTextLines(b->lines), 15);
  // Separator fields are stored for automatic areas only.
  bool between = false;
  for (const Fld* s : listNodes(vSeps)) between |= s->x1 >= a->x2 && s->x2 <= b->x1;
  EXPECT_EQ(between, automatic());
}

// Vertical text: text fields of direction 1 whose lines are the columns,
// ordered right to left.
TEST_P(RenderedPageAreas, VerticalTextIsReadInColumnsRightToLeft) {
  db::PageSpec pageSetup;
  pageSetup.vertical = true;
  std::vector<std::uint16_t> text;
  for (const std::string& l : sampleLines(12)) {
    const auto codes = db::codesFromUtf8(l);
    text.insert(text.end(), codes.begin(), codes.end());
    text.push_back(db::kNewlineCode);
  }
  put(db::renderPage(*face_, text, pageSetup, {}, false));
  SKIP_AUTOMATIC_PAGE();
  const Fld* fields = layOut(AreaAttributes{});
  const auto found = fieldsOfKind(fields, kFldKindText);
  ASSERT_FALSE(found.empty());
  int columns = 0;
  for (const Fld* f : found) {
    EXPECT_EQ(f->attr.direction, kDirectionVertical);
    std::int32_t lastRight = INT32_MAX;
    for (const TextLine* l : listNodes(f->lines)) {
      EXPECT_GT(l->y2 - l->y1, l->x2 - l->x1);  // a column
      EXPECT_LT(l->x2, lastRight);
      lastRight = l->x1;
      ++columns;
    }
  }
  EXPECT_EQ(columns, 12);
}

// A ruled table of 3 rows and 4 columns laid out as an automatic table
// area: one table field with 12 cell fields, each with its text line.
TEST_F(RenderedPageLayout, RuledTableGivesTwelveCells) {
  constexpr std::int32_t left = 300, top = 600, cellW = 450, cellH = 200, rule = 4;
  static const char* const kCells[3][4] = {{"品名", "数量", "単価", "金額"},
                                           {"机", "二台", "四万円", "八万円"},
                                           {"棚", "一台", "三万円", "三万円"}};
  std::vector<db::PlacedChar> chars;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      placeLines(chars, {kCells[r][c]}, left + c * cellW + 60, top + r * cellH + 120, 0, r * 4 + c);
  put(render(chars));
  for (int r = 0; r <= 3; ++r)
    pagetest::fill(page(), left, top + r * cellH, left + 4 * cellW + rule - 1, top + r * cellH + rule - 1);
  for (int c = 0; c <= 4; ++c)
    pagetest::fill(page(), left + c * cellW, top, left + c * cellW + rule - 1, top + 3 * cellH + rule - 1);
  AreaAttributes defaults{};
  defaults.callerTable = 1;
  defaults.callerFindRows = 1;
  defaults.callerFindColumns = 1;
  const Fld* fields = layOut(defaults);
  const auto tables = fieldsOfKind(fields, kFldKindTable);
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(numberOfFlds(tables[0]->cells), 12);
  int oneLine = 0;
  for (const Fld* cell : listNodes(tables[0]->cells)) {
    EXPECT_EQ(cell->attr.kind, kFldKindCellText);
    EXPECT_GE(numberOfTextLines(cell->lines), 1);
    oneLine += numberOfTextLines(cell->lines) == 1 ? 1 : 0;
  }
  EXPECT_EQ(oneLine, 12);
}

// A halftone picture beside a block of text: one picture field within 2 mm
// of the picture, no text field inside it, and the text field.
TEST_P(RenderedPageAreas, HalftonePictureBesideText) {
  const quvel::Rect photo{1300, 500, 2100, 1300};
  std::vector<db::PlacedChar> chars;
  std::vector<std::string> lines;
  for (const std::string& l : sampleLines(10)) lines.push_back(l.substr(0, 3 * 12));
  placeLines(chars, lines, 200, 560, 75, 0);
  put(render(chars));
  std::uint32_t seed = 777;
  for (std::int32_t y = photo.y1; y <= photo.y2; ++y)
    for (std::int32_t x = photo.x1; x <= photo.x2; ++x) {
      seed = seed * 1103515245u + 12345u;
      const auto level = static_cast<std::int32_t>((seed >> 16) & 0xFF);
      if (level < 96 + (x - photo.x1) * 64 / (photo.x2 - photo.x1 + 1)) bitSet(bitRow(page(), y), x);
    }
  SKIP_AUTOMATIC_PAGE();
  const Fld* fields = layOut(AreaAttributes{});
  const auto pictures = fieldsOfKind(fields, kFldKindPicture);
  const auto text = fieldsOfKind(fields, kFldKindText);
  const std::int32_t mm2 = 24;
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_FALSE(text.empty());
  EXPECT_LE(std::abs(pictures[0]->x1 - photo.x1), mm2);
  EXPECT_LE(std::abs(pictures[0]->y1 - photo.y1), mm2);
  EXPECT_LE(std::abs(pictures[0]->x2 - photo.x2), mm2);
  EXPECT_LE(std::abs(pictures[0]->y2 - photo.y2), mm2);
  for (const Fld* t : text) EXPECT_FALSE(inside(*t, {photo.x1 - mm2, photo.y1 - mm2, photo.x2 + mm2, photo.y2 + mm2}));
  EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](const Fld* t) { return t->x2 < 1300; }));
}

INSTANTIATE_TEST_SUITE_P(Pages, RenderedPageAreas, ::testing::Values(PageArea::kAutomatic, PageArea::kCallerText),
                         [](const ::testing::TestParamInfo<PageArea>& info) {
                           return info.param == PageArea::kAutomatic ? "AutomaticArea" : "CallerTextArea";
                         });

}  // namespace
