// The English runs of horizontal lines, the whole-line re-reading and the
// absent second engine, on hand-made chosen lists with a reader that
// answers what the test gives it (english_passes_fixture.h).

#include "recog_jpn/tests/english_passes_fixture.h"

namespace quvel::kestrun {
namespace {

using namespace test;


TEST_F(EnglishPasses, HorizontalRunsStartOnlyWherePoorOrLatinReadingsStand) {
  constexpr std::uint16_t kCircledTen = 0x8749;                        // ⑩
  constexpr std::uint16_t kDigitOne = 0x8250, kDigitTwo = 0x8251;  // １ ２
  struct Case {
    const char* name;
    std::vector<BoxSpec> boxes;
    bool read;
  };
  const std::vector<Case> cases = {
      {"well-read Latin word", row({{kL, 300}, {kI, 300}, {kN, 300}}), false},
      {"single tall narrow box", {{{40, 0, 44, 29}, kI, 1500}}, false},
      {"poorly read kana", row({{kKanji, 300}, {kNo, 1400}, {kTa, 1400}, {kKanji, 300}}), true},
      {"Latin read above the threshold", row({{kKanji, 300}, {kA, 900}, {kKanji, 300}}), true},
      {"Latin word with a Cyrillic letter", row({{kKanji, 300}, {kL, 300}, {kU, 300}, {kCyrX, 300}, {kNo, 300}}),
       true},
      {"Latin word with a Greek letter", row({{kKanji, 300}, {kGreekO, 300}, {kN, 300}, {kKanji, 300}}), true},
      {"Cyrillic look-alikes with no Latin letter beside",
       row({{kKanji, 300}, {kCyrC, 300}, {kCyrO, 300}, {kKanji, 300}}), false},
      {"Latin word with a Roman numeral drawn like a letter",
       row({{kKanji, 300}, {kRomanTen, 300}, {kN, 300}, {kKanji, 300}}), true},
      // Heavy print runs letters together into any Roman numeral or
      // Cyrillic letter (Ⅲ for "ll", ш for "an").
      {"Latin word with any Roman numeral", row({{kKanji, 300}, {kRomanTwo, 300}, {kN, 300}, {kKanji, 300}}), true},
      {"Latin word with any Cyrillic letter", row({{kKanji, 300}, {kL, 300}, {kCyrZhe, 300}, {kKanji, 300}}), true},
      {"Roman numeral beside kana", row({{kKanji, 300}, {kRomanTwo, 300}, {kNo, 300}, {kKanji, 300}}), false},
      // Closed counters and letters run together read as signs (● for e,
      // ∝ for "es"), however well.
      {"Latin word ending in a swollen-letter sign", row({{kKanji, 300}, {kL, 300}, {kProportional, 300}, {kNo, 300}}),
       true},
      {"Latin word with a blob for a letter", row({{kKanji, 300}, {kL, 300}, {kBlob, 300}, {kN, 300}, {kNo, 300}}),
       true},
      {"swollen-letter sign between kana", row({{kKanji, 300}, {kNo, 300}, {kBlob, 300}, {kTa, 300}}), false},
      // Two digits or brackets set close together run into one box read as
      // a circled number ("10" as ⑩), with nothing Latin beside it.
      {"circled number read poorly before kanji", row({{kCircledTen, 1000}, {kKanji, 300}, {kKanji, 300}}), true},
      {"circled number read within the Japanese base", row({{kCircledTen, 850}, {kKanji, 300}, {kKanji, 300}}),
       false},
      // A table cell cut after the letters of a word ("up" before に設定)
      // opens with them run into a kanji of the letters' height.
      {"letter-high kanji read poorly opening a line",
       {{{0, 8, 27, 29}, kKanji, 1000}, {{30, 0, 49, 29}, kKanji, 300}, {{52, 0, 71, 29}, kKanji, 300}}, true},
      {"letter-high kanji read poorly inside a line",
       {{{0, 0, 19, 29}, kKanji, 300}, {{22, 8, 49, 29}, kKanji, 1000}, {{52, 0, 71, 29}, kKanji, 300}}, false},
      {"kanji of the line's shape read poorly opening it", row({{kKanji, 1000}, {kKanji, 300}, {kKanji, 300}}),
       false},
      // Serif print joins fi, ffi and fl into one glyph that reads as a
      // kanji, however well, between the letters of its word.
      {"kanji inside a Latin word", row({{kNo, 300}, {kL, 300}, {kKanji, 300}, {kN, 300}, {kNo, 300}}), true},
      {"kanji inside a word of Cyrillic look-alikes",
       row({{kNo, 300}, {kCyrO, 300}, {kKanji, 300}, {kCyrX, 300}, {kNo, 300}}), true},
      {"kanji between digits", row({{kNo, 300}, {kDigitOne, 300}, {kKanji, 300}, {kDigitTwo, 300}, {kNo, 300}}),
       false},
      {"kanji between a letter and kana", row({{kNo, 300}, {kL, 300}, {kKanji, 300}, {kTa, 300}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(asksForARunH({0, 0, 199, 29}, c.boxes), c.read);
  }
}

// Light print cuts a letter whose horizontal strokes were thin into a stem
// and a bowl that the classifier reads well as a letter and a parenthesis
// (ｌ） for D): the word starts a run there, however well its boxes read.
TEST_F(EnglishPasses, ALetterCutIntoStemAndParenthesisStartsARun) {
  constexpr std::uint16_t kSmallL = 0x828C, kSmallE = 0x8285, kSmallO = 0x828F;  // ｌ ｅ ｏ
  constexpr std::uint16_t kOpen = 0x8169, kClose = 0x816A;                         // （ ）
  const BoxSpec kanji{{0, 0, 19, 29}, kKanji, 300};
  const BoxSpec stem{{22, 0, 25, 29}, kSmallL, 300};
  const BoxSpec bowl{{28, 0, 33, 29}, kClose, 300};
  const BoxSpec e{{36, 10, 47, 29}, kSmallE, 300};
  const BoxSpec kanjiAfter{{50, 0, 69, 29}, kKanji, 300};
  struct Case {
    const char* name;
    std::vector<BoxSpec> boxes;
    bool read;
  };
  const std::vector<Case> cases = {
      {"stem and bowl before a letter", {kanji, stem, bowl, e, kanjiAfter}, true},
      {"bowl before the stem (d cut)", {kanji, {{22, 10, 27, 29}, kOpen, 300}, {{30, 0, 33, 29}, kSmallL, 300},
                                        e, kanjiAfter}, true},
      {"stem and bowl between kanji", {kanji, stem, bowl, kanjiAfter}, false},
      {"halves too far apart", {kanji, stem, {{32, 0, 37, 29}, kClose, 300}, {{40, 10, 51, 29}, kSmallE, 300},
                                kanjiAfter}, false},
      // A parenthesis that was printed as one reaches below the letter it
      // closes, and a pair of them stands taller than small letters.
      {"parenthesis after a small letter", {kanji, {{22, 10, 33, 29}, kSmallO, 300},
                                            {{36, 0, 41, 35}, kClose, 300}, kanjiAfter}, false},
      {"empty parentheses after a letter", {kanji, e, {{50, 0, 55, 35}, kOpen, 300},
                                            {{57, 0, 62, 35}, kClose, 300}, {{65, 0, 84, 29}, kKanji, 300}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(asksForARunH({0, 0, 199, 35}, c.boxes), c.read);
  }
}

// A short table cell holding a piece of a Latin word or of a number ("it",
// "4]:") is a box or two that the Japanese segmentation joined and read as a
// kana or kanji. The line's mean distance is mostly that box's own, so the
// threshold rises with it; such a box read worse than the Japanese base, in
// a line of at most three boxes with no other kana or kanji, starts a run
// all the same, unless it is a mark or a stop.
TEST_F(EnglishPasses, AKanaOrKanjiOfAShortLineWithoutJapaneseReadPoorlyStartsARun) {
  constexpr std::uint16_t kKnock = 0x9240, kNumero = 0x8782, kStop = 0x8142, kBackTick = 0x814D;  // 叩 № 。 ｀
  constexpr std::uint16_t kColon = 0x8146;                                                        // ：
  struct Case {
    const char* name;
    std::vector<BoxSpec> boxes;
    std::int16_t lineMean;
    bool read;
  };
  const std::vector<Case> cases = {
      {"lone kanji read poorly", {{{0, 0, 37, 25}, kKnock, 1300}}, 1300, true},
      {"lone kana read poorly", {{{0, 0, 27, 27}, kNo, 1100}}, 1100, true},
      {"lone unit sign read poorly", {{{0, 0, 27, 27}, kNumero, 1100}}, 1100, true},
      {"lone kanji read within the Japanese base", {{{0, 0, 29, 29}, kKnock, 850}}, 850, false},
      {"lone stop read poorly", {{{0, 20, 7, 27}, kStop, 1300}}, 1300, false},
      {"lone sign read poorly", {{{0, 0, 7, 7}, kBackTick, 1300}}, 1300, false},
      {"kanji read poorly beside a colon", row({{kKnock, 1300}, {kColon, 300}}), 1300, true},
      {"kanji read poorly beside kana", row({{kKnock, 1000}, {kNo, 1000}}), 1000, false},
      {"kanji read poorly in a line of four boxes",
       row({{kKnock, 1000}, {kColon, 300}, {kColon, 300}, {kColon, 300}}), 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    setChosen({0, 0, 199, 29}, c.boxes);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, c.lineMean), 1);
    EXPECT_EQ(!fake_.asked.empty(), c.read);
    freeRecgList(&line_->chosen);
  }
}

TEST_F(EnglishPasses, AGoodReadingReplacesTheRunAndAPoorOneLeavesIt) {
  const auto japanese = row({{kKanji, 300}, {kNo, 1400}, {kTa, 1400}, {kHi, 1400}, {kKanji, 300}});
  struct Case {
    std::uint16_t readingDistance;
    std::vector<std::uint16_t> after;
  } cases[] = {
      {300, {kKanji, kL, kI, kN, kKanji}},
      {2400, {kKanji, kNo, kTa, kHi, kKanji}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readingDistance);
    fake_ = {};
    fake_.answer = {{{22, 0, 41, 29}, kL, c.readingDistance},
                    {{44, 0, 63, 29}, kI, c.readingDistance},
                    {{66, 0, 85, 29}, kN, c.readingDistance}};
    setChosen({0, 0, 199, 29}, japanese);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    ASSERT_EQ(fake_.asked.size(), 1u);
    EXPECT_EQ(fake_.asked[0], (Rect{22, 0, 85, 29}));
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }
}

// Speckled print reads every kana of a line poorly: the line's own level,
// not the good distance, tells which of them read poorly enough to be
// something else. A line of fewer kana and kanji keeps the fixed threshold.
TEST_F(EnglishPasses, RunsStartAgainstTheLinesOwnLevelOfReading) {
  const auto kana = [](int n, std::uint16_t distance, std::uint16_t poorest) {
    std::vector<BoxSpec> boxes;
    for (int k = 0; k < n; ++k) {
      const int x = 22 * k;
      boxes.push_back({{x, 0, x + 19, 29}, k % 2 == 0 ? kNo : kTa, k == n / 2 ? poorest : distance});
    }
    return boxes;
  };
  EXPECT_FALSE(asksForARunH({0, 0, 199, 29}, kana(8, 1300, 1300)));
  EXPECT_TRUE(asksForARunH({0, 0, 199, 29}, kana(8, 1300, 1700)));
  EXPECT_TRUE(asksForARunH({0, 0, 199, 29}, kana(5, 1300, 1300)));
}

TEST_F(EnglishPasses, ALatinWordReadPartlyAsCyrillicIsReadAgainWhole) {
  fake_.answer = {{{22, 0, 41, 29}, kL, 300},
                  {{44, 0, 63, 29}, kI, 300},
                  {{66, 0, 85, 29}, kN, 300},
                  {{88, 0, 107, 29}, kU, 300},
                  {{110, 0, 129, 29}, kX, 300}};
  setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {kL, 300}, {kI, 300}, {kN, 300}, {kU, 300}, {kCyrX, 400},
                                  {kNo, 300}}));
  EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
  ASSERT_EQ(fake_.asked.size(), 1u);
  EXPECT_EQ(fake_.asked[0], (Rect{22, 0, 129, 29}));
  EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kKanji, kL, kI, kN, kU, kX, kNo}));
  freeRecgList(&line_->chosen);
}

