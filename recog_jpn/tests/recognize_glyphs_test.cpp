// recognizeChar from end to end: a dictionary set made from a handful of
// glyphs rendered with IPA Gothic at two sizes, and boxes of the same glyphs
// rendered at other sizes. Skipped when the font is not installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "classify/fixtures/fixture_dictionary.h"
#include "platform/brennick/char_kind.h"
#include "records/records.h"
#include "recog_jpn/box_reading_memo.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/tests/engine_switches.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/fixtures/test_picture.h"

namespace quvel::kestrun {
namespace {

constexpr char kFontPath[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

struct GlyphCode {
  char32_t unicode;
  std::uint16_t sjis;
};
constexpr GlyphCode kGlyphs[] = {{U'あ', 0x82A0}, {U'い', 0x82A2}, {U'う', 0x82A4}, {U'か', 0x82A9},
                                 {U'日', 0x93FA}, {U'本', 0x967B}, {U'語', 0x8CEA}, {U'漢', 0x8ABF},
                                 {U'字', 0x8E9A}, {U'木', 0x96D8}};
constexpr int kTemplateSizes[] = {40, 48};
constexpr int kTestSizes[] = {32, 64};

// One rendered glyph on a page of its own, with its ink box.
struct RenderedGlyph {
  std::unique_ptr<test::TestPicture> page;
  Recg box{};  // rectangle only
};

class GlyphRenderer {
 public:
  GlyphRenderer() {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, kFontPath, 0, &face_) != 0) face_ = nullptr;
  }
  ~GlyphRenderer() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  bool ready() const { return face_ != nullptr; }

  RenderedGlyph render(char32_t c, int pixelSize) {
    RenderedGlyph g;
    const int side = pixelSize * 2;
    g.page = std::make_unique<test::TestPicture>(side, side);
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
      return g;
    const FT_Bitmap& bm = face_->glyph->bitmap;
    int x1 = side, y1 = side, x2 = -1, y2 = -1;
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned col = 0; col < bm.width; ++col)
        if (bm.buffer[r * static_cast<unsigned>(bm.pitch) + col / 8] & (0x80u >> (col % 8))) {
          const int x = pixelSize / 4 + static_cast<int>(col), y = pixelSize / 4 + static_cast<int>(r);
          g.page->set(x, y);
          x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
        }
    g.box.x1 = x1, g.box.y1 = y1, g.box.x2 = x2, g.box.y2 = y2;
    return g;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The features of one box, through the recogniser's own feature code.
struct BoxFeatures {
  std::array<std::uint8_t, kRawFeatureBufferBytes> raw{};
  std::array<std::uint8_t, kFeatureBytes> directional{};
  std::array<float, kProjectionLength> projection{};
  BoxWorkRecord record{};

