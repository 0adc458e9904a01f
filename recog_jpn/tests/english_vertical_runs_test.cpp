// The English runs of vertical lines: where they start, when they are read
// turned and when they are left, on hand-made chosen lists with a reader
// that answers what the test gives it (english_passes_fixture.h).

#include "recog_jpn/tests/english_passes_fixture.h"

namespace quvel::kestrun {
namespace {

using namespace test;

TEST_F(EnglishPasses, VerticalRunsStartOnRotatedMisreadsAndReadTurned) {
  // The run reaches up over the kanji before the misreads; the reader's
  // poor box there gives way to the kanji's reading.
  fake_.answer = {{{0, 0, 29, 19}, kX, 2400, 90},
                  {{0, 22, 29, 41}, kL, 300, 90},
                  {{0, 44, 29, 63}, kI, 300, 90},
                  {{0, 66, 29, 85}, kN, 300, 90}};
  setChosen({0, 0, 29, 199}, column({{kKanji, 300}, {kWork, 300}, {kDish, 1400}, {kWork, 300}, {kKanji, 300}}));
  EXPECT_EQ(recogEnglishRunsV(&field_, line_, nullptr, 0), 1);
  ASSERT_EQ(fake_.asked.size(), 1u);
  EXPECT_TRUE(fake_.turned[0]);
  EXPECT_EQ(fake_.asked[0], (Rect{0, 0, 29, 85}));
  EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kKanji, kL, kI, kN, kKanji}));
}

// A vertical run is read first for the letters' own readings; the full
// reading follows only where that one could be taken or cannot tell.
TEST_F(EnglishPasses, AVerticalRunRefusedOnItsOwnLettersIsNotReadInFull) {
  const std::vector<BoxSpec> taken{{{0, 0, 29, 19}, kX, 2400, 90},
                                   {{0, 22, 29, 41}, kL, 300, 90},
                                   {{0, 44, 29, 63}, kI, 300, 90},
                                   {{0, 66, 29, 85}, kN, 300, 90}};
  std::vector<BoxSpec> refused = taken;
  for (BoxSpec& b : refused) b.distance = 1400;
  std::vector<BoxSpec> withoutCandidate = refused;
  withoutCandidate[1].candidates = 0;
  const std::vector<std::uint16_t> before{kKanji, kWork, kDish, kWork, kKanji}, after{kKanji, kL, kI, kN, kKanji};
  struct Case {
    const char* name;
    std::vector<BoxSpec> own;
    int ownStatus;
    bool readInFull;
  } cases[] = {
      {"own letters refused", refused, 1, false},
      {"own letters taken", taken, 1, true},
      {"a box without its own candidate", withoutCandidate, 1, true},
      {"own letters not read", {}, -111, true},
  };
  FakeReader own;
  ownLettersReader = &own;
  englishReaders().vrecogOneBoxEnglishOwnLetters = fakeOwnV;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    own = {};
    fake_.answer = taken;
    own.answer = c.own;
    own.status = c.ownStatus;
    setChosen({0, 0, 29, 199}, column({{kKanji, 300}, {kWork, 300}, {kDish, 1400}, {kWork, 300}, {kKanji, 300}}));
    EXPECT_EQ(recogEnglishRunsV(&field_, line_, nullptr, 0), 1);
    ASSERT_EQ(own.asked.size(), 1u);
    EXPECT_EQ(own.asked[0], (Rect{0, 0, 29, 85}));
    EXPECT_EQ(fake_.asked.size(), c.readInFull ? 1u : 0u);
    EXPECT_EQ(codesOf(line_->chosen), c.readInFull ? after : before);
    freeRecgList(&line_->chosen);
  }
  ownLettersReader = nullptr;
}

TEST_F(EnglishPasses, AVerticalRunIsReadOnlyWhenOneOfItsBoxesReadsAboveTheJapaneseBase) {
  // Each misread (工 皿) ends a run over the well-read kana and kanji
  // above it; the reader would take every run it is asked for. The line's
  // width is the column's pitch, so a run of two boxes is no longer than
  // two widths and needs no more excess than one.
  struct Case {
    const char* name;
    std::uint16_t dishDistance;
    std::uint16_t kanaDistance;
    std::size_t reads;
  } cases[] = {
      {"every box within the base", 300, 900, 0},
      {"a misread just above the base", 901, 300, 1},
      {"a kana above the base", 300, 901, 1},
  };
  line_->stdWidth = 22;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    fake_.answer = {{{0, 0, 29, 19}, kL, 300, 90}, {{0, 22, 29, 41}, kI, 300, 90}};
    setChosen({0, 0, 29, 199}, column({{kNo, c.kanaDistance}, {kDish, c.dishDistance}, {kKanji, 300}, {kWork, 300},
                                       {kKanji, 300}}));
    EXPECT_EQ(recogEnglishRunsV(&field_, line_, nullptr, 0), 1);
    EXPECT_EQ(fake_.asked.size(), c.reads);
    freeRecgList(&line_->chosen);
  }
}

