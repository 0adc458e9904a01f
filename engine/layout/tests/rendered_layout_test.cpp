// The layout main on a rendered page: an underlined Japanese heading, a
// paragraph, a ruled table, a dotted rule and a photograph, with the page's
// ruled lines found beforehand as the ruled-line export finds them.

#include <gtest/gtest.h>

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
// picture area: the table's rules (0x02) and the dotted rule (0x12) become
// separators, the picture a field, the heading's underline a restored
// rectangle, and the recognition image holds the heading without its line.
TEST(RenderedLayout, AMixedPageGivesRulesDotsPictureAndUnderline) {
  REQUIRE_FACE(face, "ipa-gothic");
  layouttest::PendingServices services;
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
  ASSERT_EQ(layoutFldList(&flds.flds, page.record(), rcg.record(), &lines.lists, 0, nullptr, PageContext{}), 1);

  EXPECT_EQ(regiontest::fieldBoxes(flds[kLayoutFields]),
            (std::vector<Box>{{mp::kPhoto.x1, mp::kPhoto.y1, mp::kPhoto.x2, mp::kPhoto.y2}}));
  EXPECT_EQ(flds[kLayoutFields]->next->attr.kind, kFldKindPicture);

  // Separators: every table rule once with 0x02, the dotted rule with 0x12.
  int tableRows = 0, dotted = 0;
  for (const Fld* f : dorvane::listNodes(flds[kLayoutHSeparators])) {
    const bool inTable = f->y1 >= mp::kTableTop - 2 && f->y2 <= mp::kTableBottom + 2 && f->x1 <= mp::kTableLeft + 4 &&
                         f->x2 >= mp::kTableRight - 4;
    if (inTable && f->attr.kind == kSeparatorClass2) ++tableRows;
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
    if (f->attr.kind == kSeparatorClass2 && f->y1 <= mp::kTableTop + 4 && f->y2 >= mp::kTableBottom - 4) ++tableColumns;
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
