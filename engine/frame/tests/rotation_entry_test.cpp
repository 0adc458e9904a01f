// RotateImageEx and the older skew entries on small pages whose lines lean
// by a known angle.

#include "engine/frame/rotation_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/frame/page_context.h"
#include "engine/layout/pipeline/page_measures.h"
#include "engine/frame/layout_history.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/imageprep/tests/skew_pages.h"
#include "engine/layout/rules/keisen_params.h"
#include "records/fld_list.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

namespace dorvane::test {
namespace {

// The layout's answers for the page the frame holds.
PageLayoutMeasures pageLayout() { return PageLayoutMeasures(framePageContext()); }

using skewtest::Lean;

constexpr int kWidth = 1600, kHeight = 1400;

std::vector<std::uint8_t> pixelsOf(const CPICT_INFO& p) {
  return {p.pixels, p.pixels + std::size_t(p.bytesPerRow) * p.height};
}

// A page held by the engine (binary, grey and closed images) and the
// caller's copy of it, laid out once (one field, a history snapshot).
class RotationTest : public FrameTest {
 protected:
  RotationTest() {
    keisenParamInit();
    attributes_.code = 2;
    attributes_.direction = 0;
  }
  ~RotationTest() override { ClearCPictInfo(&caller_); }

  void makePage(Lean lean, bool rules = false) {
    CPICT_INFO page{};
    skewtest::blankPage(page, kWidth, kHeight);
    skewtest::drawLetterRows(page, lean);
    if (rules) skewtest::block(page, 100, 40, 1500, 43);
    PageState& s = pageState();
    ClearCPictInfo(&caller_);
    ASSERT_EQ(MICopyCPictToCPict(&page, &caller_), kImgOk);
    s.layoutImage[0] = page;
    CPICT_INFO grey{};
    imgtest::make(grey, kWidth, kHeight, 8, [&](int x, int y) { return imgtest::pixel(page, x, y) ? 0u : 255u; });
    s.gimg0[0] = grey;
    ASSERT_EQ(MICopyCPictToCPict(&page, &s.closedImage[0]), kImgOk);
    ASSERT_EQ(MICopyCPictToCPict(&page, &s.rcgImage[0]), kImgOk);
    Fld* field = createFld(&s.curLayout.list[kLayoutFields]);
    field->x1 = 10, field->y1 = 10, field->x2 = 200, field->y2 = 100;
    ASSERT_EQ(saveHistorySnapshot(0), 0);
  }