TEST_F(EnglishPasses, ACyrillicLookAlikeJoinsARunWhenALatinLetterWasOfferedForIt) {
  // の and た read poorly start the run; с after them joins it, and stays
  // in the run read again without swollen letters only when the classifier
  // offered ｃ for it.
  for (const bool offered : {true, false}) {
    SCOPED_TRACE(offered);
    fake_ = {};
    setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {kNo, 1400}, {kTa, 1400}, {kCyrC, 300}, {kKanji, 300}}));
    Recg* c = line_->chosen->prev->prev;
    c->codes[1] = offered ? kSmallC : kHi;
    c->distances[1] = 500;
    c->candidateCount = 2;
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    ASSERT_EQ(fake_.asked.size(), offered ? 1u : 2u);
    EXPECT_EQ(fake_.asked[0].x2, 85);
    EXPECT_EQ(fake_.asked.back().x2, offered ? 85 : 63);
    freeRecgList(&line_->chosen);
  }
}

// Heavy print runs Latin letters together, and the classifier reads them
// as any Cyrillic letter or a Roman numeral: beside a Latin letter these
// join its run; a kana there does not.
TEST_F(EnglishPasses, CyrillicLettersAndRomanNumeralsBesideALatinLetterJoinItsRun) {
  constexpr std::uint16_t kCyrSha = 0x848A, kCyrYu = 0x8490, kRomanThree = 0x8756;  // ш ю Ⅲ
  struct Case {
    std::uint16_t code;
    int runEnd;
  };
  for (const Case c : {Case{kCyrSha, 63}, Case{kCyrYu, 63}, Case{kRomanThree, 63}, Case{kNo, 41}}) {
    SCOPED_TRACE(c.code);
    fake_ = {};
    setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {kL, 1400}, {c.code, 300}, {kKanji, 300}}));
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    ASSERT_EQ(fake_.asked.size(), 1u);
    EXPECT_EQ(fake_.asked[0].x2, c.runEnd);
    freeRecgList(&line_->chosen);
  }
}

