// The layout main on a rendered page: an underlined Japanese heading, a
// paragraph, a ruled table, a dotted rule and a photograph, with the page's
// ruled lines found beforehand as the ruled-line export finds them.

#include <gtest/gtest.h>

#include "engine/layout/tests/fake_recogniser.h"

#include <algorithm>
#include <vector>

#include "engine/layout/rules/dotted_separators.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/pipeline/layout_main.h"
#include "records/circular_list.h"
#include "engine/layout/tests/region_test_page.h"
#include "engine/layout/tests/rendered_mixed_page.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

// No recogniser is loaded: the detection's size classes see the Japanese mode.
const UnloadedRecognition noRecogniser;

using keisentest::OwnedLists;
using keisentest::TestPage;
using regiontest::Box;
using regiontest::OwnedLayout;
namespace mp = mixedpage;

Fld* addArea(Fld** list, const quvel::Rect& r, std::uint8_t code) {
  Fld* f = createFld(list);
  f->x1 = r.x1, f->y1 = r.y1, f->x2 = r.x2, f->y2 = r.y2;
  f->attr.code = code;
  return f;
}

std::int32_t blackIn(const CPICT_INFO& image, const quvel::Rect& r) {
  std::int32_t n = 0;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    for (std::int32_t x = r.x1; x <= r.x2; ++x) n += bitIsSet(bitRow(image, y), x) ? 1 : 0;
  }
  return n;
}

// A caller's text area with dotted rules and underline restoration, and a
// picture area: the heading and the dotted lines become text fields, the
// ruled grid a table field, the table's rules (class 2) and the dotted rule
// (0x12) separators, the picture a field, the heading's underline a restored
// rectangle, and the recognition image holds the heading without its line.
TEST(RenderedLayout, AMixedPageGivesTextRulesDotsPictureAndUnderline) {
  REQUIRE_FACE(face, "ipa-gothic");
  LayoutThresholdInit();
  VLayoutThresholdInit();
  keisenParamInit();
  TestPage page(mp::kWidth, mp::kHeight, mp::kDpi), rcg(mp::kWidth, mp::kHeight, mp::kDpi);
  const mp::RenderedMixedPage drawn = mp::renderMixedPage(*face, page.image());
  OwnedLists lines;
  ASSERT_EQ(extractKeisen(&lines.lists, page.record(), kKeisenWholePage, noRecogniser), 1);

  OwnedLayout flds;
  Fld* text = addArea(&flds[kLayoutAreas], mp::kTextArea, kAreaCodeText);
  text->attr.hDottedLines = 1;
  text->attr.removeUnderlines = 1;
  text->attr.zoomLevel = 2;
  addArea(&flds[kLayoutAreas], mp::kPhoto, kAreaCodePicture);
  // The segmentation's judgements read the page's boxes well.
  layouttest::FakeRecogniser reader;
  ASSERT_EQ(layoutFldList(&flds.flds, page.record(), rcg.record(), &lines.lists, 0, nullptr, reader.context()), 1);

  const std::vector<Box> fields = regiontest::fieldBoxes(flds[kLayoutFields]);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields.back(), (Box{mp::kPhoto.x1, mp::kPhoto.y1, mp::kPhoto.x2, mp::kPhoto.y2}));
  std::vector<int> kinds;
  for (const Fld* f : dorvane::listNodes(flds[kLayoutFields])) kinds.push_back(f->attr.kind);
  EXPECT_EQ(kinds, (std::vector<int>{kFldKindText, kFldKindText, kFldKindTable, kFldKindPicture}));
  const Box table = fields[2];
  EXPECT_LE(std::abs(table[0] - mp::kTableLeft), 2);
  EXPECT_LE(std::abs(table[1] - mp::kTableTop), 2);
  EXPECT_LE(std::abs(table[2] - mp::kTableRight), 2);
  EXPECT_LE(std::abs(table[3] - mp::kTableBottom), 2);

  // Separators: every table rule once in class 2, the dotted rule with 0x12.
  int tableRows = 0, dotted = 0;
  for (const Fld* f : dorvane::listNodes(flds[kLayoutHSeparators])) {
    const bool inTable = f->y1 >= mp::kTableTop - 2 && f->y2 <= mp::kTableBottom + 2 && f->x1 <= mp::kTableLeft + 4 &&
                         f->x2 >= mp::kTableRight - 4;
    if (inTable && (f->attr.kind & kSeparatorClass2) != 0) ++tableRows;
    if (f->attr.kind == kDottedSeparatorFlags) {
      ++dotted;
      EXPECT_NEAR(f->y1, mp::kDotsTop + 2, 2);
      EXPECT_LE(std::abs(f->x1 - mp::kDotsLeft), 2);
      EXPECT_LE(std::abs(f->x2 - mp::kDotsRight), 2);
    }
  }
  EXPECT_EQ(tableRows, mp::kRows + 1);
  EXPECT_EQ(dotted, 1);
  int tableColumns = 0;
  for (const Fld* f : dorvane::listNodes(flds[kLayoutVSeparators])) {
    const bool spans = f->y1 <= mp::kTableTop + 4 && f->y2 >= mp::kTableBottom - 4;
    if (spans && (f->attr.kind & kSeparatorClass2) != 0) ++tableColumns;
  }
  EXPECT_EQ(tableColumns, mp::kColumns + 1);

  // The underline's rectangle holds the heading; the recognition image has
  // the heading's characters but not the line.
  ASSERT_EQ(numberOfFlds(flds[kLayoutExtra]), 1);
  const Fld& restored = *flds[kLayoutExtra]->next;
  EXPECT_LE(restored.x1, drawn.heading.x1);
  EXPECT_GE(restored.x2, drawn.heading.x2);
  EXPECT_LE(restored.y1, drawn.heading.y1);
  EXPECT_GE(restored.y2, drawn.underlineTop + 2);
  const quvel::Rect lineBelowInk{drawn.heading.x1, drawn.underlineTop + 1, drawn.heading.x2, drawn.underlineTop + 2};
  EXPECT_EQ(blackIn(rcg.image(), lineBelowInk), 0);
  const quvel::Rect inkAbove{drawn.heading.x1, drawn.heading.y1, drawn.heading.x2, drawn.underlineTop - 1};
  EXPECT_EQ(blackIn(rcg.image(), inkAbove), blackIn(page.image(), inkAbove));
}

}  // namespace
