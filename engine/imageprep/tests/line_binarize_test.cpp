/*
 * Checks that a grey page is binarised text line by text line, with the layout step replaced by a
 * function of the test's choosing. That function puts fields and their lines into the layout's
 * field list, the code under test thresholds the rectangles it finds there, and pixels of the
 * result are compared with known ink. Later tests run the skew correction ahead of these steps,
 * and the last one fails one allocation after another. For binarizeByLines, 1 means a new binary
 * page, 0 that the old one stays and -111 that memory ran out.
 */
#include "engine/imageprep/line_binarize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/imageprep/layout_measures.h"
#include "engine/imageprep/gray_binarize.h"
#include "records/box_corners.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using LineBinarizeTest = ::testing::Test;

// The layout's answers of a test: its trial layout is `layout`; no ruled
// lines are found.
using TrialLayoutFn = int (*)(LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t);
// Overrides layOutTrial alone; everything else keeps the answers of UnlaidMeasures. The answer is
// a plain function pointer, so a lambda passed in must not capture anything, and what it wants to
// report has to go into the field list it receives.
class TrialLayout : public UnlaidMeasures {
 public:
  explicit TrialLayout(TrialLayoutFn layout) : layout_(layout) {}
  int layOutTrial(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                  std::int16_t keep) const override {
    return layout_(flds, image, rcgImage, keisen, keep);
  }

 private:
  TrialLayoutFn layout_;
};

// Appends a field of `kind` with the lines; false when memory ran out.
bool addField(Fld** list, std::uint8_t kind, const std::vector<quvel::Rect>& lines) {
  // The field is in the list as soon as it is created, so a failure further down leaves a partly
  // filled field behind for the owner of the list to free.
  Fld* f = createFld(list);
  if (f == nullptr) return false;
  f->attr.kind = kind;
  for (const quvel::Rect& r : lines) {
    TextLine* line = createTextLine(&f->lines);
    if (line == nullptr) return false;
    dorvane::copyCorners(*line, r);
  }
  return true;
}

// An unevenly lit page, 240 x 150: paper 230 at the top falling to 110 at
// the bottom, three lines of strokes printed 40 levels below their paper.
constexpr int kPageW = 240;
constexpr int kPageH = 150;
const std::vector<quvel::Rect> kLines = {{20, 10, 219, 29}, {20, 60, 219, 79}, {20, 115, 219, 134}};
// At y = 13, the first ink row of the top line, paper is 230 - 10 = 220 and ink 180. At y = 130
// paper is 230 - 104 = 126. Paper near the bottom is thus darker than ink near the top, and no
// single threshold separates both, while inside one line the darkest paper stays above the
// brightest ink.
int paper(int y) { return 230 - 120 * y / (kPageH - 1); }
// Strokes are 3 columns wide in every 10 and stay 3 rows inside the rectangle. In the first line
// that means rows 13 to 26 and columns 20 to 22, 30 to 32 and so on, so each line box holds both
// classes of pixels.
bool inkAt(int x, int y) {
  for (const quvel::Rect& r : kLines) {
    if (y >= r.y1 + 3 && y <= r.y2 - 3 && x >= r.x1 && x <= r.x2 && x % 10 < 3) return true;
  }
  return false;
}
void makeUnevenPage(imgtest::Pict& gray) {
  imgtest::make(gray.p, kPageW, kPageH, 8, [](int x, int y) { return std::uint32_t(paper(y) - (inkAt(x, y) ? 40 : 0)); });
}

// The layout of the trial: one text field holding the page's three lines.
int layoutFindsTheLines(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) {
  // -111 is the memory code, so running out of memory in here is reported in the same way as
  // inside binarizeByLines.
  return addField(&flds->list[kLayoutFields], kFldKindText, kLines) ? 1 : -111;
}

