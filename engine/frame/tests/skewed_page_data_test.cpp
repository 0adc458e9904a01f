// Skew of whole A4 pages at 300 dpi rendered by the dictionary builder's
// renderer and turned by a known angle, with the generated dictionary set
// and region model open ($QUVEL_DATA_DIR): both measuring methods, the
// page levelled by RotateImageEx and laid out as before, and a two-page
// spread whose halves lean each its own way. Skipped without the set or
// the fonts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/frame/page_context.h"
#include "engine/layout/pipeline/page_measures.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/tests/rendered_data_page.h"
#include "engine/imageprep/binary_rotation.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/imageprep/slope_thresholds.h"
#include "engine/layout/fixtures/mixed_page.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/region_model.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

// The layout's answers for the page the frame holds.
PageLayoutMeasures pageLayout() { return PageLayoutMeasures(framePageContext()); }

namespace db = quvel::dictbuild;
using dorvane::listNodes;

constexpr double kEm = 10.5 / 72 * mixedpage::kDpi;  // 10.5 point
constexpr double kLean = 1.26;

std::vector<std::string> sampleLines(int n, std::size_t characters) {
  static const char* const kLines[] = {
      "本日は晴天なり。明日の天気は曇りのち雨となる見込みです。", "会議は午後二時から第三会議室で開かれます。",
      "資料は前日までに各自で印刷しておいてください。", "出席者は部長、課長、担当者の三名を予定しています。",
      "議題は来期の予算案と新しい製品の発売日程です。"};
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    const std::string line = kLines[i % 5];
    out.push_back(line.substr(0, std::min(line.size(), 3 * characters)));
  }
  return out;
}

// The numbers of lines of the text fields, left to right.
std::vector<int> linesOfTextFields(const Fld* fields) {
  std::vector<std::pair<std::int32_t, int>> found;
  for (const Fld* f : listNodes(const_cast<Fld*>(fields))) {
    if (f->attr.kind == kFldKindText) found.emplace_back(f->x1, numberOfTextLines(f->lines));
  }
  std::sort(found.begin(), found.end());
  std::vector<int> counts;
  for (const auto& [x, n] : found) counts.push_back(n);
  return counts;
}

class SkewedPage : public dorvane::test::RenderedDataPageTest {
 protected:
  void SetUp() override {
    RenderedDataPageTest::SetUp();
    SlopeThresholdInit();
  }
  void TearDown() override {
    ClearCPictInfo(&caller_);
    RenderedDataPageTest::TearDown();
  }

  CPICT_INFO& page() { return pageState().layoutImage[0]; }

  // Lines of text starting at (x, baseline + i * pitch), drawn onto `target`
  // at its own size.
  void drawLines(CPICT_INFO& target, const std::vector<std::string>& lines, double x, double baseline,
                 double pitch) {
    std::vector<db::PlacedChar> chars;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto run = db::shapeCodes(*face_, db::codesFromUtf8(lines[i]), false);
      auto placed = db::placeRun(*face_, run, kEm, false, x, baseline + pitch * static_cast<double>(i), 0,
                                 static_cast<int>(i));
      chars.insert(chars.end(), placed.begin(), placed.end());
    }
    const db::RenderedText r = db::renderPlaced(*face_, chars, kEm, target.width, target.height, {}, false);
    const std::size_t row = static_cast<std::size_t>(std::min(r.bits.bytesPerRow, target.bytesPerRow));
    for (int y = 0; y < std::min(r.bits.height, target.height); ++y)
      std::memcpy(bitRow(target, y), &r.bits.bits[static_cast<std::size_t>(y) * r.bits.bytesPerRow], row);
  }

  // The page laid out by GetLayout as one caller's text area (code 0,
  // direction undecided).
  const Fld* layOut() { return layOutWholePage(AreaAttributes{}, true); }

  // The caller's picture: a copy of the engine's page.
  void keepCallerCopy() {
    ClearCPictInfo(&caller_);
    ASSERT_EQ(MICopyCPictToCPict(&page(), &caller_), kImgOk);
  }

  CPICT_INFO caller_{};
};

