// Image regions cut, shrunk to the target resolution and saved.

#include "app/core/image_regions.h"

#include <gtest/gtest.h>

#include "app/core/picture_holder.h"
#include "app/core/tests/test_home.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

// Checks how a rectangle of a page image is cut out, scaled down and saved. The resolution rule is
// tested first with plain numbers, because it decides the scaling of everything after it. The
// later tests write a synthetic page to a temporary folder, save a region of it and read the size
// and resolution back from the resulting file. A successful save returns 1 and a failed one 0.
TEST(ImageRegions, ResolutionRules) {
  struct Case {
    int target, quality, bits, loaded, source, expected;
  };
  // For 8 bits the smaller of target and source is taken and then raised to at least 72: 300
  // against 70 gives 70, so 72. For 1 bit the target plays no part, and the quality picks a share
  // of the image's own resolution, with the same floor afterwards.
  const Case cases[] = {
      {400, 75, 8, 300, 300, 300},  // above the source: the source's
      {150, 75, 8, 300, 300, 150},
      {300, 75, 8, 70, 70, 72},     // a low source: 72, not shrunk
      {60, 75, 8, 300, 300, 72},    // a low target: 72
      {400, 30, 1, 300, 300, 120},  // 1 bit, quality 30: 0.4 of its own
      {400, 75, 1, 300, 300, 210},  // 1 bit, quality 75: 0.7 of its own
      {100, 50, 1, 300, 300, 300},  // 1 bit, other quality: its own
      {400, 30, 1, 150, 150, 72},   // 0.4 x 150 = 60: 72
  };
  for (const Case& c : cases) {
    EXPECT_EQ(regionResolution(c.target, c.quality, c.bits, c.loaded, c.source), c.expected)
        << c.target << " " << c.quality << " " << c.bits << " " << c.source;
  }
}

class ImageRegionsTest : public ::testing::Test {
 protected:
  // A grey 400 x 300 page stating `dpi`, saved as PNG.
  ImageFileFacts writePage(int dpi) {
    PictureHolder page;
    page.p.width = 400;
    page.p.height = 300;
    page.p.bitsPerPixel = 8;
    page.p.xResolution = page.p.yResolution = page.p.workResolution = std::int16_t(dpi);
    // Size and depth must be set before this call, which provides the pixel buffer and row length
    // that the loop below relies on.
    EXPECT_EQ(CreateNewImageToCPictInfo(&page.p), kImgOk);
    // Rows are addressed by bytesPerRow, not width, because a row may be padded. The values form a
    // diagonal ramp that wraps at 256.
    for (int y = 0; y < page.p.height; ++y)
      for (int x = 0; x < page.p.width; ++x) page.p.pixels[y * page.p.bytesPerRow + x] = std::uint8_t((x + y) % 256);
    const std::string path = (home_.root() / "page.png").string();
    page.p.filePath = path.c_str();
    page.p.saveFileType = kPictFilePng;
    EXPECT_EQ(SaveImageFileProc(&page.p), kImgOk);
    // The page only borrows the path's characters. `path` is destroyed before `page`, so the
    // pointer is cleared while it is still valid.
    page.p.filePath = nullptr;
    return ImageFileFacts{path, 400, 300, std::int16_t(dpi)};
  }
  // The saved file's size and resolution.
  CPICT_INFO look(const std::string& path) {
    // The returned facts still point into the caller's string, so filePath may be used only as
    // long as that string lives.
    CPICT_INFO facts{};
    facts.filePath = path.c_str();
    EXPECT_EQ(LookImageInfo(&facts), kImgOk) << path;
    return facts;
  }
  test::TestHome home_;
};

TEST_F(ImageRegionsTest, SavesAtTheRegionResolution) {
  struct Case {
    const char* name;
    int sourceDpi, targetDpi;
    int width, height, savedDpi;
  };
  // The rectangle's edges are inclusive: 100 to 299 is 200 pixels and 50 to 149 is 100. Going from
  // 300 to 150 halves both. The 70 dpi source is stated as 72, but its pixels aren't enlarged.
  const Case cases[] = {
      {"target above the source", 300, 400, 200, 100, 300},
      {"a 70 dpi source", 70, 300, 200, 100, 72},
      {"half the source", 300, 150, 100, 50, 150},
  };
  for (const Case& c : cases) {
    const ImageFileFacts source = writePage(c.sourceDpi);
    RegionTarget target;
    target.rect = Rect{100, 50, 299, 149};
    target.path = (home_.root() / "region.bmp").string();
    target.resolution = c.targetDpi;
    target.format = kPictFileBmp;
    ASSERT_EQ(SaveImageRegion(source, target), 1) << c.name;
    const CPICT_INFO saved = look(target.path);
    EXPECT_EQ(saved.width, c.width) << c.name;
    EXPECT_EQ(saved.height, c.height) << c.name;
    // BMP stores whole pixels per metre: 300 dpi becomes 11811, which converts back to 299.9994,
    // so an exact 300 depends on rounding.
    EXPECT_EQ(saved.xResolution, c.savedDpi) << c.name;
  }
}

TEST_F(ImageRegionsTest, FailuresGiveZero) {
  const ImageFileFacts source = writePage(300);
  RegionTarget target;
  target.rect = Rect{500, 500, 600, 600};  // outside the page
  target.path = (home_.root() / "region.bmp").string();
  target.resolution = 300;
  EXPECT_EQ(SaveImageRegion(source, target), 0);
  // The rectangle now lies inside the page, so the next failure can come only from the missing
  // source file. The last case likewise returns to the good source and leaves just the absent
  // folder as the cause.
  target.rect = Rect{0, 0, 9, 9};
  EXPECT_EQ(SaveImageRegion(ImageFileFacts{(home_.root() / "none.png").string(), 1, 1, 300}, target), 0);
  target.path = (home_.root() / "no-folder" / "region.bmp").string();
  EXPECT_EQ(SaveImageRegion(source, target), 0);
}

}  // namespace
}  // namespace quvel::app
