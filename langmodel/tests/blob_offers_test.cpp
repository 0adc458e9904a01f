// Blob boxes and the kanji the lexicon's words around a box allow.

#include "langmodel/blob_offers.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "langmodel/box_runs.h"
#include "langmodel/fixtures/drawn_page.h"
#include "langmodel/fixtures/model_fixture.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

// A box drawn from rows of '#' (black) and '.' (white).
struct DrawnBox : testing::DrawnPage {
  using DrawnPage::DrawnPage;
  bool isBlob() const {
    return inkShareOf(bits, {0, 0, bits.width - 1, bits.height - 1}) >= kBlobInkShare;
  }
};

// A 田 of `size` pixels square whose strokes are `stroke` pixels wide.
std::vector<std::string> fieldKanji(int size, int stroke) {
  std::vector<std::string> rows(static_cast<std::size_t>(size), std::string(static_cast<std::size_t>(size), '.'));
  const int middle = (size - stroke) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const auto onBar = [&](int v) { return v < stroke || v >= size - stroke || (v >= middle && v < middle + stroke); };
      if (onBar(x) || onBar(y)) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    }
  return rows;
}

TEST(BlobBoxes, OnlyBoxesMostlyBlackAreBlobs) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    bool blob;
  };
  const Case cases[] = {
      // 田 in clean print at 300 dpi: a fifth of its width in strokes.
      {"clean kanji", fieldKanji(40, 3), false},
      // Bold print fills the box nearly as a blob: the share alone does not
      // tell them apart (the box's reading and the words around it must).
      {"bold kanji", fieldKanji(40, 5), true},
      // Swollen until its counters are slits.
      {"swollen kanji", fieldKanji(40, 9), true},
      // Half of the box black (a heavy bar of a dash): a blob by the share.
      {"half black", {"..........", "..........", "##########", "##########"}, true},
      {"a stroke", {"..........", "..........", "##########", "..........", ".........."}, false},
      {"empty", {"....", "....", "...."}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DrawnBox(c.rows).isBlob(), c.blob) << c.what;
}

TEST(BlobBoxes, CountsOnlyTheBoxWhereverItLies) {
  // A page of 100 columns: black at columns 0..9 and 80..99, and a box
  // from column 10 to 79 (two words of 64 bits) whose left half is black.
  std::string row(100, '.');
  for (int x = 0; x < 10; ++x) row[static_cast<std::size_t>(x)] = '#';
  for (int x = 80; x < 100; ++x) row[static_cast<std::size_t>(x)] = '#';
  for (int x = 10; x < 45; ++x) row[static_cast<std::size_t>(x)] = '#';
  const DrawnBox page(std::vector<std::string>(6, row));
  EXPECT_FLOAT_EQ(inkShareOf(page.bits, {10, 1, 79, 4}), 0.5f);
  EXPECT_FLOAT_EQ(inkShareOf(page.bits, {45, 0, 79, 5}), 0.0f);
  EXPECT_FLOAT_EQ(inkShareOf(page.bits, {0, 0, 9, 0}), 1.0f);
}

class LexiconFits : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = wordLexiconBytes({codesOf("不要"), codesOf("必要"), codesOf("要約"), codesOf("参照先"), codesOf("ログ"),
                               codesOf("不安"), codesOf("不要品目録")});
    ASSERT_TRUE(lexicon_.parse(bytes_, nullptr));
    index_ = BlobWordIndex(lexicon_);
  }
  std::string fits(const std::string& run, std::size_t at) const {
    std::string out;
    const std::vector<std::uint16_t> codes = codesOf(run);
    for (std::uint16_t c : lexiconFits(lexicon_, index_, codes, at)) out += {char(c >> 8), char(c & 0xFF)};
    return out;
  }
  static std::string sjis(const std::string& utf8) {
    std::string out;
    for (std::uint16_t c : codesOf(utf8)) out += {char(c >> 8), char(c & 0xFF)};
    return out;
  }
  std::vector<std::uint8_t> bytes_;
  WordLexicon lexicon_;
  BlobWordIndex index_;
};

