#include "engine/frame/page_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "records/engine_results.h"
#include "engine/frame/engine_strings.h"
#include "records/fld_list.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_state.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/frame/dorvane.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/logical_level.h"
#include "engine/imageprep/morphology.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/virtual_resolution.h"
#include "engine/imageprep/tests/column_pages.h"
#include "engine/imageprep/tests/gray_pages.h"
#include "platform/alloc/alloc.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace {

using imgtest::Pict;

// Picture kinds the tests hand in.
enum class Depth { Bits1, Palette4, Gray8, Palette8, Rgb24 };

constexpr int kCell = 20;
bool letter(int x, int y) { return graytest::onLetter(x, y, kCell); }

// A packed bitmap in a movable block, rows bottom-up as scanners write
// them: letters in dark ink on light paper.
quvel::GHandle makeDib(Depth depth, int w, int h, int dpi, const std::function<bool(int, int)>& ink = letter) {
  std::vector<std::uint8_t> palette;
  const auto entry = [&](int r, int g, int b) {
    palette.insert(palette.end(), {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 0});
  };
  int bits = 8;
  std::function<std::uint32_t(int, int)> value;
  switch (depth) {
    case Depth::Bits1:
      bits = 1;
      entry(255, 255, 255);
      entry(0, 0, 0);
      value = [&](int x, int y) { return ink(x, y) ? 1u : 0u; };
      break;
    case Depth::Palette4:
    case Depth::Palette8:
      bits = depth == Depth::Palette4 ? 4 : 8;
      entry(250, 245, 235);  // paper
      entry(20, 30, 90);     // ink
      for (int i = 2; i < (bits == 4 ? 16 : 256); ++i) entry(i * 7 % 256, i * 13 % 256, i * 29 % 256);
      value = [&](int x, int y) { return ink(x, y) ? 1u : 0u; };
      break;
    case Depth::Gray8:
      for (int i = 0; i < 256; ++i) entry(i, i, i);
      value = [&](int x, int y) { return ink(x, y) ? 25u : 235u; };
      break;
    case Depth::Rgb24:
      bits = 24;
      value = [&](int x, int y) { return ink(x, y) ? 0x102040u : 0xF0ECE0u; };
      break;
  }
  Pict p;
  imgtest::make(p.p, w, h, bits, value);
  std::vector<std::uint8_t> rows;
  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* row = p->pixels + std::ptrdiff_t(y) * p->bytesPerRow;
    rows.insert(rows.end(), row, row + p->bytesPerRow);
  }
  quvel::BitmapInfoHeader header;
  header.width = w;
  header.height = h;
  header.bitCount = std::uint16_t(bits);
  header.xPelsPerMeter = header.yPelsPerMeter = quvel::dpiToPelsPerMeter(dpi);
  const std::vector<std::uint8_t> packed = quvel::packDib(header, palette, rows);
  quvel::GHandle block = quvel::ghAlloc(packed.size());
  std::memcpy(quvel::GLockGuard(block).data(), packed.data(), packed.size());
  return block;
}

std::vector<std::uint8_t> bytesOf(quvel::GHandle block) {
  quvel::GLockGuard lock(block);
  const auto* p = lock.as<std::uint8_t>();
  return {p, p + quvel::ghSize(block)};
}

// The set-up's steps: no resolution estimate and no line-driven
// binarisation unless a test gives them.
struct SetupStepsDouble final : PageSetupSteps {
  using Estimate = std::function<int(std::int16_t*, CPICT_INFO*)>;
  using ByLines = std::function<int(CPICT_INFO*, CPICT_INFO*, CPICT_INFO*, int, CPICT_INFO*)>;
  static int noEstimate(std::int16_t*, CPICT_INFO*) { return 0; }
  static int notAvailable(CPICT_INFO*, CPICT_INFO*, CPICT_INFO*, int, CPICT_INFO*) { return kEngineNotRun; }

  int estimateVirtualDpi(std::int16_t* dpi, CPICT_INFO* image) const override { return estimate(dpi, image); }
  int deskewAndBinarizeByLines(CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary, int colorSwitch,
                               CPICT_INFO* picture) const override {
    return byLines(colour, gray, binary, colorSwitch, picture);
  }
  Estimate estimate = noEstimate;
  ByLines byLines = notAvailable;
};
SetupStepsDouble setupSteps;