TEST(MakeEdgeImage, FlatPagesAreWhiteAndStepsAreBlack) {
  imgtest::Pict flat;
  imgtest::make(flat.p, 9, 6, 8, [](int, int) { return 137u; });
  imgtest::Pict edge;
  ASSERT_EQ(makeEdgeImage(flat.get(), edge.get()), 1);
  ASSERT_EQ(edge.p.bitsPerPixel, 8);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(imgtest::pixel(edge.p, x, y), 255u) << x << "," << y;

  imgtest::Pict step;
  imgtest::make(step.p, 9, 6, 8, [](int x, int) { return x < 4 ? 200u : 190u; });
  ASSERT_EQ(makeEdgeImage(step.get(), edge.get()), 1);
  // Column 3 has 200 on its left and 190 on its right. The weights 1, 2 and 1 add up to 4, which
  // gives 40 and a pixel of 215. At column 6 both neighbours are 190 and nothing is subtracted.
  EXPECT_EQ(imgtest::pixel(edge.p, 3, 2), 255u - 40);  // |gx| = 4 x 10
  EXPECT_EQ(imgtest::pixel(edge.p, 6, 2), 255u);
  EXPECT_EQ(imgtest::pixel(edge.p, 3, 0), 255u);  // the frame stays white

  // A 4-bit picture is no error: the call answers 1 but makes no output, so a caller has to look
  // at the pixels and not just at the result.
  imgtest::Pict palette;
  imgtest::make(palette.p, 9, 6, 4, [](int, int) { return 3u; });
  imgtest::Pict untouched;
  EXPECT_EQ(makeEdgeImage(palette.get(), untouched.get()), 1);
  EXPECT_EQ(untouched.p.pixels, nullptr);
}

TEST_F(LineBinarizeTest, EveryLineGetsItsOwnThresholdUnderUnevenLight) {
  imgtest::Pict gray;
  makeUnevenPage(gray);
  imgtest::Pict binary;
  imgtest::make(binary.p, kPageW, kPageH, 1, [](int, int) { return 0u; });
  ASSERT_EQ(binarizeByLines(TrialLayout{layoutFindsTheLines}, nullptr, gray.get(), binary.get(), 0), 1);
  ASSERT_EQ(binary.p.bitsPerPixel, 1);
  for (const quvel::Rect& r : kLines) {
    for (int y = r.y1; y <= r.y2; ++y) {
      for (int x = r.x1; x <= r.x2; ++x) ASSERT_EQ(imgtest::pixel(binary.p, x, y), inkAt(x, y) ? 1u : 0u) << x << "," << y;
    }
  }
  // One threshold for the page blackens the dark paper of the last line.
  imgtest::Pict global;
  ASSERT_EQ(binarizeOtsu(gray.get(), global.get(), false), kBinarizeOk);
  // Column 25 is paper, since 25 % 10 is 5, and its level is 126. Ink on the top line reaches 180,
  // so a threshold that catches all of that ink takes this paper too.
  EXPECT_EQ(imgtest::pixel(global.p, 25, 130), 1u);
}

TEST_F(LineBinarizeTest, WithoutTextLinesTheOldBinaryImageStays) {
  struct Case {
    TrialLayoutFn layout;
    int result;
  };
  // A failed layout, one that found nothing and one with just a picture field all end in 0,
  // because none of them supplies a text line. -111 comes back unchanged, so a caller can tell
  // lack of memory from lack of text.
  const Case cases[] = {
      {[](LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) { return -1; }, 0},  // no layout
      {[](LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) { return 1; }, 0},
      {[](LayoutFlds* f, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) {
         return addField(&f->list[kLayoutFields], kFldKindPicture, {}) ? 1 : -111;
       },
       0},
      {[](LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) { return -111; }, -111},
  };
  for (const Case& c : cases) {
    imgtest::Pict colour;
    imgtest::make(colour.p, 40, 30, 24, [](int x, int y) { return std::uint32_t((x * 6) << 16 | (y * 8) << 8 | 90); });
    imgtest::Pict gray;
    imgtest::make(gray.p, 40, 30, 8, [](int x, int y) { return std::uint32_t(60 + x * 3 + y * 2); });
    imgtest::Pict binary;
    imgtest::make(binary.p, 40, 30, 1, [](int x, int) { return std::uint32_t(x < 5); });
    // The address is kept because an equal pixel alone would not show whether the picture had been
    // swapped for a new one.
    const std::uint8_t* before = binary.p.pixels;
    EXPECT_EQ(binarizeByLines(TrialLayout{c.layout}, colour.get(), gray.get(), binary.get(), 1), c.result);
    EXPECT_EQ(binary.p.pixels, before);
    EXPECT_EQ(imgtest::pixel(binary.p, 2, 2), 1u);
  }
}