TEST_F(LexiconFits, KanjiOfTheWordsThatHoldThePlace) {
  struct Case {
    const char* run;
    std::size_t at;
    const char* fits;
  };
  const Case cases[] = {
      {"不麗と", 1, "安要"},      // after 不: 不安, 不要 (in code order)
      {"の麗約", 1, "要"},        // before 約: 要約
      {"参麗先", 1, "照"},        // inside a word of three
      {"麗照先", 0, "参"},        // first in a word of three
      {"麗要を", 0, "必不"},      // before 要: 必要, 不要
      {"不要を", 1, "安"},        // the box's own reading is not offered
      {"麗グ", 0, ""},            // ログ's ロ is no kanji
      {"不", 0, ""},              // no word fits a lone character
      {"不要品目麗", 4, ""},      // words longer than four are not looked at
      {"麗", 3, ""},              // a place past the run
  };
  for (const Case& c : cases) EXPECT_EQ(fits(c.run, c.at), sjis(c.fits)) << c.run << " " << c.at;
}

// The index is made at its first question: threads asking at once all get
// the whole index, and an index made over no lexicon answers nothing.
TEST_F(LexiconFits, IndexMadeOnceAtTheFirstQuestionFromAnyThread) {
  const std::uint16_t yo = codesOf("要")[0];
  std::vector<std::size_t> seen(8, 0);
  {
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
      threads.emplace_back([this, t, yo, &seen] { seen[t] = index_.bySecond(yo).size(); });
    for (std::thread& t : threads) t.join();
  }
  for (const std::size_t n : seen) EXPECT_EQ(n, 2u);  // 不要, 必要
  EXPECT_EQ(index_.bySecond(codesOf("照")[0]).size(), 1u);
  EXPECT_TRUE(BlobWordIndex().bySecond(yo).empty());
}

// The model's likeliest kanji between a run's neighbours: those it has seen
// there, kanji only, never the box's own reading, at most `count`.
TEST(NgramFits, KanjiTheModelHasSeenBetweenTheNeighbours) {
  const std::vector<std::uint8_t> bytes =
      ngramModelBytes(testing::fixtureTables({}, {"不要な物", "不安な夜", "不要な物", "不スな時"}));
  NgramModel model;
  ASSERT_TRUE(model.parse(bytes, nullptr));
  auto fits = [&](const std::string& run, std::size_t at, std::size_t count) {
    std::string out;
    for (std::uint16_t c : ngramFits(model, codesOf(run), at, count)) out += {char(c >> 8), char(c & 0xFF)};
    return out;
  };
  auto sjis = [](const std::string& utf8) {
    std::string out;
    for (std::uint16_t c : codesOf(utf8)) out += {char(c >> 8), char(c & 0xFF)};
    return out;
  };
  EXPECT_EQ(fits("不麗な", 1, 8), sjis("安要"));  // ス is no kanji
  EXPECT_EQ(fits("不要な", 1, 8), sjis("安"));
  EXPECT_EQ(fits("不麗な", 1, 1), sjis("要"));    // seen twice before な
  EXPECT_EQ(fits("不", 3, 8), "");
}

TEST(BlobOffers, NearestWithinReachBelowTheBoxOwnReading) {
  NgramSettings s;  // distanceScale 120
  const std::uint16_t own = codesOf("麗")[0], fit = codesOf("要")[0], nearer = codesOf("安")[0],
                      far = codesOf("必")[0];
  Position p = {{own, 5.0f}};  // the engine's reading with its bonus
  const BlobOffer offers[] = {{fit, 760}, {nearer, 700}, {own, 700}, {far, 900}};
  offerBlobCodes(p, offers, 700, s);
  // The engine's own code is not offered again; 900 lies beyond the reach.
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].code, nearer);
  EXPECT_EQ(p[2].code, fit);
  EXPECT_LT(p[2].score, p[1].score);
  EXPECT_LT(p[1].score, 0.0f);
  // An offer nearer than the box's own readings stands no higher than one
  // as near; without a measure of its own readings the box gets none.
  Position q = {{own, 5.0f}};
  const BlobOffer nearerThanOwn[] = {{fit, 500}, {nearer, 700}};
  offerBlobCodes(q, nearerThanOwn, 700, s);
  ASSERT_EQ(q.size(), 3u);
  EXPECT_FLOAT_EQ(q[1].score, q[2].score);
  Position unmeasured = {{own, 5.0f}};
  offerBlobCodes(unmeasured, offers, 32767, s);
  EXPECT_EQ(unmeasured.size(), 1u);
  // A spread of 2 doubles the reach and halves each offer's fall.
  Position spread = {{own, 5.0f}};
  offerBlobCodes(spread, offers, 700, s, 2.0f);
  ASSERT_EQ(spread.size(), 4u);
  EXPECT_EQ(spread[3].code, far);
  EXPECT_FLOAT_EQ(spread[2].score, p[1].score - (p[1].score - p[2].score) / 2);
}

}  // namespace
}  // namespace quvel::langmodel
