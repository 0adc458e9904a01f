// Whole-page ruled-line detection on a form drawn with Japanese text by the
// dictionary builder's renderer (IPA Gothic, 10.5 point, 300 dpi): a table
// of 4 rows and 5 columns with text in its cells, a dotted rule beside it,
// a paragraph above it and a hatched patch below it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/tests/keisen_test_page.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/tests/test_fonts.h"
#include "tools/dictbuild/text_render.h"

using keisentest::Line;
using keisentest::linesOf;
using keisentest::OwnedLists;
using keisentest::TestPage;
using quvel::dictbuild::PlacedChar;

namespace {

// No recogniser is loaded: the detection's size classes see the Japanese mode.
const UnloadedRecognition noRecogniser;

constexpr int kDpi = 300;
constexpr int kWidth = 2480, kHeight = 3508;  // A4
constexpr double kEm = 10.5 / 72 * kDpi;
constexpr int kLeft = 250, kTop = 700, kCellW = 380, kCellH = 160, kRule = 3;
constexpr int kPatchLeft = 300, kPatchTop = 1700, kPatchSide = 472;  // 40 mm

const char* const kCells[4][5] = {
    {"品名", "数量", "単価", "金額", "備考"},
    {"事務用机", "二台", "四万五千円", "九万円", "至急"},
    {"書類棚", "一台", "二万八千円", "二万八千円", "在庫確認"},
    {"回転椅子", "四脚", "一万二千円", "四万八千円", "色は黒"},
};
const char kParagraph[] = "下記のとおり御見積申し上げます。納期は受注後二週間、支払条件は月末締め翌月末払いとします。";

std::vector<PlacedChar> placeText(quvel::dictbuild::FontFace& face, const char* text, double x, double baseline,
                                  int line) {
  const auto codes = quvel::dictbuild::codesFromUtf8(text);
  const auto run = quvel::dictbuild::shapeCodes(face, codes, false);
  return quvel::dictbuild::placeRun(face, run, kEm, false, x, baseline, 0, line);
}

// The text of the form, rendered onto the page. Returns the number of
// characters drawn with ink.
std::size_t renderText(quvel::dictbuild::FontFace& face, TestPage& page) {
  std::vector<PlacedChar> chars = placeText(face, kParagraph, kLeft, 500, 0);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 5; ++c) {
      auto cell = placeText(face, kCells[r][c], kLeft + c * kCellW + 30, kTop + r * kCellH + 95, 1 + r);
      chars.insert(chars.end(), cell.begin(), cell.end());
    }
  }
  const auto rendered = quvel::dictbuild::renderPlaced(face, chars, kEm, kWidth, kHeight, {}, false);
  CPICT_INFO& image = page.image();
  const std::size_t row = static_cast<std::size_t>(std::min(rendered.bits.bytesPerRow, image.bytesPerRow));
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(bitRow(image, y), &rendered.bits.bits[static_cast<std::size_t>(y) * rendered.bits.bytesPerRow], row);
  }
  return static_cast<std::size_t>(
      std::count_if(rendered.chars.begin(), rendered.chars.end(), [](const auto& c) { return c.ink.has_value(); }));
}

// A line whose middle lies inside the hatched patch.
bool insidePatch(const Line& l) {
  const std::int32_t x = (l[0] + l[2]) / 2, y = (l[1] + l[3]) / 2;
  return x > kPatchLeft && x < kPatchLeft + kPatchSide && y > kPatchTop && y < kPatchTop + kPatchSide;
}

struct Rules {
  std::vector<std::int32_t> rows, columns;
  std::int32_t right = 0, bottom = 0;
};

Rules drawRules(TestPage& page) {
  Rules rules;
  for (int r = 0; r <= 4; ++r) rules.rows.push_back(kTop + r * kCellH);
  for (int c = 0; c <= 5; ++c) rules.columns.push_back(kLeft + c * kCellW);
  rules.right = rules.columns.back() + kRule - 1;
  rules.bottom = rules.rows.back() + kRule - 1;
  for (std::int32_t y : rules.rows) page.fill(kLeft, y, rules.right, y + kRule - 1);
  for (std::int32_t x : rules.columns) page.fill(x, kTop, x + kRule - 1, rules.bottom);
  // A dotted rule beside the table: 3 x 3 dots every 12 pixels.
  for (std::int32_t y = kTop; y < rules.bottom; y += 12) page.fill(rules.right + 60, y, rules.right + 62, y + 2);
  // A hatched patch: one-pixel lines every 0.8 mm (9.45 pixels) both ways.
  for (int k = 0; k * 9.45 < kPatchSide; ++k) {
    const auto at = static_cast<std::int32_t>(k * 9.45);
    page.fill(kPatchLeft, kPatchTop + at, kPatchLeft + kPatchSide, kPatchTop + at);
    page.fill(kPatchLeft + at, kPatchTop, kPatchLeft + at, kPatchTop + kPatchSide);
  }
  return rules;
}

// The line lies on the rule starting at `at`: across within its thickness,
// its ends within 2 pixels of the rule's ends.
void expectOnRule(const Line& l, std::int32_t at, std::int32_t from, std::int32_t to, bool vertical) {
  const std::int32_t a1 = vertical ? l[1] : l[0], a2 = vertical ? l[3] : l[2];
  const std::int32_t c1 = vertical ? l[0] : l[1], c2 = vertical ? l[2] : l[3];
  EXPECT_GE(std::min(c1, c2), at);
  EXPECT_LT(std::max(c1, c2), at + kRule);
  EXPECT_LE(std::abs(a1 - from), 2);
  EXPECT_LE(std::abs(a2 - to), 2);
}

TEST(KeisenForm, ARenderedFormGivesExactlyItsRules) {
  REQUIRE_FACE(face, "ipa-gothic");
  LayoutThresholdInit();
  VLayoutThresholdInit();
  keisenParamInit();
  TestPage page(kWidth, kHeight, kDpi);
  ASSERT_GT(renderText(*face, page), 80u);
  const Rules rules = drawRules(page);

  OwnedLists found;
  ASSERT_EQ(extractKeisen(&found.lists, page.record(), kKeisenWholePage, noRecogniser), 1);
  const std::vector<Line> h = linesOf(found.lists.horizontal), v = linesOf(found.lists.vertical);
  ASSERT_EQ(h.size(), 5u);
  ASSERT_EQ(v.size(), 6u);
  for (std::size_t i = 0; i < h.size(); ++i) expectOnRule(h[i], rules.rows[i], kLeft, rules.right, false);
  for (std::size_t i = 0; i < v.size(); ++i) expectOnRule(v[i], rules.columns[i], kTop, rules.bottom, true);

  // Without the crossing areas (the binarisation's mode) the patch keeps
  // lines: it is the dense-area step that clears it.
  OwnedLists plain;
  ASSERT_EQ(extractKeisen(&plain.lists, page.record(), kKeisenBinarization, noRecogniser), 1);
  const std::vector<Line> plainH = linesOf(plain.lists.horizontal);
  EXPECT_GT(std::count_if(plainH.begin(), plainH.end(), insidePatch), 10);
}

}  // namespace