TEST_F(LineBinarizeTest, TextAndCellLinesAreBinarisedClippedToThePage) {
  imgtest::Pict gray;
  imgtest::make(gray.p, 60, 40, 8, [](int x, int) { return x % 4 < 2 ? 30u : 220u; });
  Fld* fields = nullptr;
  // Widening by 2 gives {-7, -7, 11, 6}, and clipping leaves columns 0 to 11 and rows 0 to 6.
  ASSERT_TRUE(addField(&fields, kFldKindText, {{-5, -5, 9, 4}}));    // reaches past the top-left corner
  ASSERT_TRUE(addField(&fields, kFldKindPicture, {{20, 0, 29, 4}}));  // not text: left alone
  // The text of a table sits one level down in its list of cells, so the walk over the fields has
  // to descend and test the kind of each cell again.
  Fld* table = createFld(&fields);
  table->attr.kind = kFldKindTable;
  ASSERT_TRUE(addField(&table->cells, kFldKindCellText, {{40, 20, 49, 24}}));
  ASSERT_TRUE(addField(&table->cells, kFldKindPicture, {{40, 30, 49, 34}}));
  imgtest::Pict target;
  imgtest::make(target.p, 60, 40, 1, [](int, int) { return 0u; });
  ASSERT_EQ(binarizeTextFields(gray.get(), fields, target.get(), 0), 1);
  auto blackIn = [&](int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += int(imgtest::pixel(target.p, x, y));
    return n;
  };
  // Dark columns x % 4 < 2: six in each row of either rectangle.
  EXPECT_EQ(blackIn(0, 0, 11, 6), 6 * 7);     // widened by 2, clipped at 0
  // {40, 20, 49, 24} widens to columns 38 to 51 and rows 18 to 26. Columns 38, 39, 50 and 51 are
  // bright, which leaves 40, 41, 44, 45, 48 and 49 in each of the 9 rows.
  EXPECT_EQ(blackIn(38, 18, 51, 26), 6 * 9);  // the text cell
  EXPECT_EQ(blackIn(0, 0, 59, 39), 6 * 7 + 6 * 9);  // nothing of the picture field and cell
  freeFldList(&fields);
}

TEST(BinarizeRect, NothingHappensWithoutPixelsAndOnlyMemoryFailuresArePassedOn) {
  imgtest::Pict gray;
  imgtest::make(gray.p, 16, 8, 8, [](int x, int) { return x < 8 ? 20u : 230u; });
  imgtest::Pict empty;
  imgtest::Pict target;
  imgtest::make(target.p, 16, 8, 1, [](int, int) { return 0u; });
  const quvel::Rect all{0, 0, 15, 7};
  EXPECT_EQ(binarizeRect(empty.get(), &all, target.get(), 0), 1);
  EXPECT_EQ(binarizeRect(gray.get(), &all, empty.get(), 0), 1);
  const quvel::Rect outside{30, 30, 40, 40};
  // The rectangle lies wholly off the 16 x 8 page. The Otsu call reports 0 for it while
  // binarizeRect answers 1, so an off-page line box does not look like a failure to the caller.
  EXPECT_EQ(binarizeRectOtsu(gray.get(), &outside, target.get(), true), 0);
  EXPECT_EQ(binarizeRect(gray.get(), &outside, target.get(), 0), 1);
  // The colour binariser on a grey picture, the Otsu one: same pixels.
  for (int colorSwitch : {0, 1}) {
    // The target is whitened again, or the second round could pass on pixels left by the first.
    imgtest::make(target.p, 16, 8, 1, [](int, int) { return 0u; });
    ASSERT_EQ(binarizeRect(gray.get(), &all, target.get(), colorSwitch), 1);
    EXPECT_EQ(imgtest::pixel(target.p, 3, 3), 1u) << colorSwitch;
    EXPECT_EQ(imgtest::pixel(target.p, 12, 3), 0u) << colorSwitch;
  }
}

}  // namespace