// In heavy print the classifier matches Latin letters to Greek and Cyrillic
// letters and Roman numerals closer than the English recogniser its own
// letters: box by box (п against ｎ) and a box against two (Ⅱ against ｉｌ)
// the Latin reading stays; a kana read closer still wins its box.
TEST_F(EnglishPasses, LatinLettersStandAgainstTheirTwinsInOtherScripts) {
  constexpr std::uint16_t kCyrPe = 0x8481, kCyrSoft = 0x848E, kB = 0x8282, kSmallL = 0x828C;  // п ь ｂ ｌ
  struct Case {
    std::vector<BoxSpec> japanese;
    std::vector<BoxSpec> answer;
    std::vector<std::uint16_t> after;
  } cases[] = {
      {row({{kKanji, 300}, {kSmallL, 1400}, {kCyrPe, 400}, {kCyrSoft, 400}, {kB, 1400}, {kKanji, 300}}),
       {{{22, 0, 41, 29}, kSmallL, 900},
        {{44, 0, 63, 29}, kN, 900},
        {{66, 0, 85, 29}, kB, 900},
        {{88, 0, 107, 29}, kB, 900}},
       {kKanji, kSmallL, kN, kB, kB, kKanji}},
      {{{{0, 0, 19, 29}, kKanji, 300},
        {{22, 0, 41, 29}, kSmallL, 1400},
        {{44, 0, 85, 29}, kRomanTwo, 400},
        {{88, 0, 107, 29}, kKanji, 300}},
       {{{22, 0, 41, 29}, kSmallL, 900}, {{44, 0, 63, 29}, kI, 900}, {{66, 0, 85, 29}, kSmallL, 900}},
       {kKanji, kSmallL, kI, kSmallL, kKanji}},
      {row({{kKanji, 300}, {kSmallL, 1400}, {kNo, 1000}, {kKanji, 300}}),
       {{{22, 0, 41, 29}, kSmallL, 900}, {{44, 0, 63, 29}, kN, 900}},
       {kKanji, kSmallL, kNo, kKanji}},
      // An i whose dot ran into its stem, read Ⅰ within the Japanese base and
      // at 1,250 by the English recogniser, is the word's i; read worse than
      // 1,300 it is not.
      {row({{kKanji, 300}, {kB, 1400}, {kRomanOne, 300}, {kN, 1400}, {kKanji, 300}}),
       {{{22, 0, 41, 29}, kB, 900}, {{44, 0, 63, 29}, kI, 1250}, {{66, 0, 85, 29}, kN, 900}},
       {kKanji, kB, kI, kN, kKanji}},
      {row({{kKanji, 300}, {kB, 1400}, {kRomanOne, 300}, {kN, 1400}, {kKanji, 300}}),
       {{{22, 0, 41, 29}, kB, 900}, {{44, 0, 63, 29}, kI, 1350}, {{66, 0, 85, 29}, kN, 900}},
       {kKanji, kB, kRomanOne, kN, kKanji}},
      // Nor is a numeral read worse than the Japanese base a clean stroke.
      {row({{kKanji, 300}, {kB, 1400}, {kRomanOne, 1000}, {kN, 1400}, {kKanji, 300}}),
       {{{22, 0, 41, 29}, kB, 900}, {{44, 0, 63, 29}, kI, 1250}, {{66, 0, 85, 29}, kN, 900}},
       {kKanji, kB, kRomanOne, kN, kKanji}},
      // A kanji between two letters of the reading loses its box however
      // well it reads: no Latin word holds one.
      {row({{kKanji, 300}, {kSmallL, 1400}, {kWork, 875}, {kN, 1400}, {kKanji, 300}}),
       {{{22, 0, 41, 29}, kSmallL, 900}, {{44, 0, 63, 29}, kA, 900}, {{66, 0, 85, 29}, kN, 900}},
       {kKanji, kSmallL, kA, kN, kKanji}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    fake_ = {};
    fake_.answer = c.answer;
    setChosen({0, 0, 199, 29}, c.japanese);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }
}

// Latin letters of heavy print run together into a unit sign (㎞ for
// "lea"), read at a good distance: beside a letter it starts a run, and the
// letters read for it win, even read as poorly as swollen letters are
// (1,250), though not worse than 1,300; a Roman numeral read for them keeps
// its stretch against letters read so poorly. Beside a digit a unit sign
// is a unit and stays.
TEST_F(EnglishPasses, AUnitSignBesideALetterStartsARunAndLosesToItsLetters) {
  constexpr std::uint16_t kKm = 0x8771, kDigit5 = 0x8254, kE = 0x8285, kSmallA = 0x8281;  // ㎞ ５ ｅ ａ
  const std::vector<std::uint16_t> taken = {kKanji, kL, kE, kSmallA, kN, kKanji};
  struct Case {
    std::uint16_t sign;
    std::uint16_t letters;  // the distance of the letters read for the sign
    std::vector<std::uint16_t> after;
  };
  const std::vector<Case> cases = {
      {kKm, 900, taken},
      {kKm, 1250, taken},
      {kKm, 1350, {kKanji, kKm, kN, kKanji}},
      {kRomanTwo, 1250, {kKanji, kRomanTwo, kN, kKanji}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases.data());
    fake_ = {};
    fake_.answer = {{{22, 0, 27, 29}, kL, c.letters},
                    {{29, 0, 34, 29}, kE, c.letters},
                    {{36, 0, 41, 29}, kSmallA, c.letters},
                    {{44, 0, 63, 29}, kN, 500}};
    setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {c.sign, 500}, {kN, 500}, {kKanji, 300}}));
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    ASSERT_EQ(fake_.asked.size(), 1u);
    EXPECT_EQ(fake_.asked[0], (Rect{22, 0, 63, 29}));
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }

  fake_ = {};
  setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {kDigit5, 300}, {kKm, 500}, {kKanji, 300}}));
  EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
  EXPECT_TRUE(fake_.asked.empty());
  freeRecgList(&line_->chosen);
}

// Heavy print reads every box of a line poorly, so the line's threshold
// stands above the Japanese base: a Latin letter read worse than the base
// starts a run all the same, and so do № and ℡ beside a Latin letter (the
// "De" of "Debian" run together). A Greek or Cyrillic letter beside a run
// joins it though no Latin letter was offered for it (ф for "dp" beside ㎏
// for "kg"), and a low box read poorly or a narrow stroke between the run
// and such a misreading does too; a kana beside the run, or one of the
// line's height between it and a misreading, stays out.
TEST_F(EnglishPasses, InHeavyPrintLatinLettersAndTheirSignsStartAndWidenRuns) {
  constexpr std::uint16_t kNumero = 0x8782, kTel = 0x8784, kKg = 0x8773, kCyrEf = 0x8486;  // № ℡ ㎏ ф
  constexpr std::uint16_t kKm = 0x8771, kCm = 0x8770, kCorner = 0x84A1;                    // ㎞ ㎝ ┌
  struct Case {
    const char* name;
    std::vector<BoxSpec> boxes;
    Rect firstAsked;  // the first run read; all 0: none
  };
  // A letter read poorly, then the two boxes given and a kanji.
  const auto poorLetterThen = [](const BoxSpec& between, const BoxSpec& last) {
    const int x = last.rect.x2 + 3;
    return std::vector<BoxSpec>{
        {{0, 0, 19, 29}, kKanji, 300}, {{22, 0, 41, 29}, kL, 1000}, between, last, {{x, 0, x + 19, 29}, kKanji, 300}};
  };
  const BoxSpec km{{66, 0, 105, 29}, kKm, 900}, stroke{{44, 0, 49, 29}, kCorner, 400};
  const std::vector<Case> cases = {
      {"Latin letter read worse than the base", row({{kKanji, 300}, {kA, 1000}, {kKanji, 300}}), {22, 0, 41, 29}},
      {"Latin letter read within the base", row({{kKanji, 300}, {kA, 850}, {kKanji, 300}}), {}},
      {"numero sign beside a Latin letter", row({{kKanji, 300}, {kNumero, 500}, {kL, 300}, {kKanji, 300}}),
       {22, 0, 63, 29}},
      {"telephone sign beside a Latin letter", row({{kKanji, 300}, {kL, 300}, {kTel, 500}, {kKanji, 300}}),
       {22, 0, 63, 29}},
      {"numero sign beside kana", row({{kKanji, 300}, {kNumero, 500}, {kNo, 300}, {kKanji, 300}}), {}},
      {"Cyrillic letter beside a unit sign's run", row({{kKanji, 300}, {kCyrEf, 300}, {kKg, 500}, {kKanji, 300}}),
       {22, 0, 63, 29}},
      {"kana beside a unit sign's run",
       row({{kKanji, 300}, {kNo, 300}, {kKg, 500}, {kCyrEf, 300}, {kKanji, 300}}), {44, 0, 85, 29}},
      // The "eb" of "Debian" swollen into a low kana read poorly before ㎞.
      {"low kana read poorly between a run and a unit sign", poorLetterThen({{44, 5, 63, 29}, kNo, 1019}, km),
       {22, 0, 105, 29}},
      {"kana of the line's height between a run and a unit sign",
       poorLetterThen({{44, 0, 63, 29}, kNo, 1019}, km), {22, 0, 41, 29}},
      // The "ian" of "Debian" read as a narrow stroke and ㎝; before kana
      // the stroke stays out.
      {"narrow stroke between a run and a unit sign", poorLetterThen(stroke, {{52, 10, 93, 29}, kCm, 900}),
       {22, 0, 93, 29}},
      {"narrow stroke between a run and kana", poorLetterThen(stroke, {{52, 0, 71, 29}, kNo, 300}), {22, 0, 41, 29}},
  };
  line_->goodDistance = 1200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    setChosen({0, 0, 199, 29}, c.boxes);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    EXPECT_EQ(fake_.asked.empty() ? Rect{} : fake_.asked[0], c.firstAsked);
    freeRecgList(&line_->chosen);
  }
}

