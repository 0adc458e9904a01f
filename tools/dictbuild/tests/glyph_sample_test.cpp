/*
 * Renders single characters and touching pairs from a test face and checks the resulting bitmap,
 * its box within the em cell, and the outcome reported when no usable sample results. Checks on
 * degraded samples compare them with a plain rendering of the same character at the same size, so
 * they rest on differences and not on stored pictures. The last test turns a sample into a page
 * picture and compares it pixel by pixel. Coordinates run to the right and downwards, so a smaller
 * boxTop lies higher.
 */
#include "tools/dictbuild/glyph_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/imageio/imageio.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild {
namespace {

// The box is tight: ink on each of its four edges.
void expectTight(const SampleRecord& s) {
  // One ink pixel per edge is enough, and a corner pixel counts for two edges. The four results
  // are checked together, so a failure does not say which edge was empty.
  bool top = false, bottom = false, left = false, right = false;
  for (int x = 0; x < s.width; ++x) {
    top |= s.black(x, 0);
    bottom |= s.black(x, s.height - 1);
  }
  for (int y = 0; y < s.height; ++y) {
    left |= s.black(0, y);
    right |= s.black(s.width - 1, y);
  }
  EXPECT_TRUE(top && bottom && left && right);
}

TEST(GlyphSampleTest, CleanGlyphBox) {
  REQUIRE_FACE(face, "ipa-gothic");
  SampleRecord s;
  ASSERT_EQ(renderCharSample(*face, 0x82A0, false, 48, Degradation{}, s), SampleOutcome::Ok);  // あ
  EXPECT_EQ(s.code, 0x82A0);
  EXPECT_EQ(s.flags, 0);
  EXPECT_EQ(s.emPx, 48);
  EXPECT_GT(s.width, 24);
  EXPECT_LE(s.width, 48);
  EXPECT_GT(s.height, 24);
  EXPECT_LE(s.height, 48);
  // Inside its em cell.
  EXPECT_GE(s.boxLeft, 0);
  EXPECT_GE(s.boxTop, 0);
  EXPECT_LE(s.boxLeft + s.width, 48);
  EXPECT_LE(s.boxTop + s.height, 48);
  EXPECT_EQ(s.bitmap.size(), static_cast<std::size_t>(s.rowBytes()) * s.height);
  expectTight(s);
  // The same arguments must give the same bits; a rendering that kept state between calls would
  // show here.
  SampleRecord again;
  ASSERT_EQ(renderCharSample(*face, 0x82A0, false, 48, Degradation{}, again), SampleOutcome::Ok);
  EXPECT_EQ(again.bitmap, s.bitmap);
}

TEST(GlyphSampleTest, VerticalForms) {
  REQUIRE_FACE(face, "ipa-gothic");
  struct Case {
    std::uint16_t code;
    bool wideWhenHorizontal;
  };
  // The two characters turn in opposite senses: ー goes from wide to tall, （ from tall to wide. A
  // rule that simply made vertical forms tall would fail on the second.
  for (const Case c : {Case{0x815B, true}, Case{0x8169, false}}) {  // ー （
    SampleRecord h, v;
    ASSERT_EQ(renderCharSample(*face, c.code, false, 40, Degradation{}, h), SampleOutcome::Ok);
    ASSERT_EQ(renderCharSample(*face, c.code, true, 40, Degradation{}, v), SampleOutcome::Ok);
    EXPECT_EQ(v.flags, kSampleVertical);
    EXPECT_EQ(h.width > h.height, c.wideWhenHorizontal) << std::hex << c.code;
    EXPECT_EQ(v.width > v.height, !c.wideWhenHorizontal) << std::hex << c.code;
  }
  // 、 keeps its shape but moves to the top right of the em cell.
  SampleRecord h, v;
  ASSERT_EQ(renderCharSample(*face, 0x8141, false, 40, Degradation{}, h), SampleOutcome::Ok);
  ASSERT_EQ(renderCharSample(*face, 0x8141, true, 40, Degradation{}, v), SampleOutcome::Ok);
  // 20 is half of the 40 pixel em: the horizontal comma starts in the lower left quarter, the
  // vertical one in the upper right.
  EXPECT_LT(h.boxLeft, 20);
  EXPECT_GT(h.boxTop, 20);
  EXPECT_GT(v.boxLeft, 20);
  EXPECT_LT(v.boxTop, 20);
}

TEST(GlyphSampleTest, BlanksMissingGlyphsAndRuinedSamples) {
  REQUIRE_FACE(face, "ipa-gothic");
  SampleRecord s;
  // A glyph that exists but is blank and a code without a glyph are different outcomes, and
  // callers can tell them apart.
  EXPECT_EQ(renderCharSample(*face, 0x8140, false, 32, Degradation{}, s), SampleOutcome::NoInk);    // ideographic space
  EXPECT_EQ(renderCharSample(*face, 0xF040, false, 32, Degradation{}, s), SampleOutcome::NoGlyph);  // user-defined area
  // These settings act together on a dense character at an em of only 14 pixels; the renderer has
  // to reject the result and not return it as Ok.
  Degradation ruin;
  ruin.threshold = 250;
  ruin.blurTenths = 12;
  ruin.morph = -1;
  ruin.morphPercent = 100;
  EXPECT_EQ(renderCharSample(*face, 0x8ABF, false, 14, ruin, s), SampleOutcome::TooDamaged);
}

TEST(GlyphSampleTest, TouchingPairsTouch) {
  REQUIRE_FACE(face, "ipa-gothic");
  SampleRecord zero, pair, tighter;
  ASSERT_EQ(renderCharSample(*face, 0x824F, false, 40, Degradation{}, zero), SampleOutcome::Ok);  // ０
  ASSERT_EQ(renderTouchingPair(*face, 0x824F, 0x824F, 40, 0, Degradation{}, pair), SampleOutcome::Ok);
  EXPECT_EQ(pair.code, kTouchingPairCode);
  EXPECT_EQ(pair.flags, kSampleTouchingPair);
  EXPECT_EQ(pair.pairFirst, 0x824F);
  EXPECT_EQ(pair.pairSecond, 0x824F);
  // No empty column between the two: touching (8-connected) ink.
  EXPECT_LE(pair.width, 2 * zero.width);
  // Guards against the two glyphs being pushed over each other: for a zero 20 pixels wide, the
  // pair must be 31 to 40 wide.
  EXPECT_GT(pair.width, zero.width + zero.width / 2);
  EXPECT_EQ(pair.height, zero.height);
  for (int x = 0; x < pair.width; ++x) {
    bool ink = false;
    for (int y = 0; y < pair.height; ++y) ink |= pair.black(x, y);
    EXPECT_TRUE(ink) << "empty column " << x;
  }
  // The argument 3 moves the second glyph three pixels further into the first, so the width drops
  // by exactly that much.
  ASSERT_EQ(renderTouchingPair(*face, 0x824F, 0x824F, 40, 3, Degradation{}, tighter), SampleOutcome::Ok);
  EXPECT_EQ(tighter.width, pair.width - 3);
}

// Median length of the ink runs crossing the strokes: along columns for
// horizontal strokes, along rows for vertical stems, over the middle fifth
// of the box.
int medianStroke(const SampleRecord& s, bool horizontalStrokes) {
  std::vector<int> runs;
  const int across = horizontalStrokes ? s.width : s.height;
  const int along = horizontalStrokes ? s.height : s.width;
  // Scans the middle fifth only, away from stroke ends: for a box 50 wide, columns 20 to 30.
  for (int a = across * 2 / 5; a <= across * 3 / 5; ++a) {
    int run = 0;
    // Goes one step past the edge on purpose. There ink is false, which closes a run that reaches
    // the border; the b < along test comes first so that black() is not asked for a pixel outside.
    for (int b = 0; b <= along; ++b) {
      const bool ink = b < along && (horizontalStrokes ? s.black(a, b) : s.black(b, a));
      if (ink) {
        ++run;
      } else if (run > 0) {
        runs.push_back(run);
        run = 0;
      }
    }
  }
  if (runs.empty()) return 0;
  // Partial sorting is enough for the median. With an even count it takes the upper of the middle
  // two: 5, 5, 6, 9 gives 6.
  std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
  return runs[runs.size() / 2];
}

// Emboldening widens vertical stems by emboldenX and horizontal strokes by
// emboldenY (thousandths of an em); the outline grows to the right and
// upwards, its left and bottom edges staying where the plain glyph's are.
TEST(GlyphSampleTest, EmboldenedStrokesGrowByTheirStrength) {
  REQUIRE_FACE(face, "ipa-gothic");
  // Large enough for growth to stand out from the one-pixel tolerance: 54 thousandths of 80 are
  // 4.32 pixels, but of 20 only about 1.
  constexpr int kEm = 80;
  struct Case {
    std::uint16_t code;
    bool horizontalStrokes;
    int emboldenX, emboldenY;
    double growthPx;  // expected growth of the measured strokes
  };
  const Case cases[] = {
      {0x8E4F, true, 48, 54, 54 * kEm / 1000.0},  // 三: its horizontal strokes
      {0x90EC, false, 48, 54, 48 * kEm / 1000.0},  // 川: its vertical stems
      {0x8E4F, true, 61, 0, 0},                   // Mincho's step leaves horizontal strokes alone
      {0x90EC, false, 61, 0, 61 * kEm / 1000.0},
  };
  for (const Case& c : cases) {
    SampleRecord plain, bold;
    Degradation d;
    d.emboldenX = c.emboldenX;
    d.emboldenY = c.emboldenY;
    ASSERT_EQ(renderCharSample(*face, c.code, false, kEm, Degradation{}, plain), SampleOutcome::Ok);
    ASSERT_EQ(renderCharSample(*face, c.code, false, kEm, d, bold), SampleOutcome::Ok);
    EXPECT_TRUE(bold.degradation.emboldened());
    EXPECT_FALSE(bold.degradation.isClean());
    const int before = medianStroke(plain, c.horizontalStrokes);
    const int after = medianStroke(bold, c.horizontalStrokes);
    // Also catches the 0 that medianStroke returns when it finds no ink, which would make the
    // growth below meaningless.
    EXPECT_GT(before, 3) << std::hex << c.code;
    EXPECT_NEAR(after - before, c.growthPx, 1.0) << std::hex << c.code << " x " << c.emboldenX << " y " << c.emboldenY;
    // Checked in both directions for each case: with 61 and 0 the box must widen by 4.88 pixels
    // and keep its height. The tolerance is wider than for strokes, as both edges of the box round
    // to whole pixels.
    EXPECT_NEAR(bold.width - plain.width, c.emboldenX * kEm / 1000.0, 1.5) << std::hex << c.code;
    EXPECT_NEAR(bold.height - plain.height, c.emboldenY * kEm / 1000.0, 1.5) << std::hex << c.code;
    EXPECT_NEAR(bold.boxLeft, plain.boxLeft, 1.0) << std::hex << c.code;
    // Compares bottom edges, not tops: upward growth lowers boxTop and raises the height by the
    // same amount, leaving their sum in place.
    EXPECT_NEAR(bold.boxTop + bold.height, plain.boxTop + plain.height, 1.0) << std::hex << c.code;
  }
}

TEST(GlyphSampleTest, SampleAsPicturePage) {
  REQUIRE_FACE(face, "ipa-gothic");
  SampleRecord s;
  ASSERT_EQ(renderCharSample(*face, 0x8E9A, false, 30, Degradation{}, s), SampleOutcome::Ok);  // 字
  s.dpi = 200;
  PictureRecord page;
  Rect box;
  ASSERT_EQ(samplePicture(s, 5, *page.get(), box), kImgOk);
  // Rect corners are inclusive, hence the - 1: with a margin of 5, a glyph 20 wide spans 5 to 24
  // on a page 30 wide.
  EXPECT_EQ(box, (Rect{5, 5, 5 + s.width - 1, 5 + s.height - 1}));
  EXPECT_EQ(page.get()->width, s.width + 10);
  EXPECT_EQ(page.get()->xResolution, 200);
  const CPICT_INFO& p = *page.get();
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // Eight pixels to a byte, leftmost in the highest bit: x = 10 is byte 1, shifted right by 5.
      const bool black = (p.pixels[y * p.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
      // The range tests come before black(), so it sees only coordinates inside the sample; the
      // margin must be white.
      const bool want = x >= 5 && y >= 5 && x < 5 + s.width && y < 5 + s.height && s.black(x - 5, y - 5);
      ASSERT_EQ(black, want) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace quvel::dictbuild