// SetLayoutImage and SetLayoutImageEx over the double.
int setLayoutImage(quvel::GHandle dib, int type, int binarizeMode, int colorLineBinarize, int cameraImage,
                   int reverseVideo, int makeClosed, int deblurLevel) {
  return dorvane::SetLayoutImage(setupSteps, dib, type, binarizeMode, colorLineBinarize, cameraImage, reverseVideo,
                                 makeClosed, deblurLevel);
}
int setLayoutImageEx(quvel::GHandle* dib, int* dpiOut, int* widthOut, int* heightOut, int type, int binarizeMode,
                     int colorLineBinarize, int enlarge, int cameraImage, int reverseVideo, int makeClosed,
                     int deblurLevel) {
  return dorvane::SetLayoutImageEx(setupSteps, dib, dpiOut, widthOut, heightOut, type, binarizeMode,
                                   colorLineBinarize, enlarge, cameraImage, reverseVideo, makeClosed, deblurLevel);
}

// A page state and services of their own for every test; the virtual
// resolution estimate answers `virtualDpi` (none while it is 0).
class PageSetupTest : public dorvane::test::FrameTest {
 protected:
  PageSetupTest() {
    setupSteps = SetupStepsDouble{};
    imageSetupState() = ImageSetupState{};
  }
  ~PageSetupTest() override {
    for (quvel::GHandle h : dibs_) quvel::ghFree(h);
  }

  // Keeps the handle for release at the end of the test (the set-up may
  // replace it through the pointer).
  quvel::GHandle* keep(quvel::GHandle h) {
    dibs_.push_back(h);
    return &dibs_.back();
  }
  void estimateAs(int dpi) {
    virtualDpi_ = dpi;
    setupSteps.estimate = [](std::int16_t* out, CPICT_INFO*) {
      *out = std::int16_t(virtualDpi_);
      return 1;
    };
  }

  PageState& page() { return pageState(); }
  CPICT_INFO& layout() { return page().layoutImage[0]; }
  CPICT_INFO& gray() { return page().gimg0[0]; }
  CPICT_INFO& colour() { return page().colorImage[0]; }
  CPICT_INFO& rcg() { return page().rcgImage[0]; }
  CPICT_INFO& closed() { return page().closedImage[0]; }

  // The closed image is the closing of the binary page.
  void expectClosedImageOfLayout() {
    ASSERT_NE(closed().pixels, nullptr);
    Pict want;
    ASSERT_EQ(MICopyCPictToCPict(&layout(), want.get()), kImgOk);
    const quvel::Rect whole{0, 0, layout().bytesPerRow * 8 - 1, layout().height - 1};
    ASSERT_EQ(closeBitImage(&layout(), want.get(), &whole), kMorphologyOk);
    EXPECT_TRUE(imgtest::samePixels(closed(), want.p));
  }

  static inline int virtualDpi_ = 0;
  std::vector<quvel::GHandle> dibs_;

 private:
};

