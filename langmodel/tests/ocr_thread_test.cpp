// The exports: missing or damaged data files and missing arguments leave
// the cells as they were and say why; a page is read only between open and
// close.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "langmodel/ocr_thread.h"
#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/tests/model_folder.h"

namespace {

class OcrThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::uint16_t code : quvel::langmodel::testing::codesOf("ダィアログ")) {
      CharacterCell c;
      c.code = code;
      c.rectIndex = static_cast<std::int16_t>(cells_.size() + 1);
      TextCell cell{};
      writeCharacterCell(cell, c);
      cells_.push_back(cell);
    }
    rects_.assign(kOcrThreadMaxRects, CellRect{1, 1, 20, 20});
  }
  void TearDown() override { (void)OcrThreadClose(); }
  int open(const char* dictionary, const char* ngram) {
    return OcrThreadOpen(pixels_.data(), 64, 32, dictionary, ngram, nullptr, 300, 0);
  }
  std::string path(const char* name) const { return folder_.file(name); }

  quvel::langmodel::testing::ModelFolder folder_{"ocrthread"};
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(8 * 32, 0);
  std::vector<TextCell> cells_;
  std::vector<CellRect> rects_;
};

TEST_F(OcrThreadTest, BadDataFilesLeaveTheCellsAndSayWhy) {
  {
    std::ofstream damaged(path("damaged"), std::ios::binary);
    damaged << "QVNGRAM1 and then nothing sound";
  }
  struct Case {
    std::string dictionary, ngram, named;
  } cases[] = {
      {path("THREAD.DIC"), path("missing"), "missing"},
      {path("missing.dic"), path("Kanji_ngram"), "missing.dic"},
      {path("THREAD.DIC"), path("damaged"), "damaged"},
      {path("Kanji_ngram"), path("Kanji_ngram"), "Kanji_ngram"},  // a model where the lexicon belongs
  };
  const std::vector<TextCell> before = cells_;
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.dictionary.c_str(), c.ngram.c_str()), 0) << c.named;
    EXPECT_NE(std::string(OcrThreadMessage()).find(c.named), std::string::npos) << OcrThreadMessage();
    EXPECT_EQ(OcrThreadCorrect(cells_.data(), 0, int(cells_.size()), rects_.data(), 1), 0);
    EXPECT_EQ(std::memcmp(cells_.data(), before.data(), cells_.size() * kTextCellSize), 0) << c.named;
    EXPECT_EQ(OcrThreadClose(), 1);
  }
}

TEST_F(OcrThreadTest, RefusesMissingArgumentsAndCorrectsOnlyWhileOpen) {
  EXPECT_EQ(OcrThreadOpen(nullptr, 64, 32, path("THREAD.DIC").c_str(), path("Kanji_ngram").c_str(), nullptr, 300, 0), -1);
  EXPECT_EQ(OcrThreadOpen(pixels_.data(), 40000, 32, path("THREAD.DIC").c_str(), path("Kanji_ngram").c_str(), nullptr,
                          300, 0),
            -1);
  EXPECT_EQ(open(nullptr, path("Kanji_ngram").c_str()), -1);
  EXPECT_STRNE(OcrThreadMessage(), "");
  EXPECT_EQ(OcrThreadCorrect(cells_.data(), 0, int(cells_.size()), rects_.data(), 0), 0);

  ASSERT_EQ(open(path("THREAD.DIC").c_str(), path("Kanji_ngram").c_str()), 1) << OcrThreadMessage();
  EXPECT_STREQ(OcrThreadMessage(), "");
  // No recogniser set is open: no candidates, nothing changes.
  const std::vector<TextCell> before = cells_;
  EXPECT_EQ(OcrThreadCorrect(cells_.data(), 0, int(cells_.size()), rects_.data(), 0), 0);
  EXPECT_EQ(OcrThreadCorrect(nullptr, 0, 5, rects_.data(), 0), 0);
  EXPECT_EQ(OcrThreadCorrect(cells_.data(), 0, -3, rects_.data(), 0), 0);
  EXPECT_EQ(std::memcmp(cells_.data(), before.data(), cells_.size() * kTextCellSize), 0);
  EXPECT_EQ(OcrThreadClose(), 1);
  EXPECT_EQ(OcrThreadCorrect(cells_.data(), 0, int(cells_.size()), rects_.data(), 0), 0);
}

// Readings of a page are weighed by how likely the model finds their text:
// a line it was made from beats the same characters shuffled or read as
// signs, a run edge splits runs, and the text alone needs no open page.
TEST_F(OcrThreadTest, TextScoreWeighsReadingsByTheModel) {
  using quvel::langmodel::testing::codesOf;
  const std::string dictionary = path("THREAD.DIC"), ngram = path("Kanji_ngram");
  const auto score = [&](const std::vector<std::uint16_t>& codes) {
    double meanLog = 1;
    EXPECT_EQ(OcrThreadTextScore(dictionary.c_str(), ngram.c_str(), codes.data(), int(codes.size()), &meanLog), 1)
        << OcrThreadMessage();
    return meanLog;
  };
  const double line = score(codesOf("ファイルを開く"));
  EXPECT_LT(line, 0);
  EXPECT_GT(line, score(codesOf("くイ開をルァフ")));
  EXPECT_GT(line, score(codesOf("ファイ┌を開く")));
  // Two lines the model knows, one after the other, as two runs.
  std::vector<std::uint16_t> two = codesOf("ファイルを開く");
  two.push_back(0);
  const std::vector<std::uint16_t> second = codesOf("ログを見る");
  two.insert(two.end(), second.begin(), second.end());
  EXPECT_GT(score(two), score(codesOf("ファイルを開くログを見る")));
  EXPECT_EQ(score({}), 0);
  EXPECT_EQ(score({0, 0}), 0);

  double meanLog = 0;
  const std::uint16_t one = 0x8341;
  EXPECT_EQ(OcrThreadTextScore(dictionary.c_str(), ngram.c_str(), &one, 1, nullptr), -1);
  EXPECT_EQ(OcrThreadTextScore(nullptr, ngram.c_str(), &one, 1, &meanLog), -1);
  EXPECT_EQ(OcrThreadTextScore(dictionary.c_str(), ngram.c_str(), nullptr, 1, &meanLog), -1);
  EXPECT_EQ(OcrThreadTextScore(dictionary.c_str(), path("missing").c_str(), &one, 1, &meanLog), 0);
  EXPECT_NE(std::string(OcrThreadMessage()).find("missing"), std::string::npos) << OcrThreadMessage();
}

}  // namespace