// A run widened over a narrow stroke before a misreading (с ｏ ㎡ ［ № for
// "conffile") whose reading is refused is read again as it stood before
// (с ｏ); where that reading is taken, the boxes of the wide run past it
// start a run of their own.
TEST_F(EnglishPasses, TheBoxesOfARefusedWideRunPastATakenNarrowOneAreReadOnTheirOwn) {
  constexpr std::uint16_t kCyrEs = 0x8483, kO = 0x828F, kSquareM = 0x8775, kBracket = 0x816D;  // с ｏ ㎡ ［
  constexpr std::uint16_t kNumero = 0x8782, kF = 0x8286, kE = 0x8285;                         // № ｆ ｅ
  line_->goodDistance = 1100;
  setChosen({0, 0, 199, 29}, {{{0, 0, 19, 29}, kKanji, 300},
                              {{22, 0, 41, 29}, kCyrEs, 593},
                              {{44, 0, 63, 29}, kO, 321},
                              {{66, 0, 85, 29}, kSquareM, 809},
                              {{88, 0, 93, 29}, kBracket, 809},
                              {{96, 0, 115, 29}, kNumero, 1438},
                              {{118, 0, 137, 29}, kKanji, 300}});
  line_->chosen->next->next->codes[1] = kSmallC;
  line_->chosen->next->next->distances[1] = 763;
  line_->chosen->next->next->candidateCount = 2;
  fake_.answers = {std::vector<BoxSpec>{{{22, 0, 115, 29}, kF, 1600}},
                   std::vector<BoxSpec>{{{22, 0, 41, 29}, kSmallC, 500}, {{44, 0, 63, 29}, kO, 300}},
                   std::vector<BoxSpec>{{{66, 0, 85, 29}, kN, 500},
                                        {{88, 0, 93, 29}, kF, 500},
                                        {{96, 0, 115, 29}, kE, 500}}};
  EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
  ASSERT_EQ(fake_.asked.size(), 3u);
  EXPECT_EQ(fake_.asked[0], (Rect{22, 0, 115, 29}));
  EXPECT_EQ(fake_.asked[1], (Rect{22, 0, 63, 29}));
  EXPECT_EQ(fake_.asked[2], (Rect{66, 0, 115, 29}));
  EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kKanji, kSmallC, kO, kN, kF, kE, kKanji}));
  freeRecgList(&line_->chosen);
}

// Heavy print runs Latin letters together into one box read as a kanji
// (叩 for "om", 皿 for "an"). Read above the Japanese base in a box wider or
// lower than the line's characters, beside a Latin letter, it starts a
// run, and the letters read for it win its box; read well, it joins a run
// beside it. A kanji of the line's shape with a Latin letter on one side
// only, or one with no Latin letter beside it, is not read again (between
// two Latin letters any kanji starts a run: a ligature of serif print).
TEST_F(EnglishPasses, AKanjiShapedLikeTouchingLettersIsReadAsLatin) {
  constexpr std::uint16_t kKnock = 0x9240, kP = 0x8290, kO = 0x828F, kM = 0x828D;  // 叩 ｐ ｏ ｍ
  constexpr std::uint16_t kD = 0x8284, kSmallA = 0x8281;                          // ｄ ａ
  constexpr std::uint16_t kHook = 0x98AB;  // 亅, what a closing bracket 」 is read as
  constexpr std::uint16_t kH = 0x8288, kLowLine = 0x8151;  // ｈ ＿
  struct Case {
    const char* name;
    std::vector<BoxSpec> japanese;
    std::vector<BoxSpec> answer;
    std::vector<std::uint16_t> after;
    int askedX2 = 0;  // the right edge of the run read; 0: none read
  };
  // 叩 in a box half as wide again as the line's characters, between two.
  const auto wideBetween = [](std::uint16_t before, std::uint16_t after) {
    return std::vector<BoxSpec>{{{0, 0, 19, 29}, kKanji, 300},
                                {{22, 0, 41, 29}, before, 500},
                                {{44, 0, 73, 29}, kKnock, 950},
                                {{76, 0, 95, 29}, after, 500},
                                {{98, 0, 117, 29}, kKanji, 300}};
  };
  // 叩 after kana, then an underscore and `after`.
  const auto underscoreAfter = [](std::uint16_t after) {
    return std::vector<BoxSpec>{{{0, 0, 19, 29}, kKanji, 300},
                                {{22, 0, 41, 29}, kNo, 300},
                                {{44, 0, 73, 29}, kKnock, 950},
                                {{76, 26, 91, 29}, kLowLine, 400},
                                {{94, 0, 113, 29}, after, 500},
                                {{116, 0, 135, 29}, kKanji, 300}};
  };
  const std::vector<Case> cases = {
      {"wide kanji between Latin letters",
       wideBetween(kSmallC, kP),
       {{{22, 0, 41, 29}, kSmallC, 900},
        {{44, 0, 57, 29}, kO, 900},
        {{60, 0, 73, 29}, kM, 900},
        {{76, 0, 95, 29}, kP, 900}},
       {kKanji, kSmallC, kO, kM, kP, kKanji},
       95},
      {"kanji of the line's shape after a Latin letter",
       row({{kKanji, 300}, {kSmallC, 500}, {kKnock, 950}, {kNo, 500}, {kKanji, 300}}),
       {},
       {kKanji, kSmallC, kKnock, kNo, kKanji}},
      {"wide kanji between kana", wideBetween(kNo, kTa), {},
       {kKanji, kNo, kKnock, kTa, kKanji}},
      // "dh_install": the underscore stands between the kanji and the word.
      {"wide kanji before an underscore and a Latin letter",
       underscoreAfter(kP),
       {{{44, 0, 57, 29}, kD, 900}, {{60, 0, 73, 29}, kH, 900}},
       {kKanji, kNo, kD, kH, kLowLine, kP, kKanji},
       73},
      {"wide kanji before an underscore and kana", underscoreAfter(kTa), {},
       {kKanji, kNo, kKnock, kLowLine, kTa, kKanji}},
      {"low kanji read well beside a run",
       {{{0, 0, 19, 29}, kKanji, 300},
        {{22, 0, 41, 29}, kD, 1400},
        {{44, 0, 69, 29 - 10}, kDish, 500},
        {{72, 0, 91, 29}, kKanji, 300}},
       {{{22, 0, 41, 29}, kD, 900}, {{44, 0, 55, 19}, kSmallA, 900}, {{58, 0, 69, 19}, kN, 900}},
       {kKanji, kD, kSmallA, kN, kKanji},
       69},
      {"narrow kanji read well stays out of a run beside it",
       {{{0, 0, 19, 29}, kKanji, 300},
        {{22, 0, 41, 29}, kD, 1400},
        {{44, 0, 51, 29}, kHook, 300},
        {{54, 0, 73, 29}, kKanji, 300}},
       {{{22, 0, 41, 29}, kD, 900}},
       {kKanji, kD, kHook, kKanji},
       41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    fake_.answer = c.answer;
    setChosen({0, 0, 199, 29}, c.japanese);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    ASSERT_EQ(fake_.asked.size(), c.askedX2 == 0 ? 0u : 1u);
    if (c.askedX2 != 0) {
      EXPECT_EQ(fake_.asked[0].x2, c.askedX2);
    }
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }
}

// Heavy print swells a small letter into a kana or a sign read poorly
// (ゅ for the e of "debian"); between the run and a Latin letter it joins
// the run, so the word is read whole. A kana of the line's height read
// within the Japanese base, or one with Japanese text past it, stays out;
// a low one is read with the word but keeps a reading closer than the
// reader's letter.
TEST_F(EnglishPasses, ASwollenLetterBetweenARunAndALatinLetterJoinsTheRun) {
  constexpr std::uint16_t kD = 0x8284, kE = 0x8285, kB = 0x8282;  // ｄ ｅ ｂ
  constexpr std::uint16_t kSmallYu = 0x82E3;                      // ゅ
  struct Case {
    const char* name;
    std::uint16_t before;  // the box before the swollen one
    int swollenY1;         // its top (its bottom is the line's)
    std::uint16_t swollenDistance;
    std::vector<std::uint16_t> after;
    int askedX1;
  };
  const std::vector<Case> cases = {
      {"low kana read poorly after a letter", kD, 10, 1000, {kKanji, kD, kE, kB, kKanji}, 22},
      {"kana of the line's height", kD, 0, 1000, {kKanji, kD, kSmallYu, kB, kKanji}, 66},
      // Low between two letters it is read with the word however well read,
      // and keeps its reading where it reads closer than the reader's letter.
      {"low kana read within the Japanese base", kD, 10, 850, {kKanji, kD, kSmallYu, kB, kKanji}, 22},
      {"kana of the line's height read within the Japanese base", kD, 0, 850, {kKanji, kD, kSmallYu, kB, kKanji},
       66},
      {"kana after a kana", kNo, 10, 1000, {kKanji, kNo, kSmallYu, kB, kKanji}, 66},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    line_->goodDistance = 1100;
    const std::vector<BoxSpec> japanese = {{{0, 0, 19, 29}, kKanji, 300},
                                           {{22, 0, 41, 29}, c.before, 500},
                                           {{44, c.swollenY1, 63, 29}, kSmallYu, c.swollenDistance},
                                           {{66, 0, 85, 29}, kB, 1400},
                                           {{88, 0, 107, 29}, kKanji, 300}};
    // The reader answers for the whole word or for the b alone.
    if (c.askedX1 == 22)
      fake_.answer = {{{22, 0, 41, 29}, kD, 900}, {{44, 10, 63, 29}, kE, 900}, {{66, 0, 85, 29}, kB, 900}};
    else
      fake_.answer = {{{66, 0, 85, 29}, kB, 900}};
    setChosen({0, 0, 199, 29}, japanese);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    ASSERT_EQ(fake_.asked.size(), 1u);
    EXPECT_EQ(fake_.asked[0].x1, c.askedX1);
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }
  // A widened run whose reading is refused is read again as it stood before.
  fake_ = {};
  fake_.answer = {{{22, 0, 85, 29}, kB, 1600}};
  setChosen({0, 0, 199, 29}, {{{0, 0, 19, 29}, kKanji, 300},
                              {{22, 0, 41, 29}, kD, 500},
                              {{44, 10, 63, 29}, kSmallYu, 1000},
                              {{66, 0, 85, 29}, kB, 1400},
                              {{88, 0, 107, 29}, kKanji, 300}});
  EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
  ASSERT_EQ(fake_.asked.size(), 2u);
  EXPECT_EQ(fake_.asked[0].x1, 22);
  EXPECT_EQ(fake_.asked[1].x1, 66);
  EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kKanji, kD, kSmallYu, kB, kKanji}));
  freeRecgList(&line_->chosen);
}