namespace {

// Reports success but leaves the field list empty, as for a page without text.
int noFields(LayoutFlds*, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t) { return 1; }

TEST_F(LineBinarizeTest, SetUpKeepsABinaryPageWhenTheGreyPageHasNoText) {
  const TrialLayout layout{noFields};
  imgtest::Pict none;
  imgtest::Pict empty;
  // With neither grey nor binary pixels the answer is 0; an existing binary page is enough for 1,
  // even when the grey one is empty.
  EXPECT_EQ(deskewAndBinarizeByLines(layout, nullptr, empty.get(), none.get(), 0, nullptr), 0);
  imgtest::Pict binary;
  imgtest::make(binary.p, 30, 20, 1, [](int x, int) { return std::uint32_t(x == 3); });
  EXPECT_EQ(deskewAndBinarizeByLines(layout, nullptr, empty.get(), binary.get(), 0, nullptr), 1);

  // A grey photograph without text: the global binarisation made on the
  // way stays the page's binary image.
  imgtest::Pict gray;
  // The left half runs from 40 to 87 and the right half from 200 down to 153, so a threshold
  // between 87 and 152 blackens exactly the left half. Pixel (5, 20) has level 60.
  imgtest::make(gray.p, 64, 48, 8, [](int x, int y) { return std::uint32_t(x < 32 ? 40 + y : 200 - y); });
  imgtest::Pict made;
  ASSERT_EQ(deskewAndBinarizeByLines(layout, nullptr, gray.get(), made.get(), 0, nullptr), 1);
  ASSERT_NE(made.p.pixels, nullptr);
  EXPECT_EQ(made.p.width, 64);
  EXPECT_EQ(imgtest::pixel(made.p, 5, 20), 1u);
}

TEST_F(LineBinarizeTest, MeasuredSkewTurnsEveryPageBeforeTheLinesAreFound) {
  const TrialLayout layout{noFields};
  // Lines of letter-sized blocks descending 2 degrees to the right.
  const int w = 1200, h = 900;
  const double slope = std::tan(2.0 * M_PI / 180);
  // v takes the slope out again, so in v the rows are 90 apart with 36 of ink each. The floor
  // matters above the first row: v - 60 = -10 gives row -1 and is rejected, while plain truncation
  // would give row 0 and paint it.
  auto ink = [&](int x, int y) {
    const double v = y - slope * x;
    const int row = int(std::floor((v - 60) / 90));
    const double within = v - 60 - row * 90.0;
    return row >= 0 && row < 8 && within < 36 && x >= 60 && x < w - 60 && x % 48 < 36;
  };
  imgtest::Pict colour;
  imgtest::make(colour.p, w, h, 24, [&](int x, int y) { return ink(x, y) ? 0x202020u : 0xE8E8E8u; });
  imgtest::Pict gray;
  imgtest::make(gray.p, w, h, 8, [&](int x, int y) { return ink(x, y) ? 32u : 232u; });
  imgtest::Pict picture;
  imgtest::make(picture.p, w, h, 24, [](int, int) { return 0xFFFFFFu; });
  imgtest::Pict binary;
  ASSERT_EQ(deskewAndBinarizeByLines(layout, colour.get(), gray.get(), binary.get(), 1, picture.get()), 1);
  // A taller canvas shows that the page was really turned. The four pictures must also agree in
  // size, or one pair of coordinates would mean different spots in them.
  for (const imgtest::Pict* p : {&colour, &gray, &picture, &binary}) {
    EXPECT_GT(p->p.height, h);
    EXPECT_EQ(p->p.height, gray.p.height);
    EXPECT_EQ(p->p.width, gray.p.width);
  }
}

}  // namespace

namespace {

TEST_F(LineBinarizeTest, EveryFailedAllocationLeavesTheOldBinaryImageAndNoBlockBehind) {
  if (!quvel::alloc::allocChecksEnabled()) GTEST_SKIP() << "allocation failures need the allocator's checks";
  const TrialLayout layout{layoutFindsTheLines};
  imgtest::Pict gray;
  makeUnevenPage(gray);
  imgtest::Pict binary;
  imgtest::make(binary.p, kPageW, kPageH, 1, [](int x, int) { return std::uint32_t(x == 7); });
  const std::uint8_t* old = binary.p.pixels;
  int failures = 0;
  // Round nth makes allocation number nth fail, so the loop visits the allocations in turn and
  // ends once nth exceeds the number the call makes. The limit of 2000 only keeps it finite.
  for (unsigned long nth = 1; nth < 2000; ++nth) {
    const std::size_t live = quvel::alloc::allocLiveBlocks();
    quvel::alloc::allocFailNth(nth);
    const int r = binarizeByLines(layout, nullptr, gray.get(), binary.get(), 0);
    // Switched off before the checks, so that the failure cannot strike outside the call under
    // test.
    quvel::alloc::allocFailNth(0);
    // A successful run may replace the binary page, so the loop has to end before the comparison
    // with the old pixels.
    if (r == 1) break;
    ASSERT_EQ(r, -111) << "allocation " << nth;
    EXPECT_EQ(binary.p.pixels, old) << "allocation " << nth;
    EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live) << "allocation " << nth;
    ++failures;
  }
  // Guards against a loop that ends at once because no failure took effect: at least four rounds
  // must have failed.
  EXPECT_GT(failures, 3);
}

}  // namespace
