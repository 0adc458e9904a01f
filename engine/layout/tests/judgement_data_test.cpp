// The judgements by recognition with the generated dictionary set
// ($QUVEL_DATA_DIR, made by scripts/build-data.sh) and the Japanese
// recogniser itself: rendered Japanese and English text and a halftone
// photograph at 400 dpi. The text area and the photograph are judged with
// the picture probability the region classifier gives them, as the layout
// steps do. Skipped without the set or the fonts.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/recognition_port.h"
#include "engine/layout/regions/european_judgement.h"
#include "engine/layout/regions/recognition_judgements.h"
#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/regions/region_model.h"
#include "records/outline_lists.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/char_kind.h"
#include "platform/imageio/tests/test_pictures.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"

namespace {

namespace fs = std::filesystem;

constexpr char kGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
// A bold face: the European judgement reads only components at least 90 %
// as wide as high, which regular Latin lower case seldom is.
constexpr char kLatin[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kDpi = 400;
constexpr int kEm = 58;  // 10.5 pt at 400 dpi
constexpr int kPageWidth = 2400, kPageHeight = 900;

// Text set line by line on a 1-bit page; each glyph's ink box is kept.
class TextSetter {
 public:
  explicit TextSetter(const char* fontPath) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, fontPath, 0, &face_) != 0 || FT_Set_Pixel_Sizes(face_, 0, kEm) != 0) face_ = nullptr;
  }
  ~TextSetter() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  bool ready() const { return face_ != nullptr; }

  // Sets `text` from (margin, margin), wrapping at the page's right margin.
  void set(CPICT_INFO& page, const std::u32string& text, std::vector<quvel::Rect>& glyphBoxes) {
    const int margin = 60, lineStep = kEm * 3 / 2;
    int penX = margin, baseline = margin + kEm;
    for (char32_t c : text) {
      if (FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
      const FT_GlyphSlot g = face_->glyph;
      const int advance = static_cast<int>(g->advance.x >> 6);
      if (penX + advance > kPageWidth - margin) {
        penX = margin;
        baseline += lineStep;
      }
      quvel::Rect box{kPageWidth, kPageHeight, -1, -1};
      for (unsigned r = 0; r < g->bitmap.rows; ++r)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          if (!(g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + col / 8] & (0x80u >> (col % 8))))
            continue;
          const int x = penX + g->bitmap_left + static_cast<int>(col);
          const int y = baseline - g->bitmap_top + static_cast<int>(r);
          if (x < 0 || y < 0 || x >= kPageWidth || y >= kPageHeight) continue;
          imgtest::setPixel(page, x, y, 1);
          box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
        }
      if (box.x2 >= 0) glyphBoxes.push_back(box);
      penX += advance;
    }
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

fs::path dataFolder() {
  const char* d = std::getenv("QUVEL_DATA_DIR");
  return d ? fs::path(d) : fs::path();
}

std::int32_t median(std::vector<std::int32_t> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The Japanese recogniser of the opened set with its settings, as the
// frame hands it down.
class OpenedRecogniser : public UnloadedRecognition {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                             std::int32_t directionMask) const override {
    return ::recognizeChar(pageImage, box, line, directionMask);
  }
  std::uint16_t setMixedGrade(std::uint16_t grade) const override { return ::setMixedGrade(grade); }
  std::int16_t setCharZoom(std::uint16_t level) const override { return ::setRecogCharZoom(level); }
  std::int16_t setCharKind(std::uint16_t mask, std::uint16_t mask2) const override {
    return ::setRecogCharKind(mask, mask2);
  }
};