// Heavy print swells the last letters of a word before Japanese text into
// small kana or signs ("Debian" read Ｄｅｂｉョョ), and no Latin letter
// stands past them: up to two of them after the run's letter join it. A
// low full-size kana (に) or a closing bracket after a word stays out.
TEST_F(EnglishPasses, SwollenSmallLettersEndingAWordJoinItsRun) {
  constexpr std::uint16_t kB = 0x8282, kSmallYo = 0x8387, kNi = 0x82C9, kClose = 0x8176;  // ｂ ョ に 」
  constexpr std::uint16_t kDash = 0x815D;                                                 // ‐
  struct Case {
    const char* name;
    std::vector<std::uint16_t> tail;  // low boxes after the letter, then の
    int askedX2;
  };
  const std::vector<Case> cases = {
      {"two small kana", {kSmallYo, kSmallYo}, 85},
      {"a sign", {kDash}, 63},
      {"three small kana", {kSmallYo, kSmallYo, kSmallYo}, 85},
      {"a low full-size kana", {kNi}, 41},
      {"a closing bracket", {kClose}, 41},
  };
  // A kanji, the letter read at `distance`, the low boxes of `tail`, の.
  const auto setTailLine = [this](std::uint16_t distance, const std::vector<std::uint16_t>& tail) {
    std::vector<BoxSpec> boxes = {{{0, 0, 19, 29}, kKanji, 300}, {{22, 0, 41, 29}, kB, distance}};
    int x = 44;
    for (std::uint16_t code : tail) {
      boxes.push_back({{x, 10, x + 19, 29}, code, 850});
      x += 22;
    }
    boxes.push_back({{x, 0, x + 19, 29}, kNo, 300});
    setChosen({0, 0, 199, 29}, boxes);
  };
  line_->goodDistance = 1100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    fake_.answer = {{{22, 0, 41, 29}, kB, 900}};
    setTailLine(1500, c.tail);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    ASSERT_FALSE(fake_.asked.empty());
    EXPECT_EQ(fake_.asked[0].x1, 22);
    EXPECT_EQ(fake_.asked[0].x2, c.askedX2);
    freeRecgList(&line_->chosen);
  }
  // A run whose tail cost it its reading is read again without the tail,
  // also where its letter starts a run only in heavy print (read worse than
  // the Japanese base, within the line's threshold).
  fake_ = {};
  fake_.answers = {{{{22, 0, 85, 29}, kB, 1600}}};
  fake_.answer = {{{22, 0, 41, 29}, kB, 700}};
  setTailLine(1000, {kSmallYo, kSmallYo});
  EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
  ASSERT_EQ(fake_.asked.size(), 2u);
  EXPECT_EQ(fake_.asked[0].x2, 85);
  EXPECT_EQ(fake_.asked[1].x2, 41);
  EXPECT_EQ(line_->chosen->next->next->distances[0], 700);
  freeRecgList(&line_->chosen);
}

// Heavy print fills the counters of the small letters, and the classifier
// reads them as kana, signs or kanji well enough that no box of the word
// starts a run: "debian" read ｄ⇔ｂ┠毳ｎ. A box of the small letters' height
// between Latin letters starts a run over the word, and a narrow box
// between them (┠ for the i) joins it. Text of the line's height between
// letters, a low kana after Japanese text and a colon stay as read.
TEST_F(EnglishPasses, AWordOfSwollenSmallLettersReadWellIsReadAsLatin) {
  constexpr std::uint16_t kD = 0x8284, kE = 0x8285, kB = 0x8282, kSmallA = 0x8281;  // ｄ ｅ ｂ ａ
  constexpr std::uint16_t kBigB = 0x8261;                                          // Ｂ
  constexpr std::uint16_t kArrows = 0x81CC, kBar = 0x84B5, kFur = 0x9F7D;          // ⇔ ┠ 毳
  constexpr std::uint16_t kTo = 0x82C6, kSmallKanaA = 0x829F, kColon = 0x8146;     // と ぁ ：
  const BoxSpec left{{0, 0, 19, 29}, kKanji, 300};
  constexpr std::uint16_t kDot = 0x8144;  // ．
  struct Case {
    const char* name;
    std::vector<BoxSpec> boxes;  // after `left`
    std::vector<Rect> asked;
  };
  const std::vector<Case> cases = {
      {"debian read well in swollen shapes",
       {{{22, 0, 41, 29}, kD, 500},
        {{44, 10, 63, 29}, kArrows, 800},
        {{66, 0, 85, 29}, kB, 500},
        {{88, 0, 93, 29}, kBar, 600},
        {{96, 10, 115, 29}, kFur, 700},
        {{118, 10, 137, 29}, kN, 500},
        {{140, 0, 159, 29}, kKanji, 300}},
       {{22, 0, 137, 29}}},
      {"a kana of the line's height between capitals",
       {{{22, 0, 41, 29}, kA, 500}, {{44, 0, 63, 29}, kTo, 400}, {{66, 0, 85, 29}, kBigB, 500}},
       {}},
      {"a low kana after Japanese text",
       {{{22, 0, 41, 29}, kNo, 500}, {{44, 10, 63, 29}, kSmallKanaA, 600}, {{66, 0, 85, 29}, kB, 500}},
       {}},
      {"a colon between letters",
       {{{22, 10, 41, 29}, kSmallC, 500}, {{44, 10, 49, 29}, kColon, 500}, {{52, 0, 71, 29}, kD, 500}},
       {}},
      // "package.links": the dot is narrow but no letter, and the run of a
      // poorly read letter before it stops there.
      {"a dot between letters",
       {{{22, 10, 41, 29}, kE, 1400}, {{44, 25, 49, 29}, kDot, 500}, {{52, 0, 71, 29}, kL, 500}},
       {{22, 10, 41, 29}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    line_->goodDistance = 1100;
    fake_.answer = {{{22, 0, 41, 29}, kD, 600},  {{44, 10, 63, 29}, kE, 600},    {{66, 0, 85, 29}, kB, 600},
                    {{88, 0, 93, 29}, kI, 600},  {{96, 10, 115, 29}, kSmallA, 600}, {{118, 10, 137, 29}, kN, 600}};
    std::vector<BoxSpec> boxes{left};
    boxes.insert(boxes.end(), c.boxes.begin(), c.boxes.end());
    setChosen({0, 0, 199, 29}, boxes);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    EXPECT_EQ(fake_.asked, c.asked);
    if (c.asked.size() == 1 && c.asked[0].x2 == 137) {
      EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kKanji, kD, kE, kB, kI, kSmallA, kN, kKanji}));
    }
    freeRecgList(&line_->chosen);
  }
}