TEST_F(PageSetupTest, EveryDepthMakesItsPageImages) {
  struct Case {
    Depth depth;
    int kind;
    bool hasGray;
    bool hasColour;
  };
  const Case cases[] = {
      {Depth::Bits1, kPageBinary, false, false}, {Depth::Palette4, kPageColorPalette4, true, true},
      {Depth::Gray8, kPageGray, true, false},    {Depth::Palette8, kPageColorPalette8, true, true},
      {Depth::Rgb24, kPageColor24, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    quvel::GHandle* dib = keep(makeDib(c.depth, 203, 97, 300));
    int dpi = 0, w = 0, h = 0;
    ASSERT_EQ(setLayoutImageEx(dib, &dpi, &w, &h, kSetupFull, kSetupAutomatic, 1, 0, 0, 0, 1, 0), kEngineNothing);
    EXPECT_EQ((std::vector<int>{dpi, w, h}), (std::vector<int>{300, 203, 97}));
    EXPECT_EQ(imageSetupState().pageImageKind, c.kind);
    EXPECT_EQ(imageSetupState().colorLineBinarize, c.kind == kPageGray ? 0 : 1);

    ASSERT_EQ(layout().bitsPerPixel, 1);
    EXPECT_EQ(graytest::wrongPixels(layout(), letter), 0);
    EXPECT_EQ(layout().workResolution, 300);
    EXPECT_EQ(gray().pixels != nullptr, c.hasGray);
    if (c.hasGray) {
      EXPECT_EQ(gray().bitsPerPixel, 8);
      EXPECT_EQ(gray().colorTable, nullptr);
    }
    EXPECT_EQ(colour().pixels != nullptr, c.hasColour);
    if (c.hasColour) {
      EXPECT_EQ(colour().bitsPerPixel, 8);
      EXPECT_NE(colour().colorTable, nullptr);
    }
    // The work image has the binary page's geometry and pixels of its own.
    ASSERT_NE(rcg().pixels, nullptr);
    EXPECT_NE(rcg().pixels, layout().pixels);
    EXPECT_EQ((std::vector<int>{rcg().width, rcg().bytesPerRow, rcg().height, rcg().bitsPerPixel}),
              (std::vector<int>{layout().width, layout().bytesPerRow, layout().height, 1}));
    EXPECT_EQ(graytest::wrongPixels(rcg(), [](int, int) { return false; }), 0);
    expectClosedImageOfLayout();
  }
}

TEST_F(PageSetupTest, WorkingResolutionFromTheEstimateOrTheStatedOneWithinLimits) {
  struct Case {
    int stated;
    int estimate;  // 0: no estimate
    int working;
  };
  for (const Case c :
       {Case{0, 0, 200}, Case{1200, 0, 600}, Case{150, 0, 200}, Case{300, 0, 300}, Case{300, 350, 350}}) {
    setupSteps.estimate = SetupStepsDouble::noEstimate;
    if (c.estimate != 0) estimateAs(c.estimate);
    ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 64, 40, c.stated)), kSetupFull, 2, 0, 0, 0, 0, 0),
              kEngineNothing);
    EXPECT_EQ(layout().workResolution, c.working) << c.stated << " / " << c.estimate;
    EXPECT_EQ(gray().workResolution, c.working);
    EXPECT_EQ(rcg().workResolution, c.working);
  }
}

TEST_F(PageSetupTest, SmallPrintIsEnlargedToLookLike320Dpi) {
  struct Case {
    int virtualDpi;
    int factor;
  };
  for (const Case c : {Case{250, 1}, Case{160, 2}, Case{40, 4}}) {
    estimateAs(c.virtualDpi);
    // A binary page: enlarged with BinThd and handed back to the caller.
    quvel::GHandle* dib = keep(makeDib(Depth::Bits1, 100, 60, 300));
    const quvel::GHandle original = *dib;
    int w = 0, h = 0;
    ASSERT_EQ(setLayoutImageEx(dib, nullptr, &w, &h, kSetupFull, 2, 0, 1, 0, 0, 0, 0), kEngineNothing);
    EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{100 * c.factor, 60 * c.factor})) << c.virtualDpi;
    EXPECT_EQ(layout().width, 100 * c.factor);
    if (c.factor > 1) {
      EXPECT_NE(*dib, original);
      quvel::DibLayout handed;
      const std::vector<std::uint8_t> bytes = bytesOf(*dib);
      ASSERT_EQ(quvel::validateDib(bytes, handed), quvel::DibError::None);
      EXPECT_EQ(handed.width, std::uint32_t(w));
      EXPECT_EQ(handed.header.bitCount, 1);
    }
    // A grey page: the grey and binary pages are enlarged, the letters stay.
    ASSERT_EQ(
        setLayoutImageEx(keep(makeDib(Depth::Gray8, 100, 60, 300)), nullptr, &w, &h, kSetupFull, 2, 0, 1, 0, 0, 0, 0),
        kEngineNothing);
    EXPECT_EQ(gray().width, 100 * c.factor);
    EXPECT_EQ(layout().width, 100 * c.factor);
    EXPECT_EQ(w, 100 * c.factor);
  }
  // Without an estimate nothing is enlarged.
  setupSteps.estimate = SetupStepsDouble::noEstimate;
  ASSERT_EQ(setLayoutImageEx(keep(makeDib(Depth::Bits1, 100, 60, 300)), nullptr, nullptr, nullptr, kSetupFull, 2, 0, 1,
                             0, 0, 0, 0),
            kEngineNothing);
  EXPECT_EQ(layout().width, 100);
}