  AreaAttributes attributes_{};
  CPICT_INFO caller_{};
};

TEST_F(RotationTest, UnknownTypesChangeNothing) {
  makePage(Lean{1.0});
  const std::vector<std::uint8_t> before = pixelsOf(caller_);
  double angle = 7;
  for (const std::int16_t type : {1, 13, -2}) {
    EXPECT_EQ(RotateImageEx(nullptr, type, &caller_, &attributes_, nullptr, 0, &angle, 0), -1);
  }
  EXPECT_EQ(angle, 7);
  EXPECT_EQ(pixelsOf(caller_), before);
  EXPECT_EQ(AutoRotate(1, 2, 3, 4, 5, 6, 7), 0);
  EXPECT_EQ(ManualRotate(1, 2, 3, 4, 5, 6), 0);
}

// A quarter turn turns every page image and keeps the layout, the ruled
// lines and the history; the recognition image is renewed.
TEST_F(RotationTest, QuarterTurnKeepsTheLayout) {
  makePage(Lean{0});
  PageState& s = pageState();
  const Fld* field = s.curLayout.list[kLayoutFields]->next;
  double angle = 0;
  ASSERT_EQ(RotateImageEx(nullptr, kRotateQuarterLeft, &caller_, &attributes_, nullptr, 0, &angle, 0), 0);
  EXPECT_EQ(angle, 270);
  for (const CPICT_INFO* p : {&caller_, &s.layoutImage[0], &s.gimg0[0], &s.closedImage[0], &s.rcgImage[0]}) {
    EXPECT_EQ(p->width, kHeight);
    EXPECT_EQ(p->height, kWidth);
  }
  EXPECT_EQ(pixelsOf(s.layoutImage[0]), pixelsOf(caller_));
  EXPECT_EQ(s.curLayout.list[kLayoutFields]->next, field);
  EXPECT_EQ(s.historyCount, 1);
  EXPECT_EQ(RotateImageEx(nullptr, kRotateHalf, &caller_, &attributes_, nullptr, 0, &angle, 0), 0);
  EXPECT_EQ(angle, 180);
}

// A whole-page rotation, even by 0 degrees, replaces every page image on
// the enlarged canvas, drops the layout and the history and finds the
// ruled lines again.
TEST_F(RotationTest, RotationByAnAngleRenewsThePage) {
  makePage(Lean{0}, true);
  PageState& s = pageState();
  double angle = 0;
  ASSERT_EQ(RotateImageEx(nullptr, kRotateByAngle, &caller_, &attributes_, nullptr, 0, &angle, 0), 0);
  for (const CPICT_INFO* p : {&caller_, &s.layoutImage[0], &s.gimg0[0], &s.closedImage[0], &s.rcgImage[0]}) {
    EXPECT_EQ(p->width, 1600);  // 200 bytes, a multiple of 4 already
    EXPECT_EQ(p->height, kHeight);
  }
  EXPECT_EQ(s.curLayout.list[kLayoutFields], nullptr);
  EXPECT_EQ(s.historyCount, 0);
  ASSERT_NE(s.keisenLists.horizontal, nullptr);
  EXPECT_NE(s.keisenLists.horizontal->next, s.keisenLists.horizontal);
}

// Each page image turns into the turn of its own picture, whether it holds
// the caller's pixels (the binary page, copied from the caller's turn) or
// others (a closed page with a speck, the grey page), and keeps its own
// resolutions.
TEST_F(RotationTest, EveryPageImageTakesItsOwnTurn) {
  makePage(Lean{0.8}, true);
  PageState& s = pageState();
  s.layoutImage[0].workResolution = 330;
  for (int y = 20; y < 24; ++y)
    for (int x = 20; x < 24; ++x) imgtest::setPixel(s.closedImage[0], x, y, 1 - imgtest::pixel(caller_, x, y));
  CPICT_INFO* const pictures[] = {&caller_, &s.layoutImage[0], &s.gimg0[0], &s.closedImage[0]};
  constexpr double kAngle = 1.7;
  std::vector<CPICT_INFO> expected(std::size(pictures));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(MIExtendRotation(pictures[i], &expected[i], kAngle, 1), kImgOk);
  }
  double angle = kAngle;
  ASSERT_EQ(RotateImageEx(nullptr, kRotateByAngle, &caller_, &attributes_, nullptr, 0, &angle, 0), 0);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CPICT_INFO& got = *pictures[i];
    EXPECT_EQ(got.width, expected[i].width) << i;
    EXPECT_EQ(got.height, expected[i].height) << i;
    EXPECT_EQ(got.bitsPerPixel, expected[i].bitsPerPixel) << i;
    EXPECT_EQ(got.workResolution, expected[i].workResolution) << i;
    EXPECT_EQ(got.xResolution, expected[i].xResolution) << i;
    EXPECT_EQ(pixelsOf(got), pixelsOf(expected[i])) << i;
    ClearCPictInfo(&expected[i]);
  }
  EXPECT_EQ(s.layoutImage[0].workResolution, 330);
  EXPECT_NE(pixelsOf(s.closedImage[0]), pixelsOf(caller_));
}

// Skew below the tolerance: 0, the angle output and the recognition image
// untouched.
TEST_F(RotationTest, StraightPageIsLeftAlone) {
  makePage(Lean{0.1});
  PageState& s = pageState();
  const std::uint8_t* rcg = s.rcgImage[0].pixels;
  const std::vector<std::uint8_t> before = pixelsOf(caller_);
  double angle = 42;
  EXPECT_EQ(RotateImageEx(nullptr, kRotateDeskewPage, &caller_, &attributes_, nullptr, 0, &angle, 0), 0);
  EXPECT_EQ(angle, 42);
  EXPECT_EQ(s.rcgImage[0].pixels, rcg);
  EXPECT_EQ(pixelsOf(caller_), before);
}

// Mode 5 levels a leaning page: the caller's picture and the page images
// turn alike and measure straight afterwards.
TEST_F(RotationTest, WholePageDeskew) {
  makePage(Lean{1.26});
  PageState& s = pageState();
  double angle = 0;
  ASSERT_EQ(RotateImage(nullptr, kRotateDeskewPage, &caller_, &attributes_, nullptr, 0, &angle), 0);
  EXPECT_NEAR(angle, 1.26, 0.1);
  EXPECT_GT(caller_.height, kHeight);
  EXPECT_EQ(pixelsOf(s.layoutImage[0]), pixelsOf(caller_));
  EXPECT_EQ(s.gimg0[0].height, caller_.height);
  EXPECT_EQ(s.curLayout.list[kLayoutFields], nullptr);
  double again = 0;
  EXPECT_EQ(estimateWholeSkew(pageLayout(), &again, &caller_, 2, 0, 0, 1), kSkewStraight);
}