TEST_F(EnglishPasses, AReaderThatFailsOrReadsNothingLeavesTheRun) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    fake_ = {};
    if (variant == 0) fake_.status = -111;
    if (variant == 1) fake_.noList = true;  // as the English recogniser without its data
    setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {kNo, 1400}, {kTa, 1400}}));
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kKanji, kNo, kTa}));
    freeRecgList(&line_->chosen);
  }
}

// The English recogniser now and then gives a swollen letter the box of a
// part of its ink, which the box rules would take for a mark (・): a letter
// or digit whose box is under half the line's size both ways takes in the
// ink of its columns that runs on past its top or bottom, across a gap no
// wider than an i's dot leaves. A stop read as a letter, whose box holds
// its ink whole below a kana, a box already half the line high and a mark
// keep their boxes.
TEST_F(EnglishPasses, ASmallLetterBoxOfTheReadingTakesInItsInk) {
  constexpr std::uint16_t kD = 0x8284, kStop = 0x8144;  // ｄ ．
  struct Ink {
    int y, height;
  };
  struct Case {
    const char* name;
    std::vector<Ink> ink;  // in the letter's columns, x 24..31
    BoxSpec read;
    int y1, y2;  // the box after
  };
  const std::vector<Case> cases = {
      {"a letter's whole height", {{2, 28}}, {{24, 12, 31, 20}, kD, 500}, 2, 29},
      {"an i's dot over its stem", {{3, 4}, {10, 20}}, {{24, 12, 31, 20}, kD, 500}, 3, 29},
      {"a stop below a kana", {{0, 12}, {20, 8}}, {{24, 20, 31, 27}, kD, 500}, 20, 27},
      {"half the line high", {{2, 28}}, {{24, 12, 31, 27}, kD, 500}, 12, 27},
      {"a mark", {{2, 28}}, {{24, 12, 31, 20}, kStop, 500}, 12, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestPicture page(200, 30);
    for (const Ink& i : c.ink) page.fill(24, i.y, 8, i.height);
    fake_ = {};
    fake_.answer = {c.read};
    setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {kNo, 1400}, {kKanji, 300}}));
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, &page.record, 0), 1);
    const Recg* read = line_->chosen->next->next;
    ASSERT_EQ(read->codes[0], c.read.code);
    EXPECT_EQ(read->y1, c.y1);
    EXPECT_EQ(read->y2, c.y2);
    freeRecgList(&line_->chosen);
  }
}

// Where the reader gives no letter for a run, or a horizontal run of
// swollen strokes refuses its reading, the run's thinned strokes are read;
// that reading stands for the run only with a letter for each of its
// boxes, and two at least.
TEST_F(EnglishPasses, ARunReadAsNothingOrRefusedIsReadThinnedForALetterPerBox) {
  FakeReader thinned;
  thinnedReader = &thinned;
  englishReaders().recogOneBoxEnglishThinned = fakeThinH;
  const std::vector<BoxSpec> three = {{{22, 0, 41, 29}, kL, 300}, {{44, 0, 63, 29}, kI, 300},
                                      {{66, 0, 85, 29}, kN, 300}};
  // A poor reading: one letter over the run, which its kana outweigh.
  const std::vector<BoxSpec> poor = {{{22, 0, 85, 29}, kX, 2400}};
  const std::vector<BoxSpec> none;
  struct Case {
    const char* name;
    std::vector<BoxSpec> boxes;      // the line
    int stroke;                      // the width of the run's strokes on the page, pixels
    std::vector<BoxSpec> plain;      // the reading as printed
    std::vector<BoxSpec> thinAnswer;
    std::size_t thinnedAsked;
    std::vector<std::uint16_t> after;
  };
  const auto kana = row({{kKanji, 300}, {kNo, 1400}, {kTa, 1400}, {kHi, 1400}, {kKanji, 300}});
  const std::vector<Case> cases = {
      {"a letter per box", kana, 3, none, three, 1, {kKanji, kL, kI, kN, kKanji}},
      {"fewer letters than boxes", kana, 3, none, {three[0], three[2]}, 1, {kKanji, kNo, kTa, kHi, kKanji}},
      {"one letter for one box", row({{kKanji, 300}, {kNo, 1400}, {kKanji, 300}}), 3, none, {three[0]}, 1,
       {kKanji, kNo, kKanji}},
      {"read as printed", kana, 8, three, three, 0, {kKanji, kL, kI, kN, kKanji}},
      {"refused, swollen", kana, 8, poor, three, 1, {kKanji, kL, kI, kN, kKanji}},
      {"refused, printed thin", kana, 3, poor, three, 0, {kKanji, kNo, kTa, kHi, kKanji}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestPicture page(200, 30);
    for (int x : {24, 46, 68}) page.fill(x, 0, c.stroke, 30);
    fake_ = {};
    fake_.noList = c.plain.empty();
    fake_.answer = c.plain;
    thinned = {};
    thinned.answer = c.thinAnswer;
    setChosen({0, 0, 199, 29}, c.boxes);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, &page.record, 0), 1);
    EXPECT_EQ(fake_.asked.size(), 1u);
    ASSERT_EQ(thinned.asked.size(), c.thinnedAsked);
    if (c.thinnedAsked != 0) {
      EXPECT_EQ(thinned.asked[0], fake_.asked[0]);
    }
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }
  thinnedReader = nullptr;
}

TEST_F(EnglishPasses, MixedGradeOneLeavesLinesWithoutLatinAlone) {
  recogSettings().mixedGrade = 1;
  setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {kNo, 1400}, {kTa, 1400}}));
  EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
  EXPECT_TRUE(fake_.asked.empty());
}

TEST_F(EnglishPasses, MostlyLatinLineTests) {
  struct Case {
    const char* name;
    std::vector<BoxSpec> boxes;
    bool vertical;
    std::int16_t expected;
  };
  std::vector<BoxSpec> oneOfEight = row({{kKanji, 1600}, {kA, 900}, {kA, 900}, {kA, 900}, {kA, 900}, {kA, 900},
                                         {kA, 900}, {kA, 900}});
  std::vector<BoxSpec> rotatedLatin = column({{kKanji, 1000}, {kA, 300}, {kA, 300}, {kA, 300}, {kA, 300},
                                              {kA, 300}, {kA, 300}, {kA, 300}, {kA, 300}});
  for (BoxSpec& b : rotatedLatin) b.workMark = b.code == kA ? 90 : 0;
  const std::vector<Case> cases = {
      {"one box of eight Japanese", oneOfEight, false, 0},
      {"only Latin boxes", row({{kA, 300}, {kL, 300}, {kN, 300}}), false, 1},
      {"empty list", {}, false, 0},
      {"Japanese read poorly among Latin", row({{kNo, 1600}, {kA, 300}, {kA, 300}, {kA, 300}, {kA, 300},
                                               {kA, 300}, {kA, 300}, {kA, 300}, {kA, 300}}), false, 1},
      {"rotated English boxes are no Japanese evidence", rotatedLatin, true, 1},
      {"upright Latin counts in vertical lines", column({{0x8261, 300}, {0x8282, 300}}), true, 0},  // Ｂ ｂ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setChosen({0, 0, 199, 199}, c.boxes);
    EXPECT_EQ(c.vertical ? isMostlyLatinLineV(line_) : isMostlyLatinLineH(line_), c.expected);
    freeRecgList(&line_->chosen);
  }
}

