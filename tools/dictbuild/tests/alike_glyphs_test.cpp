#include "tools/dictbuild/recog/alike_glyphs.h"

#include <gtest/gtest.h>

#include "tools/dictbuild/glyph_sample.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild::recog {
namespace {

// A box of `w` x `h` with the rectangle (x0, y0)-(x1, y1) inked.
SampleRecord boxWith(int w, int h, int x0, int y0, int x1, int y1) {
  SampleRecord s;
  s.width = static_cast<std::uint16_t>(w);
  s.height = static_cast<std::uint16_t>(h);
  s.bitmap.assign(static_cast<std::size_t>(s.rowBytes()) * h, 0);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) s.bitmap[static_cast<std::size_t>(y) * s.rowBytes() + x / 8] |= 0x80 >> (x % 8);
  return s;
}

TEST(AlikeGlyphs, InkWithinAPixelAndTheToleranceIsAlike) {
  const SampleRecord a = boxWith(20, 20, 0, 0, 19, 19);
  EXPECT_TRUE(inkAlike(a, a, 0.0));
  EXPECT_TRUE(inkAlike(a, boxWith(21, 20, 1, 0, 20, 19), 0.0));    // moved a pixel
  EXPECT_FALSE(inkAlike(a, boxWith(22, 20, 0, 0, 21, 19), 0.03));  // two pixels wider
  EXPECT_FALSE(inkAlike(a, boxWith(20, 20, 0, 0, 19, 9), 0.03));   // half the ink
  EXPECT_TRUE(inkAlike(a, boxWith(20, 20, 0, 0, 19, 18), 0.06));   // a row of 400 pixels missing
  EXPECT_FALSE(inkAlike(a, boxWith(20, 20, 0, 0, 19, 18), 0.03));
}

TEST(AlikeGlyphs, AFaceDrawsACodeLikeItselfButNotItsSmallForm) {
  REQUIRE_FACE(face, "ipa-gothic");
  SampleRecord a;
  ASSERT_EQ(renderCharSample(*face, 0x82A0, false, 40, Degradation{}, a), SampleOutcome::Ok);  // あ
  a.font = 0;
  StoreFont f;
  f.key = face->file().key;
  f.path = face->file().path;
  f.faceIndex = face->file().faceIndex;
  AlikeGlyphs alike({f});
  EXPECT_TRUE(alike.alike(a, 0x82A0));
  EXPECT_FALSE(alike.alike(a, 0x829F));  // ぁ
  EXPECT_FALSE(alike.alike(a, 0x8341));  // ア
}

}  // namespace
}  // namespace quvel::dictbuild::recog