class JudgementsWithDictionaries : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = dataFolder();
    if (data.empty() || !fs::exists(data / "dict.version") || !fs::exists(data / "brevik10gold_ce.lin"))
      GTEST_SKIP() << "no generated dictionary set (scripts/build-data.sh)";
    if (!fs::exists(kGothic) || !fs::exists(kLatin)) GTEST_SKIP() << "IPA Gothic or DejaVu Sans is not installed";
    const quvel::kestrun::DictionarySetPaths paths(data.string() + "/");
    // Engine mode 3, the fullest of this installation: the classifier
    // library's second opinion tells Latin letters from their Cyrillic
    // twins, which the coarse and fine search alone often do not.
    ASSERT_EQ(quvel::kestrun::openDictionarySet(paths, kEngineSecondOpinion), 1) << getRecogDicMessage();
    opened_ = true;
    ASSERT_EQ(openRegionModel(data.c_str()), kRegionModelOk);
    ASSERT_EQ(initLayoutState(state), 1);
    state.page.recognition = &recogniser_;
    imgtest::make(page.p, kPageWidth, kPageHeight, 1, [](int, int) { return 0u; }, kDpi);
    state.image = page.get();
    state.areaRect = {0, 0, kPageWidth - 1, kPageHeight - 1};
  }
  void TearDown() override {
    freeLayoutState(state);
    closeRegionModel();
    if (opened_) (void)closeRecogDic();
  }

  // Sets `text` in the font at `fontPath` on the page; its glyph boxes go
  // to `glyphs`.
  void setText(const char* fontPath, const std::u32string& text, std::vector<quvel::Rect>& glyphs) {
    TextSetter setter(fontPath);
    ASSERT_TRUE(setter.ready());
    setter.set(page.p, text, glyphs);
  }

  // The components of the page, with the character size measured from them.
  void extractComponents() {
    ASSERT_EQ(extractOutlineList(&state.outlines, page.get(), state.areaRect, 1, 4, 1000000, 1), 1);
    std::vector<std::int32_t> widths, heights;
    for (const Outline* o = state.outlines->next; o != state.outlines; o = o->next) {
      widths.push_back(o->x2 - o->x1 + 1);
      heights.push_back(o->y2 - o->y1 + 1);
    }
    state.charWidth = median(widths);
    state.charHeight = median(heights);
  }

  // The region classifier's picture probability of the area, which the
  // callers pass to judgeTextAreaByRecog.
  double pictureProbability() {
    std::int16_t kind = 0;
    double p1 = 0, p2 = 0;
    EXPECT_EQ(classifyAreaKind(kind, page.get(), state.areaRect, p1, p2, PageContext{}), kClassifyOk);
    return p1;
  }

  // One block whose one child holds the glyph boxes: the tree of a laid-out area.
  void glyphTree(const std::vector<quvel::Rect>& glyphs) {
    Outline* block = createOutline(&state.outlines);
    block->x1 = block->y1 = 0;
    block->x2 = kPageWidth - 1;
    block->y2 = kPageHeight - 1;
    Outline* line = createOutline(&block->children);
    *line = *block;
    line->prev = line->next = block->children;
    line->children = nullptr;
    for (const quvel::Rect& g : glyphs) {
      Outline* o = createOutline(&line->children);
      o->x1 = g.x1, o->y1 = g.y1, o->x2 = g.x2, o->y2 = g.y2;
    }
    state.charWidth = state.charHeight = kEm;
  }

  bool opened_ = false;
  OpenedRecogniser recogniser_;
  imgtest::Pict page;
  LayoutState state{};
};

const std::u32string kJapanese =
    U"日本語の文書を読み取る試験です。漢字と仮名が混じった文章は、文字として認識されるはずです。"
    U"この段落は印刷された本文を模したもので、行が複数にわたります。";
const std::u32string kEnglish =
    U"The recognition of printed pages starts with a layout that tells text from pictures. "
    U"Some areas are written in English and read by another engine, so the area is tested.";

TEST_F(JudgementsWithDictionaries, JapaneseTextIsText) {
  std::vector<quvel::Rect> glyphs;
  ASSERT_NO_FATAL_FAILURE(setText(kGothic, kJapanese, glyphs));
  glyphTree(glyphs);
  std::int16_t kind = 0;
  ASSERT_EQ(judgeTextAreaByRecog(&kind, state, page.get(), state.areaRect, pictureProbability()), 1);
  EXPECT_EQ(kind, kJudgedText);
}

TEST_F(JudgementsWithDictionaries, HalftonePhotographIsAPicture) {
  // A smooth picture screened with 4 x 4 clustered dots (about 100 lines
  // per inch): the dark parts run together into blobs.
  constexpr int kCell[4][4] = {{12, 5, 6, 13}, {4, 0, 1, 7}, {11, 3, 2, 8}, {15, 10, 9, 14}};
  for (int y = 0; y < kPageHeight; ++y)
    for (int x = 0; x < kPageWidth; ++x) {
      const double v = 0.45 + 0.2 * std::sin(x / 37.0) * std::cos(y / 23.0) + 0.15 * std::sin((x + 2 * y) / 53.0);
      if (v * 16 > kCell[y % 4][x % 4] + 0.5) imgtest::setPixel(page.p, x, y, 1);
    }
  ASSERT_EQ(extractOutlineList(&state.outlines, page.get(), state.areaRect, 1, 4, 1000000, 1), 1);
  state.charWidth = state.charHeight = kEm;
  std::int16_t kind = 0;
  ASSERT_EQ(judgeTextAreaByRecog(&kind, state, page.get(), state.areaRect, pictureProbability()), 1);
  EXPECT_EQ(kind, kJudgedPicture);
}

TEST_F(JudgementsWithDictionaries, EnglishTextIsEuropean) {
  std::vector<quvel::Rect> glyphs;
  ASSERT_NO_FATAL_FAILURE(setText(kLatin, kEnglish, glyphs));
  extractComponents();
  EXPECT_EQ(judgeEuropeanByRecog(state), 1) << state.charWidth << " x " << state.charHeight;
}

TEST_F(JudgementsWithDictionaries, JapaneseTextIsNotEuropean) {
  std::vector<quvel::Rect> glyphs;
  ASSERT_NO_FATAL_FAILURE(setText(kGothic, kJapanese, glyphs));
  extractComponents();
  EXPECT_EQ(judgeEuropeanByRecog(state), 0) << state.charWidth << " x " << state.charHeight;
}

}  // namespace