  explicit BoxFeatures(const RenderedGlyph& g) {
    record.x = g.box.x1;
    record.y = g.box.y1;
    record.width = g.box.x2 - g.box.x1 + 1;
    record.height = g.box.y2 - g.box.y1 + 1;
    record.rawFeature = raw.data();
    record.feature = directional.data();
    record.projection = projection.data();
  }
};

class RecognizeGlyphs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFontPath) || !renderer_.ready()) GTEST_SKIP() << "no " << kFontPath;
    buildDictionary();
  }
  void TearDown() override {
    closeRecogDic();
    test::setRejectOutput(0);
    test::setGreyImage(nullptr);
  }

  // Templates from the directional features of the template sizes, all
  // under one cluster of each level; one fine class per code whose mean is
  // the projection of its first template sample.
  void buildDictionary() {
    set_ = testing::smallFixtureSet();
    set_.templates.clear();
    std::vector<std::vector<std::uint8_t>> features;
    for (const auto& g : kGlyphs)
      for (int size : kTemplateSizes) {
        const RenderedGlyph r = renderer_.render(g.unicode, size);
        BoxFeatures f(r);
        ASSERT_EQ(pcmkwk(&r.page->record, &f.record), kRcgOk);
        CharTemplate t = testing::fixtureTemplate(g.sjis, 0);
        std::copy(f.directional.begin(), f.directional.end(), t.feature);
        t.norm = 0.0f;
        set_.templates.push_back(t);
      }
    set_.red = {testing::fixtureCentroid(0, 20)};
    set_.yellow = {testing::fixtureCentroid(0, 20)};
    set_.green = {testing::fixtureCentroid(0, 20)};
    set_.redLinks = {testing::fixtureLink(0, 0)};
    set_.yellowLinks = {testing::fixtureLink(0, 0)};
    set_.greenLinks.clear();
    for (std::uint32_t i = 0; i < set_.templates.size(); ++i) set_.greenLinks.push_back(testing::fixtureLink(0, i));

    FineDictionaryImage& fine = set_.fine;
    fine.n = 8;
    fine.m = 0;
    fine.d = 456;
    fine.projection.assign(std::size_t(fine.n) * fine.d, 0.0f);
    for (int i = 0; i < fine.n; ++i)  // averages of eight blocks of 57 elements
      for (int k = 0; k < 57; ++k) fine.projection[std::size_t(i) * fine.d + std::size_t(i) * 57 + k] = 1.0f / 57;
    fine.classes.clear();
    for (const auto& g : kGlyphs) fine.classes.push_back({g.sjis, 0x0F, 0, 0, 0.0f, std::vector<float>(8, 0.0f)});
    fine.e1 = 0;
    fine.e2 = 1;
    fine.d1 = 0;
    fine.d2 = 1;
    // Every coarse result counts as ambiguous: the fine path always runs.
    fine.sizeModel = {0, -1, 1e30f, 0, -1, 1e30f, 0, -1};
    testing::writeFixtureSet(paths_, set_);
    ASSERT_EQ(openDictionarySet(paths_, 2), kRcgOk) << getRecogDicMessage();

    // The class means need the open fine dictionary's projection.
    for (std::size_t c = 0; c < std::size(kGlyphs); ++c) {
      const RenderedGlyph r = renderer_.render(kGlyphs[c].unicode, kTemplateSizes[0]);
      BoxFeatures f(r);
      ASSERT_EQ(pcmkwk2(&r.page->record, &f.record), kRcgOk);
      ASSERT_EQ(featCompress(&f.record), kRcgOk);
      fine.classes[c].mean.assign(f.projection.begin(), f.projection.begin() + fine.n);
    }
    closeRecogDic();
    writeDictionaryFile(paths_.fine, fineDictionaryBytes(fine));
    // The rewritten file is sealed anew, as a builder step does.
    ASSERT_EQ(sealDictionaryFiles(paths_.folder, {"brevik10purple.lin"}), kRcgOk);
  }

  std::int16_t open(std::int16_t mode) { return openDictionarySet(paths_, mode); }

  // The best code of each test glyph at each test size, by glyph.
  std::vector<std::uint16_t> bestCodes(std::int32_t directionMask = 1) {
    std::vector<std::uint16_t> out;
    for (const auto& g : kGlyphs)
      for (int size : kTestSizes) {
        RenderedGlyph r = renderer_.render(g.unicode, size);
        EXPECT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, directionMask), kRcgOk);
        out.push_back(r.box.codes[0]);
      }
    return out;
  }
  static std::vector<std::uint16_t> ownCodes() {
    std::vector<std::uint16_t> out;
    for (const auto& g : kGlyphs)
      for (int i = 0; i < static_cast<int>(std::size(kTestSizes)); ++i) out.push_back(g.sjis);
    return out;
  }

  GlyphRenderer renderer_;
  wendrill::testing::TempFolder folder_;
  DictionarySetPaths paths_{folder_.prefix()};
  DictionarySetImage set_;
};

TEST_F(RecognizeGlyphs, RanksEachGlyphsOwnCodeFirst) {
  for (std::int16_t mode : {1, 2, 3}) {
    ASSERT_EQ(open(mode), kRcgOk) << getRecogDicMessage();
    EXPECT_EQ(bestCodes(), ownCodes()) << "engine mode " << mode;
    closeRecogDic();
  }
}

TEST_F(RecognizeGlyphs, FillsTheBoxAndAddsLookAlikes) {
  ASSERT_EQ(open(1), kRcgOk);
  RenderedGlyph r = renderer_.render(U'か', 36);
  for (int k = 7; k < 10; ++k) r.box.codes[k] = 0x1234;
  ASSERT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, 1), kRcgOk);
  EXPECT_EQ(r.box.codes[0], 0x82A9);
  // Seven coarse candidates (one per code of the ten) and が from the
  // look-alike table.
  EXPECT_EQ(r.box.candidateCount, 8);
  bool hasGa = false;
  for (int k = 0; k < r.box.candidateCount; ++k) hasGa |= r.box.codes[k] == 0x82AA;
  EXPECT_TRUE(hasGa);
  for (int k = 1; k < r.box.candidateCount; ++k) EXPECT_GE(r.box.distances[k], r.box.distances[k - 1]);
  EXPECT_EQ(r.box.confidence[0], 0);  // no reject output asked
}