TEST_F(EnglishPasses, WholeLineRereading) {
  const auto latin = row({{kA, 1600}, {kA, 1600}});
  struct Case {
    const char* name;
    int status;
    bool noList;
    std::vector<BoxSpec> answer;
    std::int16_t result;
    std::vector<std::uint16_t> after;
  };
  const std::vector<Case> cases = {
      {"a reading replaces the list", 1, false, {{{0, 0, 19, 29}, kX, 300}}, 1, {kX}},
      {"an empty reading keeps the list", 1, false, {}, 1, {kA, kA}},
      {"no reading keeps the list", 1, true, {}, 1, {kA, kA}},
      {"a failing reader fails the line", 0, false, {}, 0, {kA, kA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    fake_.status = c.status;
    fake_.noList = c.noList;
    fake_.answer = c.answer;
    setChosen({0, 0, 99, 29}, latin);
    EXPECT_EQ(rereadLineH(&field_, line_, nullptr, 0), c.result);
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }
  // The second engine is never started: its reading leaves the list.
  fake_ = {};
  setChosen({0, 0, 99, 29}, latin);
  EXPECT_EQ(rereadLineV(&field_, line_, nullptr, 1), 1);
  EXPECT_TRUE(fake_.asked.empty());
  EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kA, kA}));
}

TEST(EnglishRunHelpers, SubsequenceAndSameReading) {
  Recg* run = makeList({{{0, 0, 9, 9}, kL, 0}, {{10, 0, 19, 9}, kI, 0}, {{20, 0, 29, 9}, kN, 0}});
  struct Case {
    std::vector<std::uint16_t> reading;
    int flag;
  } cases[] = {{{kL, kN}, 1}, {{kN, kL}, 0}, {{kL, kI, kN}, 0}, {{0x20, 0x20}, 1}, {{kX}, 0}};
  for (const Case& c : cases) {
    std::vector<BoxSpec> boxes;
    for (std::uint16_t code : c.reading) boxes.push_back({{0, 0, 1, 1}, code, 0});
    Recg* reading = makeList(boxes);
    int flag = -1;
    isSubsequenceReading(reading, run->next, run->prev, 3, &flag);
    EXPECT_EQ(flag, c.flag);
    const bool same = c.reading == std::vector<std::uint16_t>{kL, kI, kN};
    EXPECT_EQ(sameReading(reading, run), same ? 0 : 1);
    freeRecgList(&reading);
  }
  int flag = -1;
  isSubsequenceReading(run, run->next, run->prev, 1001, &flag);
  EXPECT_EQ(flag, 0);
  freeRecgList(&run);
  EXPECT_TRUE(isRotatedMisread(0x8142));   // 。
  EXPECT_TRUE(isRotatedMisread(0x9A95));   // 囎, the table's last code
  EXPECT_FALSE(isRotatedMisread(0x82A0));  // あ
}

// Only boxes of the group count: one box stacks on nothing, whatever lies
// under it further along the list (the underscore after the h of "dh_").
TEST(EnglishRunHelpers, StackedBoxesAreLookedForWithinTheGroupOnly) {
  constexpr std::uint16_t kUnderscore = 0x8151;  // ＿
  Recg* list = makeList({{{0, 0, 17, 29}, kN, 0}, {{17, 33, 37, 36}, kUnderscore, 0}, {{38, 10, 55, 29}, kN, 0}});
  const Recg* h = list->next;
  EXPECT_EQ(hasStackedBoxesH(h, h), 0);
  EXPECT_EQ(hasStackedBoxesH(h, h->next), 1);
  freeRecgList(&list);
}

// Thin print: the English recogniser reads a broken serif word at 900 to
// 1,200 where the Japanese classifier read kanji and unit signs for it;
// the reading is taken when it is a word over a run that shows the word
// misread, whatever the box comparison says.
TEST(LatinWordReading, TakenWhereItIsAWordOverAMisreadRun) {
  constexpr std::uint16_t kG = 0x8287, kE = 0x8285, kT = 0x8294, kO = 0x828F;  // ｇ ｅ ｔ ｏ
  constexpr std::uint16_t kSlash = 0x815E, kTilde = 0x8160, kParen = 0x8169;   // ／ ～ （
  constexpr std::uint16_t kCm = 0x8770, kSeven = 0x8256, kCyrA = 0x8470;        // ㎝ ７ а
  constexpr std::uint16_t kA2 = 0x8341;                                         // ア
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> run;      // code, distance
    std::vector<std::pair<std::uint16_t, std::uint16_t>> reading;  // 10 wide each, side by side
    int taken;
    int overlap = 0;  // how far each reading box reaches into the one before
  };
  const std::vector<Case> cases = {
      {"path over a kanji and a unit sign", {{kKanji, 1360}, {kCm, 880}, {kKanji, 1370}},
       {{kTilde, 880}, {kSlash, 880}, {kG, 970}, {kE, 1000}, {kN, 910}, {kT, 920}, {kO, 900}}, 1},
      {"letters, one of them poor", {{kL, 500}, {kKanji, 1400}, {kN, 600}},
       {{kL, 530}, {kE, 620}, {kI, 1215}, {kN, 560}}, 1},
      {"a letter read worse than 1,250", {{kL, 500}, {kKanji, 1400}, {kN, 600}},
       {{kL, 530}, {kE, 620}, {kI, 1260}, {kN, 560}}, 0},
      {"letters too poor on average", {{kL, 500}, {kKanji, 1400}, {kN, 600}},
       {{kL, 1100}, {kE, 1100}, {kI, 1100}, {kN, 1100}}, 0},
      {"a poorly read digit (ア read 7)", {{kL, 500}, {kA, 600}, {kA2, 1170}},
       {{kL, 600}, {kA, 600}, {kI, 600}, {kSeven, 1210}}, 0},
      {"a sign that is no word's", {{kL, 500}, {kKanji, 1400}, {kN, 600}},
       {{kL, 600}, {kE, 600}, {kParen, 600}, {kN, 600}}, 0},
      {"two letters only", {{kL, 500}, {kKanji, 1400}, {kN, 600}}, {{kL, 600}, {kSlash, 600}, {kN, 600}}, 0},
      {"fewer boxes than the run", {{kL, 500}, {kKanji, 1400}, {kKanji, 1400}, {kN, 600}, {kKanji, 1400}},
       {{kL, 600}, {kE, 600}, {kI, 600}, {kN, 600}}, 0},
      {"no Latin letter in the run", {{kKanji, 1400}, {kNo, 1400}, {kTa, 1400}},
       {{kL, 600}, {kE, 600}, {kI, 600}, {kN, 600}}, 0},
      {"a run read well", {{kL, 500}, {kKanji, 880}, {kN, 600}}, {{kL, 600}, {kE, 600}, {kI, 600}, {kN, 600}}, 0},
      {"only a Cyrillic twin read poorly", {{kCyrA, 1030}, {kN, 860}}, {{kA, 760}, {kX, 735}, {kT, 1000}}, 0},
      {"a letter read twice", {{kL, 500}, {kKanji, 1400}, {kN, 600}},
       {{kL, 600}, {kE, 600}, {kI, 600}, {kN, 600}}, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BoxSpec> runBoxes, readingBoxes;
    int x = 0;
    for (auto [code, distance] : c.run) runBoxes.push_back({{x, 0, x + 19, 29}, code, distance}), x += 20;
    x = 0;
    for (auto [code, distance] : c.reading) readingBoxes.push_back({{x, 0, x + 9, 29}, code, distance}), x += 10 - c.overlap;
    Recg* run = makeList(runBoxes);
    Recg* reading = makeList(readingBoxes);
    EXPECT_EQ(takesLatinWordReadingH(reading, run->next, run->prev), c.taken);
    freeRecgList(&reading);
    freeRecgList(&run);
  }
  Recg* run = makeList({{{0, 0, 19, 29}, kL, 500}, {{20, 0, 39, 29}, kKanji, 1400}});
  Recg* empty = makeList({});
  EXPECT_EQ(takesLatinWordReadingH(empty, run->next, run->prev), 0);
  EXPECT_EQ(takesLatinWordReadingH(nullptr, run->next, run->prev), 0);
  freeRecgList(&empty);
  freeRecgList(&run);
}

