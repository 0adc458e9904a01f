// Teaching the recogniser with the generated dictionary set of the build
// (<build>/share/quvel, or $QUVEL_DATA_DIR): a glyph the set misreads is
// read right once taught, keeps being read right after the set is opened
// again, and goes and comes back with the user's patterns. Skipped when the
// set has not been generated (scripts/build-data.sh).

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "classify/fixtures/fixture_dictionary.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/fixtures/learning_set.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/glyph_sample.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild {
namespace {

namespace fs = std::filesystem;
using kestrun::testing::CallerBitmap;

// Codes of look-alike pairs that the evaluation's misreads list names (〇
// and Ｏ, ロ and 口, エ and 工, カ and 力, ニ and 二, タ and 夕, ヘ and へ,
// ハ and 八, ト and 卜 ...): one of them is misread in a training face too,
// with no line to tell sizes. Marks of a pixel or two across (ー, ‐, ．)
// are left out: their features are alike for many codes, and a learned
// template does not win a tie.
constexpr std::uint16_t kLookAlikes[] = {0x815A, 0x838D, 0x8CFB, 0x8347, 0x8D48, 0x834A, 0x97CD, 0x836A,
                                         0x93F1, 0x835E, 0x975B, 0x8377, 0x82D6, 0x836E, 0x94AA, 0x8367,
                                         0x966C, 0x8392, 0x82EB, 0x8385, 0x82E5, 0x8357, 0x8356};
constexpr std::int32_t kLeastSide = 8;
constexpr int kEmSizes[] = {44, 24};
// The whole chain: coarse search, fine classification, second opinion.
constexpr std::int16_t kMode = 3;

struct Glyph {
  std::uint16_t code = 0;
  std::unique_ptr<CallerBitmap> bitmap;
  std::array<std::int32_t, 4> rect{};
};

// The glyph as the program hands a selected box over.
std::optional<Glyph> renderGlyph(FontFace& face, std::uint16_t code, int em) {
  SampleRecord s;
  if (renderCharSample(face, code, false, em, Degradation{}, s) != SampleOutcome::Ok) return std::nullopt;
  s.dpi = 300;
  PictureRecord page;
  Rect box;
  if (samplePicture(s, 4, *page.get(), box) != 1) return std::nullopt;
  const CPICT_INFO& p = *page.get();
  Glyph g{code, std::make_unique<CallerBitmap>(static_cast<std::int16_t>(p.width), static_cast<std::int16_t>(p.height)),
          {box.x1, box.y1, box.x2, box.y2}};
  for (std::int32_t y = 0; y < p.height; ++y)
    for (std::int32_t x = 0; x < p.width; ++x)
      if (p.pixels[y * p.bytesPerRow + x / 8] & (0x80u >> (x % 8))) g.bitmap->set(x, y);
  return g;
}

std::uint16_t readFirst(Glyph& g) {
  std::array<std::uint16_t, 10> codes{}, distances{};
  const std::int16_t n = Rcg_Char_Dist(g.bitmap->pixels.data(), g.bitmap->width, g.bitmap->height, g.rect.data(),
                                       codes.data(), distances.data(), 10);
  return n > 0 ? codes[0] : 0;
}

TEST(GeneratedSetLearning, ATaughtGlyphIsReadRightUntilItIsRemoved) {
  const char* d = std::getenv("QUVEL_DATA_DIR");
  const fs::path data = d ? fs::path(d) : fs::path();
  ASSERT_FALSE(data.empty()) << "QUVEL_DATA_DIR is not set";
  ASSERT_TRUE(fs::exists(data / "dict.version") && fs::exists(data / "brevik10gold_ce.lin"))
      << "no generated dictionary set in " << data << " (scripts/build-data.sh)";
  auto face = testing::openTestFace("ipa-mincho");
  ASSERT_TRUE(face) << "IPA Mincho is not installed";

  // The user's files lie in a folder of their own.
  wendrill::testing::TempFolder user;
  kestrun::DictionarySetPaths paths(data.string() + "/");
  paths.userTemplates = user.prefix() + "brevik10lrn.lin";
  paths.userIndex = user.prefix() + "brevik10lrnspl.lin";
  const std::string exchange = user.prefix() + "brevik10lrnInfo.lin";
  ASSERT_EQ(kestrun::openDictionarySet(paths, kMode), 1) << getRecogDicMessage();

  std::optional<Glyph> misread;
  for (int em : kEmSizes)
    for (std::uint16_t code : kLookAlikes) {
      if (misread) break;
      auto g = renderGlyph(*face, code, em);
      if (!g || g->rect[2] - g->rect[0] + 1 < kLeastSide || g->rect[3] - g->rect[1] + 1 < kLeastSide) continue;
      if (readFirst(*g) != code) misread = std::move(g);
    }
  if (!misread) {
    (void)closeRecogDic();
    GTEST_SKIP() << "the set reads every look-alike right";
  }
  Glyph& g = *misread;
  const std::uint16_t wrong = readFirst(g);
  char glyph[32];
  std::snprintf(glyph, sizeof glyph, "%04X read as %04X", g.code, wrong);
  RecordProperty("glyph", glyph);
  const char text[3] = {static_cast<char>(g.code >> 8), static_cast<char>(g.code & 0xFF), 0};
  std::int32_t index = -1;
  ASSERT_EQ(Rcg_RgstUPT(&index, text, g.bitmap->pixels.data(), g.bitmap->width, g.bitmap->height, g.rect.data()), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(readFirst(g), g.code) << std::hex << g.code << " was read as " << wrong;

  ASSERT_EQ(kestrun::openDictionarySet(paths, kMode), 1);
  EXPECT_EQ(readFirst(g), g.code);

  ASSERT_EQ(Rcg_ExportUPT(exchange.c_str()), 0);
  ASSERT_EQ(Rcg_RemoveUPT(index), 1);
  EXPECT_EQ(readFirst(g), wrong);
  ASSERT_EQ(Rcg_ChangeUPT(0, nullptr, exchange.c_str()), 1);
  EXPECT_EQ(readFirst(g), g.code);
  (void)closeRecogDic();
}

}  // namespace
}  // namespace quvel::dictbuild
