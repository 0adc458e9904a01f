#pragma once
// The English passes' fixture: hand-made chosen lists and a reader that
// answers what the test gives it, with the line passes and the readers set
// by hand (all put back afterwards).

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/english_readers.h"
#include "recog_jpn/fixtures/test_picture.h"
#include "recog_jpn/english_runs.h"
#include "recog_jpn/latin_word_reading.h"
#include "recog_jpn/line_passes.h"
#include "recog_jpn/line_reread.h"
#include "recog_jpn/second_engine.h"
#include "recog_jpn/settings.h"

namespace quvel::kestrun::test {


inline constexpr std::uint16_t kA = 0x8260, kI = 0x8289, kL = 0x826B, kN = 0x828E, kX = 0x8298;  // Ａ ｉ Ｌ ｎ ｘ
inline constexpr std::uint16_t kNo = 0x82CC, kTa = 0x82BD, kHi = 0x82D0;                         // の た ひ
inline constexpr std::uint16_t kKanji = 0x8E9A;                                                // 字
inline constexpr std::uint16_t kWork = 0x8D48, kDish = 0x8E4D;                                 // 工 皿
inline constexpr std::uint16_t kU = 0x8295, kSmallC = 0x8283;                                  // ｕ ｃ
inline constexpr std::uint16_t kCyrX = 0x8487, kCyrC = 0x8483, kCyrO = 0x8480, kCyrZhe = 0x8447;  // х с о Ж
inline constexpr std::uint16_t kGreekO = 0x83AD;                                               // Ο
inline constexpr std::uint16_t kBlob = 0x819C, kProportional = 0x81E5;                             // ● ∝
inline constexpr std::uint16_t kRomanTen = 0x875D, kRomanTwo = 0x8755, kRomanOne = 0x8754;     // Ⅹ Ⅱ Ⅰ

struct BoxSpec {
  Rect rect;
  std::uint16_t code;
  std::uint16_t distance;
  std::int16_t workMark = 0;
  std::int16_t candidates = 1;
};

inline Recg* appendBox(Recg** list, const BoxSpec& s) {
  Recg* b = createRecg(list);
  b->x1 = s.rect.x1, b->y1 = s.rect.y1, b->x2 = s.rect.x2, b->y2 = s.rect.y2;
  b->codes[0] = s.code;
  b->distances[0] = s.distance;
  b->candidateCount = s.candidates;
  b->workMark = s.workMark;
  return b;
}

inline Recg* makeList(const std::vector<BoxSpec>& boxes) {
  Recg* list = nullptr;
  Recg* first = createRecg(&list);
  freeRecgBp(first);
  for (const BoxSpec& s : boxes) appendBox(&list, s);
  return list;
}

inline std::vector<std::uint16_t> codesOf(const Recg* list) {
  std::vector<std::uint16_t> out;
  for (const Recg* b = list->next; b != list; b = b->next) out.push_back(b->codes[0]);
  return out;
}

// What the fake reader was asked and what it answers.
struct FakeReader {
  std::vector<Rect> asked;
  std::vector<bool> turned;
  std::vector<BoxSpec> answer;
  // Answers to the first calls in turn, before `answer` for the rest.
  std::vector<std::vector<BoxSpec>> answers;
  bool noList = false;
  int status = 1;
};
inline FakeReader* reader = nullptr;
inline FakeReader* ownLettersReader = nullptr;
inline FakeReader* thinnedReader = nullptr;

inline int fakeReadBy(FakeReader* by, bool turned, const Rect* rect, Recg** reading) {
  by->asked.push_back(*rect);
  by->turned.push_back(turned);
  const std::size_t call = by->asked.size() - 1;
  if (by->status == 1 && !by->noList) *reading = makeList(call < by->answers.size() ? by->answers[call] : by->answer);
  return by->status;
}
inline int fakeRead(bool turned, const Rect* rect, Recg** reading) { return fakeReadBy(reader, turned, rect, reading); }
inline int fakeH(const CPICT_INFO*, const Rect* r, const AreaAttributes*, Recg** out) { return fakeRead(false, r, out); }
inline int fakeV(const CPICT_INFO*, const Rect* r, const AreaAttributes*, Recg** out) { return fakeRead(true, r, out); }
inline int fakeOwnV(const CPICT_INFO*, const Rect* r, const AreaAttributes*, Recg** out) {
  return fakeReadBy(ownLettersReader, true, r, out);
}

inline int fakeThinH(const CPICT_INFO*, const Rect* r, const AreaAttributes*, Recg** out) {
  return fakeReadBy(thinnedReader, false, r, out);
}

inline std::int16_t noSplit(CPICT_INFO*, TextLine*, Recg*, Recg*) { return 1; }
inline void noRules(CPICT_INFO*, TextLine*, Recg*, Recg*) {}

class EnglishPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    savedReaders_ = englishReaders();
    savedPasses_ = linePasses();
    savedGrade_ = recogSettings().mixedGrade;
    englishReaders() = {fakeH, fakeV};
    linePasses().splitMergedBoxes = noSplit;
    linePasses().applyBoxRules = noRules;
    reader = &fake_;
    field_.attr.mixedEuropean = 1;
    line_ = createTextLine(&field_.lines);
    line_->stdWidth = 20;
    line_->stdHeight = 30;
    line_->goodDistance = 800;
  }
  void TearDown() override {
    freeTextLineList(&field_.lines);
    englishReaders() = savedReaders_;
    linePasses() = savedPasses_;
    recogSettings().mixedGrade = savedGrade_;
    reader = nullptr;
  }
  void setChosen(const Rect& lineRect, const std::vector<BoxSpec>& boxes) {
    line_->x1 = lineRect.x1, line_->y1 = lineRect.y1, line_->x2 = lineRect.x2, line_->y2 = lineRect.y2;
    line_->chosen = makeList(boxes);
  }
  // Whether the horizontal pass over a line of `boxes` asks the English
  // recogniser for any run.
  bool asksForARunH(const Rect& lineRect, const std::vector<BoxSpec>& boxes) {
    fake_ = {};
    setChosen(lineRect, boxes);
    EXPECT_EQ(recogEnglishRunsH(&field_, line_, nullptr, 0), 1);
    const bool asked = !fake_.asked.empty();
    freeRecgList(&line_->chosen);
    return asked;
  }
  // Boxes side by side along a horizontal line, 20 wide, gap 2.
  static std::vector<BoxSpec> row(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> readings) {
    std::vector<BoxSpec> out;
    int x = 0;
    for (auto [code, distance] : readings) {
      out.push_back({{x, 0, x + 19, 29}, code, distance});
      x += 22;
    }
    return out;
  }
  // How many runs the vertical pass reads in a column of kanji read at 300
  // over a misread (皿) at its foot, the misread and the kanji at `poorAt`
  // (-1: none) read at `poorDistance`; boxes 20 high, gap 2. The reader
  // would take every run.
  std::size_t verticalRunsReadOverMisread(int kanji, std::uint16_t poorDistance, int poorAt) {
    fake_ = {};
    fake_.answer = {{{0, 0, 29, 19}, kL, 300, 90}};
    std::vector<BoxSpec> boxes;
    int y = 0;
    for (int k = 0; k <= kanji; ++k, y += 22) {
      const bool misread = k == kanji;
      boxes.push_back({{0, y, 29, y + 19}, misread ? kDish : kKanji,
                       misread || k == poorAt ? poorDistance : std::uint16_t{300}});
    }
    setChosen({0, 0, 29, y}, boxes);
    EXPECT_EQ(recogEnglishRunsV(&field_, line_, nullptr, 0), 1);
    const std::size_t reads = fake_.asked.size();
    freeRecgList(&line_->chosen);
    return reads;
  }
  static std::vector<BoxSpec> column(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> readings) {
    std::vector<BoxSpec> out;
    int y = 0;
    for (auto [code, distance] : readings) {
      out.push_back({{0, y, 29, y + 19}, code, distance});
      y += 22;
    }
    return out;
  }

  FakeReader fake_;
  Fld field_{};
  TextLine* line_ = nullptr;
  EnglishReaders savedReaders_{};
  LinePasses savedPasses_{};
  std::uint16_t savedGrade_ = 2;
};

}  // namespace quvel::kestrun::test