// A misread at the foot of a column reaches up over the kanji above it;
// a run ten widths long (200 here) is Japanese text and is not read. The
// misread reads poorly enough (excess 1,500) that no shorter run here is
// too well read for its length.
TEST_F(EnglishPasses, AVerticalRunTenWidthsLongIsNotRead) {
  struct Case {
    const char* name;
    int kanji;   // well-read kanji above the misread
    int poorAt;  // the one of them read above the base, or -1
    std::size_t reads;
  } cases[] = {
      {"nine boxes, 196 long", 8, -1, 1},
      {"ten boxes, 218 long", 9, -1, 0},
      // The poor kanji starts a run of its own, up to the column's top, and
      // the misread's run reaches up only to its end: both are short.
      {"thirteen broken by one poorly read", 12, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(verticalRunsReadOverMisread(c.kanji, 2400, c.poorAt), c.reads);
  }
}

// A run longer than two widths (40 here) must read worse than the Japanese
// base by 100 for each width past the second: a misread at the foot of a
// column, below well-read kanji, is read while its excess covers the run's
// length.
TEST_F(EnglishPasses, AVerticalRunTooWellReadForItsLengthIsNotRead) {
  struct Case {
    const char* name;
    int kanji;                // well-read kanji above the misread
    std::uint16_t distance;   // the misread's
    std::size_t reads;
  } cases[] = {
      {"below three kanji, 86 long, excess 500", 3, 1400, 1},
      {"below five kanji, 130 long, excess 500", 5, 1400, 1},
      {"below six kanji, 152 long, excess 500", 6, 1400, 0},
      {"below six kanji, 152 long, excess 559", 6, 1459, 0},
      {"below six kanji, 152 long, excess 560", 6, 1460, 1},
      {"below six kanji, 152 long, excess 1500", 6, 2400, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(verticalRunsReadOverMisread(c.kanji, c.distance, -1), c.reads);
  }
}

// A turned word (工 皿 工 for "lin") at a column's top or below a few
// kanji makes a short run that is read and taken, the kanji keeping their
// readings; below seven its run is ten widths long and is left as read.
TEST_F(EnglishPasses, ATurnedWordInAVerticalLineIsReadUnlessItsRunIsLong) {
  struct Case {
    const char* name;
    int kanji;  // well-read kanji above the word
    bool taken;
  } cases[] = {
      {"at the column's top", 0, true},
      {"below three kanji", 3, true},
      {"below seven kanji", 7, false},
  };
  const std::uint16_t word[] = {kWork, kDish, kWork}, letters[] = {kL, kI, kN};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    std::vector<BoxSpec> boxes;
    std::vector<std::uint16_t> before, after;
    int y = 0;
    auto add = [&](std::uint16_t code, std::uint16_t distance, std::uint16_t letter, std::uint16_t letterDistance,
                   bool wins) {
      const Rect r{0, y, 29, y + 19};
      boxes.push_back({r, code, distance});
      before.push_back(code);
      after.push_back(wins ? letter : code);
      fake_.answer.push_back({r, letter, letterDistance, 90});
      y += 22;
    };
    for (int k = 0; k < c.kanji; ++k) add(kKanji, 300, kX, 2400, false);
    for (int i = 0; i < 3; ++i) add(word[i], 1400, letters[i], 300, true);
    boxes.push_back({{0, y, 29, y + 19}, kKanji, 300});
    before.push_back(kKanji);
    after.push_back(kKanji);
    setChosen({0, 0, 29, y + 19}, boxes);
    EXPECT_EQ(recogEnglishRunsV(&field_, line_, nullptr, 0), 1);
    EXPECT_EQ(fake_.asked.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(codesOf(line_->chosen), c.taken ? after : before);
    freeRecgList(&line_->chosen);
  }
}

}  // namespace
}  // namespace quvel::kestrun
