// A rendered page laid out by the engine (through its exports) from a text
// area and a picture area, then written from the engine's fields into its
// page layout file and read back, with the generated data set.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/document/engine_page_layout.h"
#include "app/document/page_layout_file.h"
#include "app/document/tests/engine_page_fixture.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/started_engine.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace rp = recognitionpage;

bool contains(const Rect& outer, const Rect& inner) {
  return outer.x1 <= inner.x1 && outer.y1 <= inner.y1 && outer.x2 >= inner.x2 && outer.y2 >= inner.y2;
}

class EnginePageLayoutFile : public dorvane::test::StartedEngineTest {
 protected:
  EnginePageLayoutFile() : StartedEngineTest("page-layout-file") {}
};

TEST_F(EnginePageLayoutFile, TheLaidOutPageReadsBackAsOneTextAndOnePictureArea) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  ASSERT_TRUE(page.hasPicture);
  AreaAttributes pictureAttributes = rp::textAreaAttributes();
  pictureAttributes.code = kAreaCodePicture;
  const std::vector<test::EngineArea> areas{{page.textArea, rp::textAreaAttributes()}, {page.picture, pictureAttributes}};
  ASSERT_EQ(test::layOutEnginePage(page.rendered.bits.bits.data(), page.image.width, page.image.height,
                                   page.image.xResolution, areas, rp::textAreaAttributes()),
            1);

  const std::string path = (user_ / "TEXT.0001.flt").string();
  ASSERT_EQ(WritePageLayoutFileFromEngine({path, 0, false, page.image.xResolution}, nullptr, nullptr), kLayoutOk);

  PageLayout read;
  ASSERT_EQ(readPageLayoutFile(path, read), kLayoutOk);
  EXPECT_TRUE(read.cells.empty()) << "a page without tables";
  ASSERT_EQ(read.areas.size(), 2u);
  const LayoutAreaRecord* text = nullptr;
  const LayoutAreaRecord* picture = nullptr;
  for (const LayoutAreaRecord& area : read.areas) {
    if (area.kind == kAreaText) text = &area;
    if (area.kind == kAreaPicture) picture = &area;
  }
  ASSERT_NE(text, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(text->serial, 1);
  EXPECT_EQ(picture->serial, 2);

  // The text area holds the drawn text and stays inside the caller's area;
  // the picture area is the drawn picture.
  const Rect ink{page.textArea.x1 + 20, page.textArea.y1 + 20, page.textArea.x2 - 20, page.textArea.y2 - 20};
  EXPECT_TRUE(contains(text->rect, ink)) << text->rect.x1 << "," << text->rect.y1 << "," << text->rect.x2 << ","
                                         << text->rect.y2;
  EXPECT_TRUE(contains(page.textArea, text->rect));
  EXPECT_TRUE(text->direction == 0 || text->direction == 2) << "horizontal: " << text->direction;
  // 10.5 point characters at 300 dpi: an em of 44 pixels.
  EXPECT_GE(text->charSize, 30);
  EXPECT_LE(text->charSize, 50);
  EXPECT_EQ(picture->rect, page.picture);
}

}  // namespace
}  // namespace quvel::app