// The layout's estimate from the page's characters: rings of `size`
// pixels, 3 thick, twice their size apart.
TEST_F(PageSetupTest, TheMeasuredResolutionBecomesTheWorkingOne) {
  LayoutThresholdInit();
  VLayoutThresholdInit();
  setupSteps.estimate = getVirtualDpi;
  struct Case {
    int size;
    int enlarge;
    int width;    // of the page images afterwards
    int working;  // their working resolution
  };
  // 40-pixel characters are 400 dpi. 20-pixel ones are 200 dpi: with the
  // enlargement asked for, small print grows by 320 / 200 to 32 pixels,
  // measured again as 320 dpi.
  for (const Case c : {Case{40, 1, 800, 400}, Case{20, 0, 800, 200}, Case{20, 1, 1280, 320}}) {
    SCOPED_TRACE(c.size);
    const int size = c.size;
    const auto rings = [size](int x, int y) {
      const int cx = x % (2 * size), cy = y % (2 * size);
      return x >= 2 * size && y >= 2 * size && cx < size && cy < size &&
             (cx < 3 || cy < 3 || cx >= size - 3 || cy >= size - 3);
    };
    ASSERT_EQ(setLayoutImageEx(keep(makeDib(Depth::Bits1, 800, 400, 300, rings)), nullptr, nullptr, nullptr,
                               kSetupFull, 2, 0, c.enlarge, 0, 0, 0, 0),
              kEngineNothing);
    EXPECT_EQ(layout().width, c.width);
    EXPECT_EQ(layout().workResolution, c.working);
    EXPECT_EQ(rcg().workResolution, c.working);
  }
}

TEST_F(PageSetupTest, CameraPicturesGoBackOnlyThroughTheLongForm) {
  // The short form has no way to hand a new bitmap back: the caller's block
  // stays valid and unchanged.
  const quvel::GHandle dib = *keep(makeDib(Depth::Gray8, 80, 50, 300));
  const std::vector<std::uint8_t> before = bytesOf(dib);
  ASSERT_EQ(setLayoutImage(dib, kSetupFull, 2, 0, 1, 0, 0, 0), kEngineNothing);
  EXPECT_EQ(bytesOf(dib), before);
  EXPECT_NE(layout().pixels, nullptr);

  // The long form hands the corrected picture back as a new bitmap.
  quvel::GHandle* longForm = keep(makeDib(Depth::Gray8, 80, 50, 300));
  const quvel::GHandle old = *longForm;
  int w = 0;
  ASSERT_EQ(setLayoutImageEx(longForm, nullptr, &w, nullptr, kSetupFull, 2, 0, 0, 1, 0, 0, 0), kEngineNothing);
  EXPECT_NE(*longForm, old);
  quvel::DibLayout handed;
  EXPECT_EQ(quvel::validateDib(bytesOf(*longForm), handed), quvel::DibError::None);
  EXPECT_EQ(handed.width, 80u);
}

TEST_F(PageSetupTest, LogicalLevelForMode3AndCameraPictures) {
  for (const auto& [mode, camera] : {std::pair{kSetupLogicalLevel, 0}, {kSetupAutomatic, 2}}) {
    ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Rgb24, 120, 70, 400)), kSetupFull, mode, 0, camera, 0, 0, 0),
              kEngineNothing);
    // 1.8 mm at 400 dpi: strokes of 28 pixels, contrast 10.
    Pict want;
    ASSERT_EQ(binarizeLogicalLevel(&gray(), want.get(), 28, 10), 1);
    EXPECT_TRUE(imgtest::samePixels(layout(), want.p)) << mode << " " << camera;
    EXPECT_EQ(rcg().width, layout().width);
  }
  // Binary pictures keep their pixels in every mode.
  ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Bits1, 120, 70, 400)), kSetupFull, kSetupLogicalLevel, 0, 1, 0, 0, 0),
            kEngineNothing);
  EXPECT_EQ(graytest::wrongPixels(layout(), letter), 0);
}