// Lines descending 1.26 degrees to the right measure 1.26 by letters and by
// contours; RotateImageEx levels the page (measured again: straight) and
// GetLayout finds the lines of the unturned page.
TEST_F(SkewedPage, LeaningPageIsMeasuredLevelledAndLaidOutAsBefore) {
  ASSERT_TRUE(mixedpage::makeBlankPage(page()));
  drawLines(page(), sampleLines(20, 40), 250, 400, 75);
  const std::vector<int> straightLines = linesOfTextFields(layOut());
  ASSERT_EQ(straightLines, std::vector<int>{20});

  ASSERT_EQ(rotateBinaryImage(&page(), -kLean, 0), kRotationOk);
  double byLetters = 0;
  normalizeSlopeThreshold(1, page().workResolution);
  EXPECT_EQ(letterSkew(pageLayout(), &page(), 1, &byLetters, 0, 1), 1);
  EXPECT_NEAR(byLetters, kLean, 0.1);
  // Letters of 10.5 point are too small for the contour method, which
  // gives nothing here; the automatic area's order falls back on letters.
  double byContours = 0;
  EXPECT_EQ(contourSkew(pageLayout(), &page(), 1, &byContours, 1), 0);
  double angle = 0;
  EXPECT_EQ(estimateWholeSkew(pageLayout(), &angle, &page(), -1, 0, 0, 1), kSkewMeasured);
  EXPECT_NEAR(angle, kLean, 0.1);

  keepCallerCopy();
  AreaAttributes attributes{};
  attributes.code = kAreaCodeText;
  attributes.direction = kDirectionUndecided;
  angle = 0;
  ASSERT_EQ(RotateImageEx(nullptr, 5, &caller_, &attributes, nullptr, 0, &angle, 1), 0);
  EXPECT_NEAR(angle, kLean, 0.1);
  double again = 0;
  EXPECT_EQ(estimateWholeSkew(pageLayout(), &again, &page(), 0, 0, 0, 1), kSkewStraight);
  EXPECT_EQ(linesOfTextFields(layOut()), straightLines);
}

// Underlined lines: the underlines are long enough for the contour method,
// which measures the lean as the letters do.
TEST_F(SkewedPage, UnderlinedPageIsMeasuredByContours) {
  ASSERT_TRUE(mixedpage::makeBlankPage(page()));
  drawLines(page(), sampleLines(20, 40), 250, 400, 75);
  for (int i = 0; i < 20; ++i) {
    const quvel::Rect underline{250, 400 + 75 * i + 12, 2000, 400 + 75 * i + 14};
    fillImageRect(&page(), &underline);
  }
  ASSERT_EQ(rotateBinaryImage(&page(), -kLean, 0), kRotationOk);
  normalizeSlopeThreshold(1, page().workResolution);
  double byContours = 0;
  EXPECT_EQ(contourSkew(pageLayout(), &page(), 1, &byContours, 1), 1);
  EXPECT_NEAR(byContours, kLean, 0.1);
  double angle = 0;
  EXPECT_EQ(estimateWholeSkew(pageLayout(), &angle, &page(), -1, 0, 0, 0), kSkewMeasured);
  EXPECT_NEAR(angle, kLean, 0.1);
}

// A spread of two pages leaning +1 and -1.5 degrees: mode 9 turns each half
// by its own angle, and both measure straight afterwards.
TEST_F(SkewedPage, SpreadHalvesAreLevelledEachByItsOwnAngle) {
  CPICT_INFO& spread = page();
  spread.width = 3200;
  spread.height = 2200;
  spread.bitsPerPixel = 1;
  spread.xResolution = spread.yResolution = spread.workResolution = mixedpage::kDpi;
  ASSERT_EQ(CreateNewImageToCPictInfo(&spread), kImgOk);
  const double leans[2] = {1.0, -1.5};
  for (int half = 0; half < 2; ++half) {
    CPICT_INFO one{};
    ASSERT_TRUE(pagetest::makeBlankPicture(one, 1600, 2200, 1, mixedpage::kDpi));
    drawLines(one, sampleLines(24, 20), 200, 300, 75);
    ASSERT_EQ(rotateBinaryImage(&one, -leans[half], 0), kRotationOk);
    ASSERT_EQ(CreateBlendImage(&spread, half * 1600, 0, &one, 0, 0), kImgOk);
    ClearCPictInfo(&one);
  }
  keepCallerCopy();
  AreaAttributes attributes{};
  attributes.code = kAreaCodeText;
  attributes.direction = kDirectionUndecided;
  double angle = 0;
  ASSERT_EQ(RotateImageEx(nullptr, 9, &caller_, &attributes, nullptr, 0, &angle, 1), 0);
  EXPECT_NEAR(angle, leans[0], 0.1);
  double left = 0, right = 0;
  quvel::Rect leftRect{}, rightRect{};
  EXPECT_EQ(estimateHalfSkew(pageLayout(), &left, &right, &leftRect, &rightRect, &page(), 0, 0, 0, 1), kSkewStraight)
      << left << " " << right;
  EXPECT_GT(leftRect.x2, 1400);
  EXPECT_LT(leftRect.x2, 1800);
}

}  // namespace
