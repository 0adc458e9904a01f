// Image regions saved with the text of their areas and the styled lines
// of the page layout file painted over.

#include "app/document/image_region_without_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/picture_holder.h"
#include "app/core/tests/test_home.h"
#include "app/document/page_layout_file.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

constexpr std::uint8_t kPaper = 200;

class WithoutTextTest : public ::testing::Test {
 protected:
  // A grey 300 x 200 page at 300 dpi with black marks: a letter at
  // (20, 20), another at (200, 20), a styled line at y 150 and a plain
  // line at y 180.
  ImageFileFacts writePage() {
    PictureHolder page;
    page.p.width = 300;
    page.p.height = 200;
    page.p.bitsPerPixel = 8;
    page.p.xResolution = page.p.yResolution = page.p.workResolution = 300;
    EXPECT_EQ(CreateNewImageToCPictInfo(&page.p), kImgOk);
    std::memset(page.p.pixels, kPaper, std::size_t(page.p.bytesPerRow) * page.p.height);
    auto black = [&](int x1, int y1, int x2, int y2) {
      for (int y = y1; y <= y2; ++y) std::memset(page.p.pixels + y * page.p.bytesPerRow + x1, 0, std::size_t(x2 - x1 + 1));
    };
    black(20, 20, 30, 40);
    black(200, 20, 210, 40);
    black(50, 150, 250, 151);
    black(50, 180, 250, 181);
    const std::string path = (home_.root() / "page.png").string();
    page.p.filePath = path.c_str();
    page.p.saveFileType = kPictFilePng;
    EXPECT_EQ(SaveImageFileProc(&page.p), kImgOk);
    page.p.filePath = nullptr;
    return ImageFileFacts{path, 300, 200, 300};
  }

  std::string writeLayout() {
    PageLayout layout;
    layout.lines.push_back(LayoutLineRecord{Rect{50, 150, 250, 151}, 0, 101});
    layout.lines.push_back(LayoutLineRecord{Rect{50, 180, 250, 181}, 0, 1});
    const std::string path = (home_.root() / "page.fld").string();
    EXPECT_EQ(writePageLayoutFile(path, layout), kLayoutOk);
    return path;
  }

  PictureHolder load(const std::string& path) {
    PictureHolder out;
    out.p.filePath = path.c_str();
    EXPECT_EQ(LoadImageFileProc(&out.p, 0, 0), kImgOk);
    out.p.filePath = nullptr;
    return out;
  }

  test::TestHome home_;
};

std::uint8_t at(const CPICT_INFO& p, int x, int y) { return p.pixels[y * p.bytesPerRow + x]; }

TEST_F(WithoutTextTest, AreasAndStyledLinesArePaintedOver) {
  const ImageFileFacts source = writePage();
  RegionTarget target;
  target.rect = Rect{0, 0, 299, 199};
  target.path = (home_.root() / "background.png").string();
  target.resolution = 300;
  target.format = kPictFilePng;
  const Rect area{10, 10, 60, 60};
  const UniqueGHandle areas(ghAlloc(sizeof(Rect)));
  std::memcpy(GLockGuard(areas.get()).data(), &area, sizeof area);
  ASSERT_EQ(SaveImageRegionWithoutText(source, target, areas.get(), 1, writeLayout()), 1);

  const PictureHolder saved = load(target.path);
  ASSERT_EQ(saved.p.width, 300);
  EXPECT_EQ(at(saved.p, 25, 30), kPaper);   // the letter in the area
  EXPECT_EQ(at(saved.p, 150, 150), kPaper);  // the styled line
  EXPECT_EQ(at(saved.p, 205, 30), 0);       // the letter outside every area
  EXPECT_EQ(at(saved.p, 150, 180), 0);      // the plain line

  // Without areas and layout only the cut is made.
  ASSERT_EQ(SaveImageRegionWithoutText(source, target, nullptr, 0, ""), 1);
  EXPECT_EQ(at(load(target.path).p, 25, 30), 0);
  EXPECT_EQ(SaveImageRegionWithoutText(ImageFileFacts{"/no/such/page.png", 1, 1, 300}, target, nullptr, 0, ""), 0);
}

}  // namespace
}  // namespace quvel::app