TEST_F(PageSetupTest, LineDrivenModeNeedsItsBinarisation) {
  // Not in this build: the mode fails instead of pretending.
  EXPECT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 60, 40, 300)), kSetupFull, kSetupByLines, 1, 0, 0, 0, 0),
            kEngineNotRun);
  // Binary pictures need no binarisation.
  EXPECT_EQ(setLayoutImage(*keep(makeDib(Depth::Bits1, 60, 40, 300)), kSetupFull, kSetupByLines, 1, 0, 0, 0, 0),
            kEngineNothing);

  // With it: nothing found ends the set-up at once; a new binary page gets
  // the closed image rebuilt from it.
  setupSteps.byLines = [](CPICT_INFO*, CPICT_INFO*, CPICT_INFO*, int, CPICT_INFO*) { return 0; };
  EXPECT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 60, 40, 300)), kSetupFull, kSetupByLines, 1, 0, 0, 1, 0),
            kEngineNothing);
  EXPECT_EQ(rcg().pixels, nullptr);
  setupSteps.byLines = [](CPICT_INFO*, CPICT_INFO*, CPICT_INFO* binary, int, CPICT_INFO*) {
    const quvel::Rect r{0, 0, 63, 0};
    fillImageRect(binary, &r);
    return 1;
  };
  ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 60, 40, 300)), kSetupFull, kSetupByLines, 1, 0, 0, 1, 0),
            kEngineNothing);
  EXPECT_EQ(imgtest::pixel(closed(), 5, 0), 1u);
  EXPECT_EQ(imgtest::pixel(closed(), 5, 1), imgtest::pixel(layout(), 5, 1));
  EXPECT_NE(rcg().pixels, nullptr);
}

TEST_F(PageSetupTest, ReverseVideoBlocksAreInverted) {
  // At 200 dpi cells are 8 pixels: a block of 60 x 20 cells with white
  // letters inside, on a page of 80 x 40 cells.
  const auto inBlock = [](int x, int y) { return x >= 80 && x < 560 && y >= 80 && y < 240; };
  const auto inText = [](int x, int y) { return x >= 104 && x < 536 && y >= 104 && y < 216; };
  const auto glyph = [&](int x, int y) { return inText(x, y) && x % 16 < 4 && y % 16 < 6; };
  for (int makeClosed : {0, 1}) {
    ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Bits1, 640, 320, 200,
                                           [&](int x, int y) { return inBlock(x, y) && !glyph(x, y); })),
                             kSetupFull, 2, 0, 0, 1, makeClosed, 0),
              kEngineNothing);
    EXPECT_EQ(graytest::wrongPixels(layout(), glyph), 0) << makeClosed;
  }
}

TEST_F(PageSetupTest, ResolutionIsMeasuredAgainOnlyWhenThePictureChanged) {
  // With the reverse-video correction and the closed image asked for, the
  // resolution is measured on a copy before the correction; it is measured
  // again on the page after it unless both measured the same pixels.
  const auto inBlock = [](int x, int y) { return x >= 80 && x < 560 && y >= 80 && y < 240; };
  const auto inText = [](int x, int y) { return x >= 104 && x < 536 && y >= 104 && y < 216; };
  const auto glyph = [&](int x, int y) { return inText(x, y) && x % 16 < 4 && y % 16 < 6; };
  struct Case {
    const char* name;
    bool reverseBlock;      // the letters stand white in a black block
    bool estimateErases;    // the estimate cleans the picture it is given
    std::vector<int> seen;  // per measure, the pixels that differ from the letters
  };
  const std::vector<Case> cases = {
      {"letters", false, false, {0}},
      {"reverse video", true, false, {-1, 0}},  // -1: some pixels differ
      {"estimate cleans its copy", false, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> seen;
    setupSteps.estimate = [&](std::int16_t* out, CPICT_INFO* image) {
      seen.push_back(graytest::wrongPixels(*image, glyph));
      if (c.estimateErases) std::memset(image->pixels, 0, std::size_t(image->bytesPerRow) * image->height);
      *out = 240;
      return 1;
    };
    const auto ink = [&](int x, int y) { return c.reverseBlock ? inBlock(x, y) && !glyph(x, y) : glyph(x, y); };
    ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Bits1, 640, 320, 200, ink)), kSetupFull, 2, 0, 0, 1, 1, 0),
              kEngineNothing);
    ASSERT_EQ(seen.size(), c.seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (c.seen[i] < 0) EXPECT_GT(seen[i], 0) << i;
      else EXPECT_EQ(seen[i], c.seen[i]) << i;
    }
    // The page itself is cleaned only by the measure after the correction.
    EXPECT_EQ(graytest::wrongPixels(layout(), glyph) > 0, c.estimateErases);
    EXPECT_EQ(layout().workResolution, 240);
  }
}

