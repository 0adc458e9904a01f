// Resolutions of pages read from files, and the fax stretch.

#include <gtest/gtest.h>

#include "app/core/picture_holder.h"
#include "app/imageview/image_file_rules.h"
#include "app/imageview/tests/image_doc_fixture.h"

namespace quvel::app {
namespace {

TEST(ImageFileRules, PagesOfSeveralTakeTheStoredResolutionWhenItIsUsable) {
  struct Case {
    int stored, expected;
  };
  for (const Case& c : {Case{1, 1}, Case{72, 72}, Case{600, 600}, Case{601, 300}, Case{0, 300}, Case{-5, 300}}) {
    EXPECT_EQ(multiPageResolution(c.stored, 300), c.expected) << c.stored;
  }
}

TEST(ImageFileRules, OnePageFilesWithCameraDataFollowTheirPixelSize) {
  struct Case {
    int stored;
    bool exif;
    std::int32_t width, height;
    int expected;
  };
  const Case cases[] = {
      {72, true, 3000, 4000, 400},    {72, true, 4000, 3000, 400},  // either orientation
      {72, false, 3000, 4000, 72},    {0, false, 3000, 4000, 300},  // the default without a stored one
      {150, true, 1000, 1000, 200},   {72, true, 1663, 2348, 200},   {72, true, 1664, 2348, 300},
      {72, true, 2490, 3517, 300},    {72, true, 3317, 4687, 400},   {72, true, 3318, 4688, 600},
      {200, true, 3000, 4000, 200},   {600, true, 100, 100, 600},    {700, false, 10, 10, 300},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(onePageResolution(c.stored, c.exif, c.width, c.height, 300), c.expected)
        << c.stored << " " << c.exif << " " << c.width << "x" << c.height;
  }
}

TEST(ImageFileRules, AFaxPageIsStretchedAlongItsLowerResolution) {
  struct Case {
    int x, y;
    std::int32_t width, height;
    int dpi;
  };
  for (const Case& c : {Case{200, 100, 64, 96, 200}, Case{100, 200, 128, 48, 200}, Case{300, 300, 64, 48, 300},
                        Case{0, 100, 64, 48, 0}}) {
    PictureHolder picture = test::makePicture(64, 48, 1, c.x, c.y);
    picture.p.xResolution = static_cast<std::int16_t>(c.x);
    ASSERT_EQ(stretchToSquarePixels(&picture.p), 1);
    EXPECT_EQ(picture.p.width, c.width) << c.x << "x" << c.y;
    EXPECT_EQ(picture.p.height, c.height) << c.x << "x" << c.y;
    EXPECT_EQ(picture.p.bitsPerPixel, 1);
    EXPECT_EQ(picture.p.xResolution, c.dpi);
  }
}

}  // namespace
}  // namespace quvel::app
