// The writing direction and the virtual resolution of Japanese pages drawn
// with the dictionary builder's text renderer (IPA Gothic, 10.5 point).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/components.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/virtual_resolution.h"
#include "engine/layout/regions/writing_direction.h"
#include "records/outline_lists.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/tests/test_fonts.h"
#include "tools/dictbuild/text_render.h"

namespace {

using quvel::dictbuild::PageSpec;
using quvel::dictbuild::RenderedText;

const char kParagraph[] =
    "日本語の文書を読み取るには、まず紙面の配置を調べて、文字の大きさと行の向きを決めなければなりません。"
    "横書きの文書では文字が左から右へ並び、縦書きの文書では上から下へ並びます。"
    "この試験では同じ文章を横書きと縦書きで組み、文字の間隔と行の間隔を比べて書字方向を判定します。"
    "解像度を変えても、文字の大きさから求めた仮想解像度は同じ比率で変わるはずです。\n";

RenderedText renderSample(quvel::dictbuild::FontFace& face, bool vertical, int dpi) {
  std::string text;
  for (int i = 0; i < 6; ++i) text += kParagraph;
  PageSpec pageSetup;
  pageSetup.dpi = dpi;
  pageSetup.vertical = vertical;
  return quvel::dictbuild::renderPage(face, quvel::dictbuild::codesFromUtf8(text), pageSetup, {}, false);
}

// A picture record over the rendered bits (borrowed).
CPICT_INFO pictureOf(RenderedText& page, int dpi) {
  CPICT_INFO p{};
  p.pixels = page.bits.bits.data();
  p.width = page.bits.width;
  p.height = page.bits.height;
  p.bytesPerRow = page.bits.bytesPerRow;
  p.bitsPerPixel = 1;
  p.xResolution = p.yResolution = p.workResolution = static_cast<std::int16_t>(dpi);
  return p;
}

class RenderedPages : public ::testing::Test {
 protected:
  RenderedPages() {
    LayoutThresholdInit();
    VLayoutThresholdInit();
  }
};

TEST_F(RenderedPages, WholePageAsACallerArea) {
  REQUIRE_FACE(face, "ipa-gothic");
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    RenderedText page = renderSample(*face, vertical, 300);
    ASSERT_GT(page.placed, 500u);
    CPICT_INFO picture = pictureOf(page, 300);
    normalizeLayoutThreshold(300);
    ScopedLayoutState state;
    ASSERT_EQ(state.init(), 1);
    state->image = &picture;
    state->workRect = state->areaRect = {0, 0, picture.bytesPerRow * 8 - 1, picture.height - 1};
    state->attrs.code = kAreaCodeText;
    state->attrs.direction = kDirectionUndecided;
    ASSERT_EQ(extractOutlineList(&state->outlines, &picture, state->workRect, 1,
                                 scaledLayoutThresholds.minOutlineSize, 1000000, 1),
              kComponentOk);
    ASSERT_EQ(decideWritingDirection(*state, state->areaRect), 1);
    EXPECT_EQ(state->attrs.direction, vertical ? kDirectionDecidedVertical : kDirectionDecidedHorizontal);
    // 10.5 point is about 44 pixels at 300 dpi; the ink of a character is
    // a little smaller.
    EXPECT_GT(state->charHeight, 25);
    EXPECT_LT(state->charHeight, 45);
  }
}

TEST_F(RenderedPages, VirtualResolutionFollowsTheScan) {
  REQUIRE_FACE(face, "ipa-gothic");
  RenderedText at300 = renderSample(*face, false, 300);
  RenderedText at600 = renderSample(*face, false, 600);
  CPICT_INFO p300 = pictureOf(at300, 300), p600 = pictureOf(at600, 600);
  std::int16_t v300 = 0, v600 = 0;
  ASSERT_EQ(estimateVirtualDpi(&v300, &p300, PageContext{}), 1);
  ASSERT_EQ(estimateVirtualDpi(&v600, &p600, PageContext{}), 1);
  // The characters are measured with the thresholds of a 150 dpi page: the
  // overlap merge joins pieces only up to 7 mm (42 pixels) and the smallest
  // candidate is 12 pixels, so at 600 dpi more pieces of characters stay
  // candidates and the size comes out about 8 % short of twice the 300 dpi
  // one (360 and 660 dpi with this page).
  const double ratio = double(v600) / v300;
  EXPECT_GT(ratio, 1.75) << v300 << " / " << v600;
  EXPECT_LT(ratio, 2.1) << v300 << " / " << v600;
  // At 300 dpi the ink of a 10.5 point character is about 36 pixels.
  EXPECT_GE(v300, 340);
  EXPECT_LE(v300, 440);
}

}  // namespace
