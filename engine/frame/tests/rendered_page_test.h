#pragma once
// Pages drawn with a Japanese face for the layout tests on rendered pages:
// runs of text drawn by the dictionary builder's renderer into the page's
// binary image, and a fixture with the frame's services, the Japanese
// recogniser of the generated data set (the test fails without it) and the
// thresholds at their defaults.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/page_state.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/linerecog/tests/data_test_support.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"

namespace renderedpage {

inline constexpr std::int16_t kDpi = 300;
inline constexpr std::int32_t kWidth = 2000, kHeight = 1600;
inline constexpr double kBodyEm = 10.5 / 72 * kDpi;

// One run of text: horizontal from the left end of its baseline, vertical
// from the top of its centre line.
struct TextRun {
  const char* text;
  double x;
  double y;
  double em = kBodyEm;
  bool vertical = false;
};

// Draws the runs with the face into the page, ORing their ink in.
inline void drawRuns(quvel::dictbuild::FontFace& face, CPICT_INFO& page, const std::vector<TextRun>& runs) {
  for (const TextRun& r : runs) {
    const auto shaped = quvel::dictbuild::shapeCodes(face, quvel::dictbuild::codesFromUtf8(r.text), r.vertical);
    const auto placed = quvel::dictbuild::placeRun(face, shaped, r.em, r.vertical, r.x, r.y, 0, 0);
    const auto rendered = quvel::dictbuild::renderPlaced(face, placed, r.em, kWidth, kHeight, {}, false);
    const int bytes = std::min(rendered.bits.bytesPerRow, page.bytesPerRow);
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* row = bitRow(page, y);
      const std::uint8_t* from = &rendered.bits.bits[static_cast<std::size_t>(y) * rendered.bits.bytesPerRow];
      for (int b = 0; b < bytes; ++b) row[b] |= from[b];
    }
  }
}

// A blank kWidth x kHeight page at kDpi as the page's binary image.
class RenderedPageTest : public dorvane::test::FrameTest {
 protected:
  void SetUp() override {
    datatest::openDataSet(&recognizer_);
    if (HasFatalFailure()) return;
    registerFrameServices();
    dorvane::test::setLayoutDefaults();
    CPICT_INFO& image = page();
    image.width = kWidth;
    image.height = kHeight;
    image.bitsPerPixel = 1;
    image.xResolution = image.yResolution = image.workResolution = kDpi;
    ASSERT_EQ(CreateNewImageToCPictInfo(&image), kImgOk);
  }
  void TearDown() override {
    if (recognizer_) {
      unregisterFrameServices();
    }
  }

  CPICT_INFO& page() { return pageState().layoutImage[0]; }

  std::unique_ptr<datatest::OpenRecognizer> recognizer_;
};

}  // namespace renderedpage