TEST_F(PageSetupTest, APageOfDoubledRowsIsHandedToRecognitionAsSuch) {
  // Two thin slanted strokes over 160 rows: drawn row by row, or sampled
  // every second row and each row repeated, as a page received at half the
  // vertical resolution and stretched back. A later page of full rows
  // clears the finding.
  const auto slanted = [](int x, int y) { return x == 2 + y || x == 200 - y; };
  const auto doubled = [](int x, int y) { return x == 2 + y / 2 * 2 || x == 200 - y / 2 * 2; };
  const struct {
    const char* name;
    std::function<bool(int, int)> ink;
    RowSampling rows;
  } cases[] = {
      {"full rows", slanted, RowSampling::Full},
      {"doubled rows", doubled, RowSampling::Doubled},
      {"full rows after doubled ones", slanted, RowSampling::Full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Bits1, 208, 160, 200, c.ink)), kSetupFull, 2, 0, 0, 0, 0, 0),
              kEngineNothing);
    EXPECT_EQ(imageSetupState().doubledRows, c.rows == RowSampling::Doubled);
    EXPECT_EQ(framePageContext().rows, c.rows);
  }
}

TEST_F(PageSetupTest, APageOfDoubledRowsTakesItsCharacterSizeFromItsColumnsWhenItsPiecesAreFarSmaller) {
  // Columns of characters 24 pixels wide, 48 apart; a doubled-row page's
  // strokes are widened by a pixel first, so its columns are 25 wide: 250
  // dpi. The estimate (from the characters, here the double) stands on a
  // page of full rows, on a doubled page where it comes near the columns'
  // resolution, and on a doubled page without columns.
  using namespace columntest;
  const Ink columns = columnsOf(brokenGlyph, 40, 1160, 40, 1560);
  const Ink doubledColumns = rowsDoubled(columns);
  const Ink doubledLines = rowsDoubled([](int x, int y) { return x >= 40 && x < 1160 && y % 48 < 4 && y > 40; });
  const struct {
    const char* name;
    const Ink* ink;
    int estimate;
    int working;
  } cases[] = {
      {"pieces of a doubled-row page", &doubledColumns, 140, 250},
      {"pieces of a page of full rows", &columns, 140, 140},
      {"characters near the columns' size", &doubledColumns, 200, 200},
      {"no columns", &doubledLines, 140, 140},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    estimateAs(c.estimate);
    ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Bits1, 1200, 1600, 200, *c.ink)), kSetupFull, 2, 0, 0, 0, 1, 0),
              kEngineNothing);
    EXPECT_EQ(layout().workResolution, c.working);
    EXPECT_EQ(closed().workResolution, c.working);
  }
}

TEST_F(PageSetupTest, SwollenPrintIsThinnedWhenItsCharacterSizeIsKnown) {
  // Three rows of slanted glyph boxes of 44 pixels at 300 dpi whose frames
  // are 16 pixels wide: swollen for characters of 44 pixels (440 dpi), not
  // for characters twice as large, and left alone when no character size
  // was measured. The same print received at half the vertical resolution
  // (doubled rows; strokes heavy and whole, so not widened) is thinned as
  // well. A thinned page's closed image is the closing of the thinned page.
  const auto swollen = [](int x, int y) {
    const int cy = (y - 16) % 60;  // each row of a glyph a pixel further right
    if (y < 16 || cy >= 44 || x < 16 + cy) return false;
    const int cx = (x - 16 - cy) % 60;
    if (cx >= 44) return false;
    return cx < 16 || cx >= 28 || cy < 16 || cy >= 28;
  };
  const auto doubled = [&](int x, int y) { return swollen(x, y / 2 * 2); };
  const struct {
    const char* name;
    std::function<bool(int, int)> ink;
    bool doubledRows;
    int virtualDpi;  // 0: no estimate
    bool thinned;
  } cases[] = {{"swollen", swollen, false, 440, true},
               {"large print", swollen, false, 880, false},
               {"size unknown", swollen, false, 0, false},
               {"swollen, doubled rows", doubled, true, 440, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.virtualDpi > 0) estimateAs(c.virtualDpi);
    else setupSteps.estimate = SetupStepsDouble::noEstimate;
    ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Bits1, 320, 200, 300, c.ink)), kSetupFull, 2, 0, 0, 0, 1, 0),
              kEngineNothing);
    EXPECT_EQ(imageSetupState().doubledRows, c.doubledRows);
    EXPECT_EQ(graytest::wrongPixels(layout(), c.ink) > 0, c.thinned);
    expectClosedImageOfLayout();
  }
}

