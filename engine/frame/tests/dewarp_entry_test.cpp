// RotateImageEx straightening book pages: the page analysis measured on the
// engine's binary page, the caller's picture and every page image corrected
// alike.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/frame/page_state.h"
#include "engine/frame/rotation_entry.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/imageprep/tests/book_pages.h"
#include "engine/layout/rules/keisen_params.h"
#include "platform/imageio/imageio.h"

namespace dorvane::test {
namespace {

std::vector<std::uint8_t> pixelsOf(const CPICT_INFO& p) {
  return {p.pixels, p.pixels + std::size_t(p.bytesPerRow) * p.height};
}

// The page held by the engine (binary, grey, closed) and the caller's grey
// copy of it.
class DewarpEntryTest : public FrameTest {
 protected:
  DewarpEntryTest() {
    keisenParamInit();
    attributes_.code = 2;
    attributes_.direction = 0;
  }
  ~DewarpEntryTest() override { ClearCPictInfo(&caller_); }

  // `page` becomes the engine's binary page; the caller holds its grey copy.
  void hold(CPICT_INFO& page) {
    PageState& s = pageState();
    CPICT_INFO grey{};
    ASSERT_EQ(MakeGrayScaleDataFromBinData(&page, &grey), kImgOk);
    ClearCPictInfo(&caller_);
    ASSERT_EQ(MICopyCPictToCPict(&grey, &caller_), kImgOk);
    s.gimg0[0] = grey;
    ASSERT_EQ(MICopyCPictToCPict(&page, &s.closedImage[0]), kImgOk);
    s.layoutImage[0] = page;
  }

  int rotate(std::int16_t type, double* angle) {
    return RotateImageEx(nullptr, type, &caller_, &attributes_, nullptr, 0, angle, 0);
  }

  AreaAttributes attributes_{};
  CPICT_INFO caller_{};
};

// An A4-wide page (the skew measurement wants lines that long): the bow
// pulls the measured angle below the turn, and the line model takes up the
// rest.
TEST_F(DewarpEntryTest, BentTurnedPageIsStraightened) {
  CPICT_INFO page{};
  booktest::letterPage(page, 2480, 1800, booktest::bentLines(1.0, 1.0, 100, 2380));
  ASSERT_GT(booktest::straightness(page).worst, 7.0);
  hold(page);
  double angle = 0;
  ASSERT_EQ(rotate(kRotateDewarpPage, &angle), 0);
  EXPECT_NEAR(angle, 1.0, 0.6);
  PageState& s = pageState();
  EXPECT_GT(caller_.width, 2480);
  EXPECT_EQ(caller_.bitsPerPixel, 8);
  for (const CPICT_INFO* p : {&caller_, &s.layoutImage[0]}) {
    const booktest::Straightness st = booktest::straightness(*p);
    EXPECT_GE(st.lines, 20) << p->bitsPerPixel;
    EXPECT_LE(st.worst, 5.0) << p->bitsPerPixel;
  }
  EXPECT_EQ(s.layoutImage[0].width, caller_.width);
  EXPECT_EQ(s.gimg0[0].height, caller_.height);
  EXPECT_NE(s.rcgImage[0].pixels, nullptr);
}

TEST_F(DewarpEntryTest, SpreadHalvesAreStraightenedOneByOne) {
  // Two A4-wide pages turned 1 degree opposite ways and bent opposite ways.
  CPICT_INFO page{};
  booktest::letterPage(page, 4960, 1800, booktest::bentLines(1.0, 1.0, 100, 2380));
  const booktest::Lines right = booktest::bentLines(-1.0, -1.0, 2580, 4860);
  for (int k = 0; k < right.count; ++k) {
    for (int x = right.x1 + right.indent(k) % 28; x + 20 <= right.lineEnd(k); x += 28) {
      const int top = right.y1 + right.pitch * k + int(std::lround(right.bow(x + 10.0)));
      const quvel::Rect r{x, top, x + 19, top + 23};
      fillImageRect(&page, &r);
    }
  }
  const quvel::Rect gutter{2465, 0, 2494, 1799};
  fillImageRect(&page, &gutter);
  hold(page);
  double angle = 0;
  ASSERT_EQ(rotate(kRotateDewarpSpread, &angle), 0);
  EXPECT_EQ(caller_.width, 4960);
  for (const CPICT_INFO* p : {&caller_, &pageState().layoutImage[0]}) {
    for (const quvel::Rect half : {quvel::Rect{0, 0, 2470, 1799}, quvel::Rect{2490, 0, 4959, 1799}}) {
      imgtest::Pict part;
      ASSERT_EQ(MakeSubPictImageFromPict(p, &half, &part.p), kImgOk);
      const booktest::Straightness st = booktest::straightness(part.p);
      EXPECT_GE(st.lines, 20) << p->bitsPerPixel;
      EXPECT_LE(st.worst, 5.0) << p->bitsPerPixel;
    }
  }
}

TEST_F(DewarpEntryTest, PortraitSpreadChangesNothing) {
  CPICT_INFO page{};
  booktest::textPage(page, 1600, 1800, booktest::bentLines(1.0));
  hold(page);
  const std::vector<std::uint8_t> before = pixelsOf(caller_);
  for (const std::int16_t type : {kRotateDewarpSpread, kRotateDeskewSpread}) {
    double angle = 7;
    EXPECT_EQ(rotate(type, &angle), 0);
    EXPECT_EQ(angle, 7);
    EXPECT_EQ(pixelsOf(caller_), before);
  }
}

}  // namespace
}  // namespace dorvane::test
