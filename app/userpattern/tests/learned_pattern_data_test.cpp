// A glyph the generated dictionary set misreads, registered as a user
// pattern from a rendered page through the started engine, is read right
// again after the engine and the user-pattern file are started anew (label
// "data"); skipped without the face or when the set reads every look-alike.

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "app/userpattern/tests/fake_pattern_host.h"
#include "app/userpattern/user_patterns.h"
#include "engine/frame/tests/started_engine.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/glyph_sample.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

using dictbuild::FontFace;

// Look-alike pairs the recogniser confuses (〇 Ｏ, ロ 口, エ 工, カ 力, ニ 二,
// タ 夕, ヘ へ, ハ 八, ト 卜 ...).
constexpr std::uint16_t kLookAlikes[] = {0x815A, 0x838D, 0x8CFB, 0x8347, 0x8D48, 0x834A, 0x97CD, 0x836A,
                                         0x93F1, 0x835E, 0x975B, 0x8377, 0x82D6, 0x836E, 0x94AA, 0x8367,
                                         0x966C, 0x8392, 0x82EB, 0x8385, 0x82E5, 0x8357, 0x8356};
constexpr int kLeastSide = 8;

// One glyph on a small page, rows padded to 32 bits, and its box.
struct Glyph {
  std::uint16_t code = 0;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<std::int32_t, 4> rect{};
};

std::optional<Glyph> renderGlyph(FontFace& face, std::uint16_t code, int em) {
  dictbuild::SampleRecord s;
  if (dictbuild::renderCharSample(face, code, false, em, dictbuild::Degradation{}, s) != dictbuild::SampleOutcome::Ok)
    return std::nullopt;
  s.dpi = 300;
  dictbuild::PictureRecord page;
  Rect box;
  if (dictbuild::samplePicture(s, 4, *page.get(), box) != 1) return std::nullopt;
  const CPICT_INFO& p = *page.get();
  Glyph g{code, p.width, p.height, {}, {box.x1, box.y1, box.x2, box.y2}};
  const int row = (g.width + 31) / 32 * 4;
  g.pixels.assign(static_cast<std::size_t>(row) * g.height, 0);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (p.pixels[y * p.bytesPerRow + x / 8] & (0x80u >> (x % 8)))
        g.pixels[static_cast<std::size_t>(y) * row + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  if (g.rect[2] - g.rect[0] + 1 < kLeastSide || g.rect[3] - g.rect[1] + 1 < kLeastSide) return std::nullopt;
  return g;
}

std::uint16_t readFirst(const Glyph& g) {
  std::array<std::uint16_t, 10> codes{}, distances{};
  const std::int16_t n = Rcg_Char_Dist(g.pixels.data(), static_cast<std::int16_t>(g.width),
                                       static_cast<std::int16_t>(g.height), g.rect.data(), codes.data(),
                                       distances.data(), 10);
  return n > 0 ? codes[0] : 0;
}

// The box's top left 64 x 64 pixels as the record's picture.
PatternImage patternOf(const Glyph& g) {
  PatternImage image{};
  const int row = (g.width + 31) / 32 * 4;
  for (int y = 0; y < kPatternSide && g.rect[1] + y <= g.rect[3]; ++y)
    for (int x = 0; x < kPatternSide && g.rect[0] + x <= g.rect[2]; ++x) {
      const int sx = g.rect[0] + x, sy = g.rect[1] + y;
      if (g.pixels[static_cast<std::size_t>(sy) * row + sx / 8] & (0x80u >> (sx % 8)))
        image[static_cast<std::size_t>(y) * kPatternRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }
  return image;
}

class LearnedPatternData : public dorvane::test::StartedEngineTest {
 protected:
  LearnedPatternData() : StartedEngineTest("userpattern-data") {}
  void restartEngine() {
    PostLayout();
    ASSERT_EQ(SetFolderPath(kFolderUserData, user_.c_str()), 0);
    ASSERT_EQ(initLayoutParam(nullptr, nullptr, 0, nullptr, 0, 0, 2), 1);
  }
};

TEST_F(LearnedPatternData, ARegisteredGlyphReadsRightAfterARestart) {
  auto face = dictbuild::testing::openTestFace("ipa-mincho");
  if (!face) GTEST_SKIP() << "IPA Mincho is not installed";
  std::optional<Glyph> misread;
  for (int em : {44, 24})
    for (std::uint16_t code : kLookAlikes) {
      if (misread) break;
      auto g = renderGlyph(*face, code, em);
      if (g && readFirst(*g) != code) misread = std::move(g);
    }
  if (!misread) GTEST_SKIP() << "the set reads every look-alike right";
  const Glyph& g = *misread;
  const std::uint16_t wrong = readFirst(g);
  const std::string code{static_cast<char>(g.code >> 8), static_cast<char>(g.code & 0xFF)};

  test::ScratchFolder files;
  test::FakeHost host(files.path());
  host.work = user_;  // the engine's user folder holds the learning files
  host.page = g.pixels;
  host.pageWidth = g.width;
  host.pageHeight = g.height;
  KestrunPatternRecogniser kestrun;
  const std::string upt = files.file("user.upt");
  {
    UserPatterns patterns(kestrun, host);
    ASSERT_TRUE(patterns.SetUserPatternFile(upt));
    ASSERT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadOk) << "a new file attaches empty";
    ASSERT_EQ(patterns.RegisterUserPattern(code, patternOf(g), g.rect), 1);
    ASSERT_EQ(patterns.SaveUserPatterns(nullptr, false), 1);
    EXPECT_EQ(readFirst(g), g.code) << std::hex << g.code << " still read as " << wrong;
  }  // the work files go with the driver

  restartEngine();
  EXPECT_EQ(readFirst(g), wrong) << "nothing learned without the file";
  UserPatterns again(kestrun, host);
  ASSERT_TRUE(again.SetUserPatternFile(upt));
  std::vector<std::uint8_t> images;
  ASSERT_EQ(again.LoadUserPatterns(&images, true, false), kLoadOk);
  EXPECT_EQ(patternBlockCount(images), 1);
  EXPECT_EQ(readFirst(g), g.code);
}

}  // namespace
}  // namespace quvel::app
