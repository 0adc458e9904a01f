// InstantRecognizeEx on small pictures: what it takes over, what it refuses
// and what it writes, with the engine's services as the tests leave them.

#include <gtest/gtest.h>

#include "engine/core/fixtures/layout_main_function.h"
#include "engine/core/recognition_port.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/imageprep/tests/skew_pages.h"
#include "engine/imageprep/tests/letter_pages.h"
#include "platform/base/global_memory.h"
#include "platform/imageio/tests/test_pictures.h"

namespace dorvane::test {
namespace {

struct Buffers {
  quvel::GHandle cells = quvel::ghAlloc(18 * 10);
  quvel::GHandle rects = quvel::ghAlloc(16 * 10);
  int cellCount = 10, rectCount = 10;
  ~Buffers() {
    quvel::ghFree(cells);
    quvel::ghFree(rects);
  }
  int read(CPICT_INFO* picture, const AreaAttributes* attributes) {
    return InstantRecognizeEx(picture, attributes, 1, cells, &cellCount, rects, &rectCount, nullptr, 0);
  }
};

// The recogniser reads the test letters; the layout main finds no field,
// so that nothing needs the dictionaries.
class CornerLetters : public UnloadedRecognition {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* image, Recg* box, const TextLine*, std::int32_t) const override {
    return lettertest::readCornerLetter(image, box);
  }
};

class InstantRecognitionTest : public FrameTest {
 protected:
  InstantRecognitionTest() {
    pageState().recognisers = &letters_;
    pageState().layoutMain = &layout_;
  }

  dorvane::testing::LayoutMainFunction layout_{
      [](LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) { return 1; }};

 private:
  CornerLetters letters_;
};

TEST_F(InstantRecognitionTest, TakesOverOneBitPicturesAndRefusesOtherDepths) {
  AreaAttributes attributes{};
  {
    imgtest::Pict picture;
    lettertest::letterPage(picture.p, lettertest::kTop | lettertest::kLeft);
    Buffers out;
    EXPECT_EQ(out.read(picture.get(), &attributes), 0);
    EXPECT_EQ(picture->pixels, nullptr);  // taken over and released
    EXPECT_EQ(out.cellCount, 0);
    EXPECT_EQ(out.rectCount, 0);
  }
  {
    imgtest::Pict picture;
    imgtest::make(picture.p, 64, 64, 8, [](int, int) { return 255u; });
    picture->bitsPerPixel = 2;
    Buffers out;
    EXPECT_EQ(out.read(picture.get(), &attributes), -1);
    EXPECT_NE(picture->pixels, nullptr);
    EXPECT_EQ(out.cellCount, 10);  // nothing written
    EXPECT_EQ(out.rectCount, 10);
    picture->bitsPerPixel = 8;
  }
  {
    imgtest::Pict grey;
    imgtest::make(grey.p, 400, 300, 8, [](int x, int y) { return (x / 40 + y / 40) % 2 ? 0u : 255u; });
    Buffers out;
    out.cellCount = out.rectCount = 0;
    EXPECT_EQ(InstantRecognize(grey.get(), nullptr, 1, nullptr, &out.cellCount, nullptr, &out.rectCount, nullptr), 0);
    EXPECT_NE(grey->pixels, nullptr);  // only 1-bit pictures are taken over
    EXPECT_EQ(out.cellCount, 0);
    EXPECT_EQ(out.rectCount, 0);
  }
  EXPECT_EQ(GetGBKLang(), 0);
}

// A colour page whose lines lean 2 degrees: deskewed onto a larger canvas,
// except when the set-up binarises line by line, which deskews by itself.
TEST_F(InstantRecognitionTest, ColourPagesAreNotDeskewedWhenBinarisedLineByLine) {
  static int laidOutWidth = 0;
  layout_.set([](LayoutFlds*, CPICT_INFO* image, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) {
    laidOutWidth = image->width;
    return 1;
  });
  CPICT_INFO leaning{};
  skewtest::blankPage(leaning, 1200, 900);
  skewtest::drawLetterRows(leaning, skewtest::Lean{2.0});
  const std::int16_t savedMode = imageSetupState().binarizeMode;
  for (const std::int16_t mode : {std::int16_t{kSetupByLines}, std::int16_t{kSetupOtsu}}) {
    imgtest::Pict colour;
    imgtest::make(colour.p, leaning.width, leaning.height, 24,
                  [&leaning](int x, int y) { return imgtest::pixel(leaning, x, y) ? 0u : 0xFFFFFFu; });
    imageSetupState().binarizeMode = mode;
    laidOutWidth = 0;
    Buffers out;
    EXPECT_EQ(out.read(colour.get(), nullptr), 0);
    if (mode == kSetupByLines) {
      EXPECT_EQ(laidOutWidth, 1200) << "not deskewed";
    } else {
      EXPECT_GT(laidOutWidth, 1216) << "deskewed onto a larger canvas";
    }
  }
  imageSetupState().binarizeMode = savedMode;
  ClearCPictInfo(&leaning);
}

}  // namespace
}  // namespace dorvane::test
