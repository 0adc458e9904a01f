// The recognition of single characters by the noise pass with the
// generated dictionary set of the build (<build>/share/quvel, or
// $QUVEL_DATA_DIR) and the Japanese recogniser itself: a one-character line
// holding a rendered kanji stays, one holding a box of coarse random noise
// of the same size goes. Fails when the set is missing; skipped when the face is
// not installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/linerecog/tests/data_test_support.h"
#include "records/circular_list.h"
#include "engine/layout/segmentation/noise_lines.h"
#include "engine/layout/tests/block_tree.h"
#include "engine/layout/tests/layout_recogniser.h"
#include "engine/layout/tests/region_fixture.h"
#include "platform/brennick/char_kind.h"
#include "platform/imageio/tests/test_pictures.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

using segtest::BlockRegion;
using segtest::BlockTree;
using segtest::Box;

constexpr std::uint16_t kKanji = 0x8ABF;  // 漢

class NoiseData : public ::testing::Test {
 protected:
  void SetUp() override { segtest::openLayoutRecogniser(&recognizer_); }
  std::unique_ptr<datatest::OpenRecognizer> recognizer_;
};

TEST_F(NoiseData, RenderedKanjiStaysRandomNoiseGoes) {
  REQUIRE_FACE(face, "ipa-gothic");
  quvel::dictbuild::LineStyle style;
  style.emPx = 64;  // 11.5 pt at 400 dpi
  const std::uint16_t codes[] = {kKanji};
  quvel::dictbuild::RenderedText text =
      quvel::dictbuild::renderLine(*face, codes, style, 16, quvel::dictbuild::Degradation{}, false);
  CPICT_INFO glyph = datatest::pictureOf(text);
  ASSERT_EQ(text.chars.size(), 1u);
  ASSERT_TRUE(text.chars[0].ink.has_value());
  const quvel::Rect ink = *text.chars[0].ink;
  const std::int32_t w = ink.x2 - ink.x1 + 1, h = ink.y2 - ink.y1 + 1;

  // The page: the kanji at (100, 100), noise of its size at (400, 100).
  BlockRegion region(800, 400);
  region.chars(w, h, w + 8, h + 24);
  LayoutState& s = region.state();
  s.page = recognizer_->context();
  s.attrs.charKindMask = kKindAll;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      imgtest::setPixel(region.image(), 100 + x, 100 + y, imgtest::pixel(glyph, ink.x1 + x, ink.y1 + y));
  // The noise: cells of 8 x 8 pixels (half a millimetre, the grain of a
  // badly scanned speckle), each black with even odds, from a fixed seed.
  // Finer noise (cells of 1 to 4 pixels) reads as some dense kanji at
  // distances of 500 to 1700 with this set, and stays.
  std::mt19937 random(31);
  constexpr std::int32_t kCell = 8;
  for (std::int32_t y = 0; y < h; y += kCell)
    for (std::int32_t x = 0; x < w; x += kCell) {
      const bool black = random() % 100 < 50;
      for (std::int32_t dy = 0; dy < kCell && y + dy < h; ++dy)
        for (std::int32_t dx = 0; dx < kCell && x + dx < w; ++dx)
          imgtest::setPixel(region.image(), 400 + x + dx, 100 + y + dy, black);
    }

  BlockTree tree(s);
  const Box kanji{100, 100, 100 + w - 1, 100 + h - 1}, noise{400, 100, 400 + w - 1, 100 + h - 1};
  tree.single(kanji);
  tree.single(noise);
  ASSERT_EQ(deleteNoiseOutlineByRecog(s), 1);
  EXPECT_EQ(segtest::boxes(s.outlines), (std::vector<Box>{kanji}));
}

}  // namespace