TEST_F(RecognizeGlyphs, ABlankBoxBecomesASpace) {
  ASSERT_EQ(open(2), kRcgOk);
  test::TestPicture page(64, 64);
  Recg r{};
  r.x1 = r.y1 = 4;
  r.x2 = r.y2 = 40;
  EXPECT_EQ(recognizeChar(&page.record, &r, nullptr, 1), kRcgOk);
  EXPECT_EQ(r.candidateCount, 1);
  EXPECT_EQ(r.codes[0], 0x8140);
  EXPECT_EQ(r.distances[0], 0);
}

TEST_F(RecognizeGlyphs, ModesOfTheGreyImageClassifierNeedAGreyImage) {
  ASSERT_EQ(open(11), kRcgOk);
  RenderedGlyph r = renderer_.render(U'あ', 40);
  r.box.candidateCount = 5;
  EXPECT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, 1), kRcgUnusable);
  EXPECT_EQ(r.box.candidateCount, 0);
  EXPECT_EQ(SetRcgEngin(10), 0);
  r.box.candidateCount = 5;
  EXPECT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, 1), kRcgUnusable);
  EXPECT_EQ(r.box.candidateCount, 0);
  // Mode 3 on the same page works.
  EXPECT_EQ(SetRcgEngin(3), 0);
  EXPECT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, 1), kRcgOk);
  EXPECT_EQ(r.box.codes[0], 0x82A0);
}

TEST_F(RecognizeGlyphs, WithAGreyImageTheUnavailableClassifierLeavesTheCandidates) {
  test::TestPicture grey(8, 8);  // any picture with pixels will do
  test::setGreyImage(&grey.record);
  for (std::int16_t mode : {10, 11}) {
    ASSERT_EQ(open(mode), kRcgOk) << getRecogDicMessage();
    RenderedGlyph r = renderer_.render(U'語', 36);
    std::fill(std::begin(r.box.confidence), std::end(r.box.confidence), std::uint8_t{0x55});
    EXPECT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, 1), kRcgOk);
    EXPECT_EQ(r.box.codes[0], 0x8CEA) << "engine mode " << mode;
    EXPECT_EQ(r.box.confidence[0], 0x55);  // no confidence in these modes
    closeRecogDic();
  }
  // A grey record without pixels counts as none.
  CPICT_INFO empty{};
  test::setGreyImage(&empty);
  ASSERT_EQ(open(11), kRcgOk);
  RenderedGlyph r = renderer_.render(U'語', 36);
  EXPECT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, 1), kRcgUnusable);
}

TEST_F(RecognizeGlyphs, RejectOutputSetsTheConfidenceLevelInModes1To3) {
  test::setRejectOutput(1);
  ASSERT_EQ(open(1), kRcgOk);
  RenderedGlyph r = renderer_.render(U'日', 40);
  std::fill(std::begin(r.box.confidence), std::end(r.box.confidence), std::uint8_t{0x55});
  ASSERT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, 1), kRcgOk);
  EXPECT_LE(r.box.confidence[0], 9);
  for (int k = 1; k < 10; ++k) EXPECT_EQ(r.box.confidence[k], 0) << k;
}

TEST_F(RecognizeGlyphs, AlternativesAreRecognisedLastLinkFirstUpToTheStopBox) {
  ASSERT_EQ(open(1), kRcgOk);
  RenderedGlyph r = renderer_.render(U'木', 40);
  Recg first = r.box, second = r.box, stop = r.box, done = r.box;
  done.codes[0] = 0x8ABF;  // recognised already: left alone
  first.alternatives = &second;
  second.alternatives = &stop;
  r.box.alternatives = &first;
  EXPECT_EQ(recognizeAlternatives(&r.page->record, &stop, &r.box, nullptr, 1), kRcgOk);
  EXPECT_EQ(r.box.codes[0], 0x96D8);
  EXPECT_EQ(first.codes[0], 0x96D8);
  EXPECT_EQ(second.codes[0], 0x96D8);
  EXPECT_EQ(stop.codes[0], 0);
  EXPECT_EQ(recognizeAlternatives(&r.page->record, nullptr, &done, nullptr, 1), kRcgOk);
  EXPECT_EQ(done.codes[0], 0x8ABF);
}