TEST_F(PageSetupTest, TypeThreeKeepsAWorkImageAndItsLayout) {
  ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Bits1, 64, 32, 300)), kSetupFull, 2, 0, 0, 0, 0, 0), kEngineNothing);
  const quvel::Rect dot{3, 3, 3, 3};
  fillImageRect(&rcg(), &dot);
  const std::uint8_t* work = rcg().pixels;
  ASSERT_EQ(setOneField(&page().curLayout.list[1], 0, 0, 10, 10, &page().defaultAttributes, &layout()), 1);
  ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 64, 32, 300)), kSetupKeepRcg, 2, 0, 0, 0, 0, 0), kEngineNothing);
  EXPECT_EQ(rcg().pixels, work);
  EXPECT_EQ(imgtest::pixel(rcg(), 3, 3), 1u);
  EXPECT_EQ(numberOfFlds(page().curLayout.list[1]), 1);
  // A full set-up drops both.
  ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 64, 32, 300)), kSetupFull, 2, 0, 0, 0, 0, 0), kEngineNothing);
  EXPECT_EQ(imgtest::pixel(rcg(), 3, 3), 0u);
  EXPECT_EQ(page().curLayout.list[1], nullptr);
}

TEST_F(PageSetupTest, RefusedCallsAndBadBitmaps) {
  ASSERT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 40, 20, 300)), kSetupFull, 2, 0, 0, 0, 0, 0), kEngineNothing);
  const std::uint8_t* before = layout().pixels;
  // Other types and a missing bitmap leave the page as it was.
  EXPECT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 40, 20, 300)), 4, 2, 0, 0, 0, 0, 0), kEngineNothing);
  EXPECT_EQ(setLayoutImage(*keep(makeDib(Depth::Gray8, 40, 20, 300)), 0, 2, 0, 0, 0, 0, 0), kEngineNothing);
  EXPECT_EQ(setLayoutImage(nullptr, kSetupFull, 2, 0, 0, 0, 0, 0), kEngineNoImage);
  EXPECT_EQ(setLayoutImageEx(nullptr, nullptr, nullptr, nullptr, kSetupFull, 2, 0, 0, 0, 0, 0, 0), kEngineNoImage);
  EXPECT_EQ(layout().pixels, before);

  // Bitmaps whose header does not fit the block, or another depth: -1, the
  // page cleared, the caller's block unchanged.
  const std::vector<std::uint8_t> good = bytesOf(*keep(makeDib(Depth::Gray8, 40, 20, 300)));
  std::vector<std::vector<std::uint8_t>> bad;
  bad.emplace_back(good.begin(), good.end() - 1);  // a row cut short
  bad.push_back(good);
  bad.back()[14] = 16;  // 16 bits per pixel
  bad.push_back(good);
  bad.back()[32] = 0xFF;  // more colours than the block holds
  bad.back()[33] = 0xFF;
  bad.push_back(good);
  bad.back()[0] = 0xF0;  // header size past the block
  for (const std::vector<std::uint8_t>& bytes : bad) {
    quvel::GHandle dib = *keep(quvel::ghAlloc(bytes.size()));
    std::memcpy(quvel::GLockGuard(dib).data(), bytes.data(), bytes.size());
    EXPECT_EQ(setLayoutImage(dib, kSetupFull, 2, 0, 0, 0, 0, 0), kEngineNotRun);
    EXPECT_EQ(layout().pixels, nullptr);
    EXPECT_EQ(bytesOf(dib), bytes);
  }
}

TEST_F(PageSetupTest, OutOfMemoryShowsTheMessageAndKeepsTheCallersPicture) {
  estimateAs(160);  // the enlargement runs too
  for (unsigned long n = 1;; ++n) {
    SCOPED_TRACE(n);
    ui_.clear();
    quvel::GHandle* dib = keep(makeDib(Depth::Rgb24, 90, 50, 300));
    int result = 0;
    {
      quvel::alloc::FailNthAllocation fail(n);
      result = setLayoutImageEx(dib, nullptr, nullptr, nullptr, kSetupFull, 2, 0, 1, 1, 1, 1, 0);
    }
    // The caller always holds a valid bitmap.
    quvel::DibLayout held;
    ASSERT_EQ(quvel::validateDib(bytesOf(*dib), held), quvel::DibError::None);
    if (result == kEngineNothing) break;
    ASSERT_EQ(result, kEngineNoMemory);
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].text, engineString(kStringNoMemory));
  }
}

}  // namespace
