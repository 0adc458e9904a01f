// GetLayout through the engine's own layout main on a rendered page: an
// underlined Japanese heading, a paragraph, a ruled table, a dotted rule and
// a photograph, with the page's ruled lines found as GetLines finds them.

#include <gtest/gtest.h>

#include <string>

#include "records/circular_list.h"

#include "engine/frame/dorvane.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_state.h"
#include "engine/frame/tests/layout_test_util.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/pipeline/layout_main.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "engine/layout/fixtures/well_read_boxes.h"
#include "engine/layout/tests/rendered_mixed_page.h"
#include "engine/linerecog/layout_recognition.h"
#include "engine/linerecog/oblique_lines.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

namespace mp = mixedpage;
using dorvane::test::addArea;
using dorvane::test::AreaList;

std::int32_t blackIn(const CPICT_INFO& image, const quvel::Rect& r) {
  std::int32_t n = 0;
  for (std::int32_t y = r.y1; y <= r.y2; ++y) {
    for (std::int32_t x = r.x1; x <= r.x2; ++x) n += bitIsSet(bitRow(image, y), x) ? 1 : 0;
  }
  return n;
}

// The recogniser's link to the frame, registered for one test.
class RegisteredServices {
 public:
  RegisteredServices() { registerFrameServices(); }
  ~RegisteredServices() { unregisterFrameServices(); }
};

class PageLayout : public dorvane::test::FrameTest {};

TEST_F(PageLayout, TheFrameHandsItsRecognisersDownWithThePage) {
  RegisteredServices services;
  const PageContext page = framePageContext();
  EXPECT_EQ(page.recognition, &loadedRecognition());
  EXPECT_EQ(page.ruledLines, &pageState().keisenLists);
  EXPECT_EQ(page.layoutMain, &frameLayoutMain());
  EXPECT_NE(page.messages, nullptr);
}

// A caller's text area (dotted rules, underline restoration) and a picture
// area: the picture becomes a field, and the recognition image holds the
// heading's characters without its underline.
TEST_F(PageLayout, GetLayoutRestoresAnUnderlinedHeadingOnARenderedPage) {
  REQUIRE_FACE(face, "ipa-gothic");
  RegisteredServices services;
  // No dictionary is open here: every box the picture decision reads
  // reads as a well-matched character.
  const layoutfixture::WellReadBoxes<LoadedRecognition> wellMatched;
  pageState().recognisers = &wellMatched;
  dorvane::test::setLayoutDefaults();
  PageState& state = pageState();
  CPICT_INFO& page = state.layoutImage[0];
  ASSERT_TRUE(mp::makeBlankPage(page));
  const mp::RenderedMixedPage drawn = mp::renderMixedPage(*face, page);
  const std::int32_t pageInk = blackIn(page, {0, 0, mp::kWidth - 1, mp::kHeight - 1});
  ASSERT_EQ(extractKeisen(&state.keisenLists, state.layoutImage, kKeisenWholePage, frameRecognisers()), 1);

  AreaList areas;
  Fld* text = addArea(&areas.list, mp::kTextArea.x1, mp::kTextArea.y1, mp::kTextArea.x2, mp::kTextArea.y2);
  text->attr.hDottedLines = 1;
  text->attr.removeUnderlines = 1;
  addArea(&areas.list, mp::kPhoto.x1, mp::kPhoto.y1, mp::kPhoto.x2, mp::kPhoto.y2, kAreaCodePicture);
  AreaAttributes defaults{};
  ASSERT_EQ(GetLayout(nullptr, &defaults, &areas.list, "", -1, 0), 1);

  // The text area's lines become text fields through the horizontal
  // driver; the picture area is one picture field.
  const Fld* picture = nullptr;
  int textFields = 0;
  for (const Fld* f : dorvane::listNodes(state.curLayout.list[kLayoutFields])) {
    if (f->attr.kind == kFldKindPicture) picture = f;
    textFields += f->attr.kind == kFldKindText ? 1 : 0;
  }
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->x1, mp::kPhoto.x1);
  EXPECT_EQ(picture->y2, mp::kPhoto.y2);
  EXPECT_GT(textFields, 0);

  const CPICT_INFO& rcg = state.rcgImage[0];
  ASSERT_NE(rcg.pixels, nullptr);
  const quvel::Rect line{drawn.heading.x1, drawn.underlineTop + 1, drawn.heading.x2, drawn.underlineTop + 2};
  const quvel::Rect ink{drawn.heading.x1, drawn.heading.y1, drawn.heading.x2, drawn.underlineTop - 1};
  EXPECT_EQ(blackIn(rcg, line), 0);
  EXPECT_GT(blackIn(rcg, ink), 500);
  EXPECT_EQ(blackIn(rcg, ink), blackIn(page, ink));
  // The page image is given back as it was.
  EXPECT_EQ(blackIn(page, {0, 0, mp::kWidth - 1, mp::kHeight - 1}), pageInk);
}

// The shared page of the end-to-end tests draws its picture below the text:
// on a page the text fills there is no room for it, and nothing may be
// drawn past the page's last row.
TEST(RecognitionPageFixture, APageTheTextFillsKeepsItsPictureOnThePage) {
  REQUIRE_FACE(face, "ipa-gothic");
  std::string text;
  for (int i = 0; i < 6; ++i) text += recognitionpage::kText;
  recognitionpage::Page page;
  recognitionpage::renderPage(*face, page, quvel::dictbuild::codesFromUtf8(text));
  const quvel::dictbuild::BitImage& bits = page.rendered.bits;
  ASSERT_LT(page.rendered.placed, quvel::dictbuild::codesFromUtf8(text).size()) << "the text should fill the page";
  if (page.hasPicture) {
    EXPECT_GE(page.picture.y1, page.textArea.y2);
    EXPECT_LT(page.picture.y2, bits.height);
    EXPECT_LT(page.picture.x2, bits.width);
  }

  recognitionpage::Page shortPage;
  recognitionpage::renderPage(*face, shortPage);
  ASSERT_TRUE(shortPage.hasPicture);
  EXPECT_EQ(shortPage.picture.y2 - shortPage.picture.y1, 500);
  EXPECT_LT(shortPage.picture.y2, shortPage.rendered.bits.height);
}

}  // namespace