TEST_F(RecognizeGlyphs, ABoxReadAgainReadsAsReadAfresh) {
  ASSERT_EQ(open(2), kRcgOk);
  // Each glyph read with each direction mask and each kind map, first
  // afresh (the memo emptied), then again through the memo, with result
  // fields left over from another reading in the box.
  struct Reading {
    std::int32_t directionMask;
    std::uint16_t kinds;
  };
  const Reading readings[] = {{1, kKindAll}, {3, kKindAll}, {2, kKindAll}, {1, kKindKanji}, {1, kKindHiragana}};
  for (const auto& g : kGlyphs) {
    std::vector<Recg> afresh;
    for (const Reading& reading : readings) {
      ASSERT_EQ(setRecogCharKind(reading.kinds, 0), 1);
      forgetBoxReadings(dictionarySet());
      RenderedGlyph r = renderer_.render(g.unicode, 36);
      ASSERT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, reading.directionMask), kRcgOk);
      afresh.push_back(r.box);
    }
    for (int round = 0; round < 2; ++round)
      for (std::size_t i = 0; i < std::size(readings); ++i) {
        ASSERT_EQ(setRecogCharKind(readings[i].kinds, 0), 1);
        RenderedGlyph r = renderer_.render(g.unicode, 36);
        const Recg leftOver = afresh[(i + 1) % afresh.size()];
        std::copy(std::begin(leftOver.codes), std::end(leftOver.codes), r.box.codes);
        std::copy(std::begin(leftOver.distances), std::end(leftOver.distances), r.box.distances);
        std::fill(std::begin(r.box.flags), std::end(r.box.flags), std::uint8_t{1});
        ASSERT_EQ(recognizeChar(&r.page->record, &r.box, nullptr, readings[i].directionMask), kRcgOk);
        // What the fresh reading left of its own zeroed fields, this one
        // leaves of the left-over ones.
        const Recg& fresh = afresh[i];
        ASSERT_EQ(r.box.candidateCount, fresh.candidateCount) << i;
        for (int k = 0; k < kRecgCandidates; ++k) {
          const bool written = k < std::max<int>(7, fresh.candidateCount);
          EXPECT_EQ(r.box.codes[k], written ? fresh.codes[k] : leftOver.codes[k]) << i << " " << k;
          EXPECT_EQ(r.box.distances[k], written ? fresh.distances[k] : leftOver.distances[k]) << i << " " << k;
          EXPECT_EQ(r.box.flags[k], k < 7 ? fresh.flags[k] : 1) << i << " " << k;
          EXPECT_EQ(r.box.confidence[k], fresh.confidence[k]) << i << " " << k;
        }
      }
  }
  ASSERT_EQ(setRecogCharKind(kKindAll, 0), 1);
}

// The corrector reads a page's boxes again admitting both directions, from
// the features and offers the page's reading kept. Where the feature memo
// dropped the box in between (two generations of other boxes), nothing of
// the first reading may be served: the wider reading is the fresh one.
TEST_F(RecognizeGlyphs, AWiderReadingAfterTheFeatureMemoDroppedTheBoxReadsAsReadAfresh) {
  ASSERT_EQ(open(2), kRcgOk);
  ASSERT_EQ(setRecogCharKind(kKindAll, 0), 1);
  for (const auto& g : kGlyphs) {
    forgetBoxReadings(dictionarySet());
    RenderedGlyph fresh = renderer_.render(g.unicode, 36);
    ASSERT_EQ(recognizeChar(&fresh.page->record, &fresh.box, nullptr, 3), kRcgOk);

    forgetBoxReadings(dictionarySet());
    RenderedGlyph narrow = renderer_.render(g.unicode, 36);
    ASSERT_EQ(recognizeChar(&narrow.page->record, &narrow.box, nullptr, 1), kRcgOk);
    BoxFeatureMemo& memo = dictionarySet().boxFeatures;
    for (std::uint64_t i = 0; i < 2 * BoxFeatureMemo::kGeneration; ++i) memo.keep({i + 1, ~i, 0});
    ASSERT_LE(memo.size(), 2 * BoxFeatureMemo::kGeneration);
    RenderedGlyph wide = renderer_.render(g.unicode, 36);
    ASSERT_EQ(recognizeChar(&wide.page->record, &wide.box, nullptr, 3), kRcgOk);
    ASSERT_EQ(wide.box.candidateCount, fresh.box.candidateCount);
    for (int k = 0; k < kRecgCandidates; ++k) {
      EXPECT_EQ(wide.box.codes[k], fresh.box.codes[k]) << k;
      EXPECT_EQ(wide.box.distances[k], fresh.box.distances[k]) << k;
      EXPECT_EQ(wide.box.flags[k], fresh.box.flags[k]) << k;
    }
  }
}

}  // namespace
}  // namespace quvel::kestrun