// The run search hands such a reading to the line where the box comparison
// refuses it (boxes and distances of "~/gentoo/" in light Mincho print,
// read 惚㎝⑩可).
TEST_F(EnglishPasses, ALatinWordOverAMisreadRunReplacesItInThinPrint) {
  constexpr std::uint16_t kCm = 0x8770, kCircledTen = 0x8749, kMay = 0x89C2, kRapt = 0x8D9B;  // ㎝ ⑩ 可 惚
  constexpr std::uint16_t kG = 0x8287, kE = 0x8285, kT = 0x8294, kO = 0x828F;                 // ｇ ｅ ｔ ｏ
  constexpr std::uint16_t kSlash = 0x815E, kTilde = 0x8160;                                   // ／ ～
  line_->stdWidth = 32;
  line_->stdHeight = 37;
  line_->goodDistance = 1100;
  fake_.answer = {{{70, 13, 87, 18}, kTilde, 883}, {{93, 4, 104, 39}, kSlash, 882}, {{108, 11, 129, 42}, kG, 971},
                  {{133, 10, 152, 32}, kE, 1005},  {{159, 10, 179, 31}, kN, 914},    {{188, 4, 196, 32}, kT, 915},
                  {{203, 11, 224, 32}, kO, 896},   {{229, 10, 237, 31}, kO, 1009},   {{243, 0, 266, 39}, kSlash, 918}};
  setChosen({0, 0, 330, 42}, {{{20, 2, 50, 38}, kKanji, 300},
                              {{70, 4, 128, 42}, kRapt, 1356},
                              {{133, 10, 179, 32}, kCm, 876},
                              {{188, 4, 224, 32}, kCircledTen, 1335},
                              {{229, 0, 266, 39}, kMay, 1367},
                              {{280, 2, 310, 38}, kKanji, 300}});
  EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
  ASSERT_EQ(fake_.asked.size(), 1u);
  EXPECT_EQ(codesOf(line_->chosen),
            (std::vector<std::uint16_t>{kKanji, kTilde, kSlash, kG, kE, kN, kT, kO, kO, kSlash, kKanji}));
  freeRecgList(&line_->chosen);
}

// The box comparison hands a run's own reading to the reading's boxes the
// run matches closer: 預 for the i of "buildd" in heavy print (boxes and
// distances of a heavy-print page). The word is judged on the reading as
// the recogniser gave it, which is read again and taken whole; a reading
// that is no word as given stays refused.
TEST_F(EnglishPasses, AWordTheComparisonCostALetterIsTakenAsRead) {
  constexpr std::uint16_t kB = 0x8282, kD = 0x8284, kPrepay = 0x9761;  // ｂ ｄ 預
  struct Case {
    const char* name;
    std::uint16_t iDistance;
    std::vector<std::uint16_t> after;
    std::size_t reads;
  } cases[] = {
      {"a word as read", 1016, {kKanji, kB, kU, kI, kL, kD, kD, kKanji}, 2},
      {"a letter too poor to make a word", 1300, {kKanji, kB, kU, kPrepay, kD, kD, kKanji}, 1},
  };
  line_->stdWidth = 41;
  line_->stdHeight = 34;
  line_->goodDistance = 1100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    fake_.answer = {{{953, 11, 976, 37}, kB, 890},          {{977, 11, 997, 37}, kU, 1004},
                    {{998, 11, 1011, 37}, kI, c.iDistance}, {{1012, 11, 1029, 37}, kL, 934},
                    {{1022, 11, 1045, 37}, kD, 909},        {{1045, 11, 1069, 37}, kD, 879}};
    setChosen({900, 6, 1200, 40}, {{{910, 9, 945, 38}, kKanji, 300},
                                   {{953, 11, 976, 37}, kB, 698},
                                   {{976, 19, 999, 37}, kU, 597},
                                   {{1000, 11, 1022, 37}, kPrepay, 1132},
                                   {{1022, 11, 1045, 37}, kD, 542},
                                   {{1045, 11, 1069, 37}, kD, 669},
                                   {{1080, 9, 1115, 38}, kKanji, 300}});
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    EXPECT_EQ(fake_.asked.size(), c.reads);
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }
}

// Swollen letters run together into one box ("ff." of "diff.gz") that the
// Japanese classifier reads as a kanji, poorly: against the letters read
// fairly it weighs nothing where the run holds Latin letters of its own;
// a run without any keeps it.
TEST_F(EnglishPasses, APoorlyReadKanjiDoesNotOutweighFairLettersOfALatinRun) {
  constexpr std::uint16_t kD = 0x8284, kF = 0x8286, kZ = 0x829A, kPeriod = 0x8144;  // ｄ ｆ ｚ ．
  constexpr std::uint16_t kBird = 0x88B3;                                           // 隹
  struct Case {
    const char* name;
    std::uint16_t first, second, last, distance;
    std::vector<std::uint16_t> after;
  } cases[] = {
      {"Latin run", kD, kI, kZ, 600, {kKanji, kD, kI, kF, kF, kPeriod, kZ, kKanji}},
      {"kana run", kNo, kTa, kHi, 700, {kKanji, kNo, kTa, kBird, kHi, kKanji}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_ = {};
    fake_.answer = {{{22, 0, 41, 29}, kD, 900},        {{44, 0, 51, 29}, kI, 900},
                    {{54, 0, 65, 29}, kF, 880},        {{66, 0, 77, 29}, kF, 900},
                    {{80, 24, 93, 29}, kPeriod, 1200}, {{96, 0, 115, 29}, kZ, 900}};
    setChosen({0, 0, 199, 29}, {{{0, 0, 19, 29}, kKanji, 300},
                                {{22, 0, 41, 29}, c.first, c.distance},
                                {{44, 0, 51, 29}, c.second, c.distance},
                                {{54, 0, 93, 29}, kBird, 1470},
                                {{96, 0, 115, 29}, c.last, c.distance},
                                {{118, 0, 137, 29}, kKanji, 300}});
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    EXPECT_EQ(codesOf(line_->chosen), c.after);
    freeRecgList(&line_->chosen);
  }
}

TEST(SecondEngine, IsNeverStartedAndItsPassesDoNothing) {
  EXPECT_EQ(OmniPageRecogInit("/tmp/anywhere"), -1);
  EXPECT_EQ(GetOmniPageValid(), 0);
  EXPECT_EQ(OmniPageRecogRestart(), 0);
  Recg* result = nullptr;
  const std::int32_t box[4] = {0, 0, 9, 9};
  EXPECT_EQ(OmniPageRecogBox(nullptr, box, &result, 0), 1);
  EXPECT_EQ(OmniPageRecogBoxV(nullptr, box, &result, 0), 1);
  EXPECT_EQ(result, nullptr);
  OmniPageRecogQuit();
  EXPECT_EQ(GetOmniPageValid(), 0);
}

// The English recogniser opened on an empty tessdata folder: not available,
// and the runs keep their Japanese reading.
TEST_F(EnglishPasses, WithoutLanguageDataEveryRunKeepsItsJapaneseReading) {
  englishReaders() = savedReaders_;
  const auto empty = std::filesystem::temp_directory_path() / ("kestrun_no_tessdata_" + std::to_string(getpid()));
  std::filesystem::create_directories(empty);
  quvel::ferrisk::setTessdataFolder(empty.c_str());
  EXPECT_EQ(openEnglishRecogDic((empty / "brevik10english.lin").c_str(), nullptr, 0, "", ""), -121);
  setChosen({0, 0, 199, 29}, row({{kKanji, 300}, {kNo, 1400}, {kTa, 1400}}));
  EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
  EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kKanji, kNo, kTa}));
  EXPECT_EQ(rereadLineH(&field_, line_, nullptr, 0), 1);
  EXPECT_EQ(codesOf(line_->chosen), (std::vector<std::uint16_t>{kKanji, kNo, kTa}));
  quvel::ferrisk::setTessdataFolder(nullptr);
  std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace quvel::kestrun