// Only the first part leans: it is turned in the caller's picture and in
// every page image, the second part stays, and the first angle comes back.
// The parts end inside the picture.
TEST_F(RotationTest, FirstOfTwoPartsDeskewed) {
  const int split = 1199;
  CPICT_INFO page{};
  skewtest::blankPage(page, 2400, kHeight);
  CPICT_INFO half{};
  for (const auto& [x, degrees] : {std::pair{0, 1.5}, std::pair{1200, 0.0}}) {
    skewtest::blankPage(half, 1200, kHeight);
    skewtest::drawLetterRows(half, Lean{degrees});
    ASSERT_EQ(CreateBlendImage(&page, x, 0, &half, 0, 0), kImgOk);
    ClearCPictInfo(&half);
  }
  PageState& s = pageState();
  ASSERT_EQ(MICopyCPictToCPict(&page, &caller_), kImgOk);
  ASSERT_EQ(MICopyCPictToCPict(&page, &s.closedImage[0]), kImgOk);
  s.layoutImage[0] = page;
  const std::vector<std::uint8_t> before = pixelsOf(caller_);
  double angle = 0;
  ASSERT_EQ(RotateImageEx(nullptr, kRotateDeskewParts, &caller_, &attributes_, nullptr, split, &angle, 1), 0);
  EXPECT_NEAR(angle, 1.5, 0.1);
  EXPECT_EQ(pixelsOf(s.layoutImage[0]), pixelsOf(caller_));
  EXPECT_EQ(pixelsOf(s.closedImage[0]), pixelsOf(caller_));
  EXPECT_NE(pixelsOf(caller_), before);
  // The right part is untouched.
  CPICT_INFO left{}, right{}, rightBefore{};
  CPICT_INFO original = caller_;
  original.pixels = const_cast<std::uint8_t*>(before.data());
  ASSERT_EQ(MakeSubPictImageFromPict(&caller_, split + 1, 0, 2399, kHeight - 1, &right), kImgOk);
  ASSERT_EQ(MakeSubPictImageFromPict(&original, split + 1, 0, 2399, kHeight - 1, &rightBefore), kImgOk);
  EXPECT_EQ(pixelsOf(right), pixelsOf(rightBefore));
  double leftAngle = 0;
  ASSERT_EQ(MakeSubPictImageFromPict(&caller_, 0, 0, split, kHeight - 1, &left), kImgOk);
  left.workResolution = 300;
  EXPECT_EQ(estimateWholeSkew(pageLayout(), &leftAngle, &left, 2, 0, 0, 1), kSkewStraight);
  for (CPICT_INFO* p : {&left, &right, &rightBefore}) ClearCPictInfo(p);
}

// The older entry measures a 1-bit buffer of 16-bit rows; afterwards the
// engine's binary page is its own copy, so the caller may free the buffer.
TEST_F(RotationTest, OldEntryMeasuresABufferAndKeepsACopy) {
  CPICT_INFO page{};
  skewtest::blankPage(page, kWidth, kHeight);
  skewtest::drawLetterRows(page, Lean{-1.26});
  const std::size_t rowBytes = 2 * ((kWidth + 15) / 16);
  quvel::GHandle buffer = quvel::ghAlloc(rowBytes * kHeight);
  {
    auto* bits = static_cast<std::uint8_t*>(quvel::ghLock(buffer));
    for (int y = 0; y < kHeight; ++y) std::memcpy(bits + y * rowBytes, page.pixels + y * page.bytesPerRow, rowBytes);
    quvel::ghUnlock(buffer);
  }
  attributes_.code = 255;
  std::int16_t tenths = 0, cx = 0, cy = 0;
  EXPECT_EQ(AutoRotateEx(nullptr, kWidth, kHeight, &attributes_, 0, nullptr, &tenths, &cx, &cy), -1);
  ASSERT_EQ(AutoRotateEx(buffer, kWidth, kHeight, &attributes_, 0, nullptr, &tenths, &cx, &cy), kSkewMeasured);
  double angle = 0;
  page.workResolution = 400;
  ASSERT_EQ(estimateWholeSkew(pageLayout(), &angle, &page, -1, 0, 0, 0), kSkewMeasured);
  EXPECT_EQ(tenths, static_cast<std::int16_t>(angle * 10));
  EXPECT_TRUE(tenths == -12 || tenths == -13) << tenths;
  EXPECT_EQ(cx, kWidth / 2);
  EXPECT_EQ(cy, kHeight / 2);
  EXPECT_EQ(quvel::ghLockCount(buffer), 0u);
  const CPICT_INFO& held = pageState().layoutImage[0];
  {
    auto* bits = static_cast<std::uint8_t*>(quvel::ghLock(buffer));
    EXPECT_NE(held.pixels, bits);
    EXPECT_EQ(std::memcmp(held.pixels, bits, rowBytes * kHeight), 0);
    quvel::ghUnlock(buffer);
  }
  quvel::ghFree(buffer);
  // A buffer shorter than its rows is refused.
  quvel::GHandle small = quvel::ghAlloc(rowBytes * 10);
  EXPECT_EQ(AutoRotateEx(small, kWidth, kHeight, &attributes_, 0, nullptr, &tenths, &cx, &cy), -1);
  quvel::ghFree(small);
  ClearCPictInfo(&page);
}

}  // namespace
}  // namespace dorvane::test
