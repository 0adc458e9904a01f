// The line driver selectRecogPass with stand-ins and recording fakes in the
// table of later passes, on hand-built lines whose boxes are read already,
// over the small fixture dictionary set. Every line's two lists are freed
// after every outcome: under AddressSanitizer a ring of parts still shared
// between them would be freed twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classify/fixtures/fixture_dictionary.h"
#include "engine/linerecog/fixtures/test_lines.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/char_kind.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/line_driver.h"
#include "recog_jpn/line_passes.h"
#include "recog_jpn/reject_marks.h"
#include "recog_jpn/tests/engine_switches.h"
#include "recog_jpn/tests/line_boxes.h"
#include "recog_jpn/tests/small_set_suite.h"

namespace quvel::kestrun {
namespace {

using dorvane::testing::TestField;
using test::addMergeAlternative;
using test::addPartRing;
using test::addReadBox;
using test::firstCodes;

constexpr std::uint16_t kSun = 0x93FA, kBook = 0x967B, kMerged = 0x96BE, kComma = 0x8141, kCapitalA = 0x8260;

// What the fakes were asked, in order, and what they answer.
struct PassLog {
  std::vector<std::string> calls;
  std::int16_t splitFailsOnCall = 0;  // 0: never
  int splitCalls = 0;
  std::string failingPass;            // a context pass that answers failStatus
  std::int16_t failStatus = -5;
  std::int16_t englishMean = -1;
  std::int16_t rereadFlag = -1;
  std::int16_t rereadStatus = 1;
  bool latinLines = false;
};
PassLog* passLog = nullptr;

std::int16_t logged(const char* name) {
  passLog->calls.push_back(name);
  return passLog->failingPass == name ? passLog->failStatus : std::int16_t{1};
}

std::int16_t fakeSplit(CPICT_INFO*, TextLine*, Recg*, Recg*) {
  passLog->calls.push_back("split");
  return ++passLog->splitCalls == passLog->splitFailsOnCall ? std::int16_t{-7} : std::int16_t{1};
}
void fakeRules(CPICT_INFO*, TextLine*, Recg*, Recg*) { passLog->calls.push_back("rules"); }
std::int16_t fakeEnglish(Fld*, TextLine*, const CPICT_INFO*, std::int16_t mean) {
  passLog->englishMean = mean;
  return logged("english");
}
std::int16_t fakeLatinLine(TextLine*) {
  passLog->calls.push_back("latin?");
  return passLog->latinLines ? 1 : 0;
}
// The second engine's reading puts Ａ first in the chosen list.
std::int16_t fakeReread(Fld*, TextLine* line, const CPICT_INFO*, std::int16_t flag) {
  passLog->calls.push_back("reread");
  passLog->rereadFlag = flag;
  line->chosen->next->codes[0] = kCapitalA;
  return passLog->rereadStatus;
}
std::int16_t fakeMergeSplit(CPICT_INFO*, Fld*, TextLine*, Recg*, Recg*) { return logged("mergeSplit"); }
std::int16_t fakeLookAlike(CPICT_INFO*, Fld*, TextLine*, Recg*, Recg*) { return logged("lookAlike"); }
std::int16_t fakeMarkAndBar(CPICT_INFO*, Fld*, TextLine*, Recg*, Recg*) { return logged("markAndBar"); }
std::int16_t fakeBrackets(CPICT_INFO*, Fld*, TextLine*, Recg*, Recg*, std::int32_t) { return logged("brackets"); }
std::int16_t fakeKatakana(CPICT_INFO*, Fld*, TextLine*, Recg*, Recg*) { return logged("katakana"); }

class LineDriver : public test::WithSmallSet<> {
 protected:
  LineDriver() : saved_(linePasses()), pixels_(64 * 100) {
    passLog = &log_;
    LinePasses& p = linePasses();
    p.splitMergedBoxes = fakeSplit;
    p.applyBoxRules = fakeRules;
    p.recogEnglishRunsH = p.recogEnglishRunsV = fakeEnglish;
    p.isMostlyLatinLineH = p.isMostlyLatinLineV = fakeLatinLine;
    p.rereadLineH = p.rereadLineV = fakeReread;
    p.mergeSplitPass = fakeMergeSplit;
    p.lookAlikePass = fakeLookAlike;
    p.markAndBarPass = fakeMarkAndBar;
    p.bracketPairPass = fakeBrackets;
    p.katakanaWordCheck = fakeKatakana;
    image_.pixels = pixels_.data();
    image_.bytesPerRow = 64;
    image_.height = 100;
    image_.width = 512;
    image_.bitsPerPixel = 1;
    (void)setRecogCharKind(kKindAll, 0);
    (void)setMixedGrade(2);
    freshField();
  }
  ~LineDriver() override {
    linePasses() = saved_;
    passLog = nullptr;
    test::setRejectOutput(0);
    (void)setRecogCharKind(kKindAll, 0);
    (void)setMixedGrade(2);
  }

  // Starts over with an empty horizontal field (the old one and its lines
  // are freed).
  void freshField() {
    field_ = std::make_unique<TestField>();
    field_->get()->charWidth = field_->get()->charHeight = field_->get()->refHeight = 40;
  }
  Fld* field() const { return field_->get(); }

  // A line of 日 本, an undecided pair 日 本 that may be merged (明), a
  // joined box with its ring of parts and a 、 high in the line.
  TextLine* addTextLine(int y) {
    TextLine* line = field_->addLine({0, y, 399, y + 39}, {});
    line->stdWidth = line->stdHeight = 40;
    line->stdGap = 5;
    line->goodDistance = 800;
    addReadBox(line, {0, y, 39, y + 39}, kSun, 400, 20);
    Recg* a = addReadBox(line, {45, y, 84, y + 39}, kSun, 500);
    addReadBox(line, {90, y, 129, y + 39}, kBook, 500);
    addMergeAlternative(a, a->next->next, kMerged, 100);  // read well enough to win though wide
    Recg* joined = addReadBox(line, {135, y, 174, y + 39}, kBook, 450);
    addPartRing(joined, {{135, y, 150, y + 39}, {155, y, 174, y + 39}});
    addReadBox(line, {180, y + 2, 187, y + 9}, kComma, 300, 20);
    return line;
  }
  std::int16_t run(std::int32_t direction = 1) { return selectRecogPass(&image_, field(), 0, direction); }
  std::vector<TextLine*> lines() const {
    std::vector<TextLine*> out;
    for (TextLine* l = field()->lines->next; l != field()->lines; l = l->next) out.push_back(l);
    return out;
  }
  // Frees both lists of every line: a ring shared between them would be
  // freed twice.
  void freeBothLists() {
    for (TextLine* l : lines()) {
      freeRecgList(&l->recg);
      freeRecgList(&l->chosen);
    }
  }
  const Recg* lastChosen(const TextLine* line) const { return line->chosen->prev; }

  LinePasses saved_;
  PassLog log_;
  std::vector<std::uint8_t> pixels_;
  CPICT_INFO image_{};
  std::unique_ptr<TestField> field_;
};

TEST_F(LineDriver, ChoosesEachLinesPathAndRunsThePassesInOrder) {
  TextLine* first = addTextLine(0);
  TextLine* empty = field_->addLine({0, 50, 399, 89}, {});
  test::setRejectOutput(1);
  ASSERT_EQ(run(), kRcgOk);

  EXPECT_EQ(firstCodes(first->chosen), (std::vector<std::uint16_t>{kSun, kMerged, kBook, kComma}));
  ASSERT_NE(empty->chosen, nullptr);
  EXPECT_EQ(empty->chosen->next, empty->chosen);
  EXPECT_EQ(lastChosen(first)->confidence[0], kDoubtfulMark);  // 、 high in the line
  const std::vector<std::string> expected = {
      "split", "rules",                                                         // line 1 box pass
      "mergeSplit", "lookAlike", "markAndBar", "brackets", "katakana",          // line 1 context
      "mergeSplit", "lookAlike", "markAndBar", "brackets", "katakana"};         // line 2 context
  EXPECT_EQ(log_.calls, expected);
  // The page record holds the caller's pixels.
  EXPECT_EQ(lineDriverPageImage().pixels, image_.pixels);
  EXPECT_EQ(lineDriverPageImage().bytesPerRow, 64);
  // Figures of the field and of the last line are in the shared state.
  EXPECT_EQ(rcg__.direction, 0);
  EXPECT_FLOAT_EQ(rcg__.fieldCharWidth, 40.0f);
  freeBothLists();
}

// With the stand-ins of the table every later pass is skipped, whatever
// the field asks for.
TEST_F(LineDriver, TheStandInsSkipEveryLaterPass) {
  linePasses() = pendingLinePasses();
  (void)setMixedGrade(3);
  field()->attr.mixedEuropean = 1;
  TextLine* line = addTextLine(0);
  test::setRejectOutput(2);
  ASSERT_EQ(run(), kRcgOk);
  EXPECT_EQ(firstCodes(line->chosen), (std::vector<std::uint16_t>{kSun, kMerged, kBook, kComma}));
  EXPECT_EQ(lastChosen(line)->confidence[0], kDoubtfulMark);
  EXPECT_TRUE(log_.calls.empty());
  freeBothLists();
}

TEST_F(LineDriver, AFieldThatCannotBeReadIsRefusedBeforeAnyLineIsTouched) {
  TextLine* line = addTextLine(0);
  rcg__.direction = 7;
  field()->attr.direction = 2;
  EXPECT_EQ(run(), kRcgUnusable);
  field()->attr.direction = 0;
  EXPECT_EQ(selectRecogPass(nullptr, field(), 0, 1), kRcgUnusable);
  CPICT_INFO noPixels = image_;
  noPixels.pixels = nullptr;
  EXPECT_EQ(selectRecogPass(&noPixels, field(), 0, 1), kRcgUnusable);
  TestField withoutLines;
  EXPECT_EQ(selectRecogPass(&image_, withoutLines.get(), 0, 1), kRcgUnusable);
  EXPECT_EQ(line->chosen, nullptr);
  EXPECT_EQ(rcg__.direction, 7);
  EXPECT_TRUE(log_.calls.empty());
}

// Reject marks follow a failed context pass, not a failed box pass. Every
// outcome leaves lists that can be freed on their own.
TEST_F(LineDriver, RejectMarksAfterAFailingContextPassButNotAfterAFailingBoxPass) {
  struct Case {
    const char* name;
    const char* failingPass;
    std::int16_t splitFailsOnCall;
    std::int16_t status;
    bool marked;
  };
  for (const Case& c : {Case{"context pass", "lookAlike", 0, -5, true}, Case{"box pass", "", 2, -7, false},
                        Case{"bracket pass (not read)", "brackets", 0, 1, true}}) {
    SCOPED_TRACE(c.name);
    freshField();
    TextLine* first = addTextLine(0);
    TextLine* second = addTextLine(50);
    log_ = PassLog{};
    log_.failingPass = c.failingPass;
    log_.splitFailsOnCall = c.splitFailsOnCall;
    test::setRejectOutput(1);
    EXPECT_EQ(run(), c.status);
    ASSERT_NE(first->chosen, nullptr);
    EXPECT_EQ(lastChosen(first)->confidence[0], c.marked ? kDoubtfulMark : 0);
    if (c.splitFailsOnCall == 2) {
      EXPECT_EQ(second->chosen, nullptr);  // its box pass ended early
    }
    if (c.status == -5) {
      // The failing pass ends the corrections: nothing more of the line, no other line.
      EXPECT_EQ(log_.calls.back(), "lookAlike");
    }
    freeBothLists();
  }
}

TEST_F(LineDriver, RunningOutOfMemoryInThePathChoiceLeavesTheLineWithoutAChosenList) {
  bool succeeded = false;
  for (unsigned long nth = 1; !succeeded && nth < 40; ++nth) {
    SCOPED_TRACE(nth);
    freshField();
    TextLine* line = addTextLine(0);
    log_ = PassLog{};
    std::int16_t status;
    {
      alloc::FailNthAllocation fail(nth);
      status = run();
    }
    if (status == kRcgOk) {
      succeeded = true;
      EXPECT_EQ(firstCodes(line->chosen), (std::vector<std::uint16_t>{kSun, kMerged, kBook, kComma}));
    } else {
      EXPECT_EQ(status, kRcgNoMemoryLoading);
      EXPECT_EQ(line->chosen, nullptr);
      EXPECT_TRUE(std::find(log_.calls.begin(), log_.calls.end(), "mergeSplit") == log_.calls.end());
    }
    freeBothLists();
  }
  EXPECT_TRUE(succeeded);
}

// A field read again: the chosen list of the first reading is freed, not
// lost.
TEST_F(LineDriver, ReadingAFieldAgainReplacesItsChosenLists) {
  TextLine* line = addTextLine(0);
  ASSERT_EQ(run(), kRcgOk);
  const std::size_t live = alloc::allocLiveBlocks();
  ASSERT_EQ(run(), kRcgOk);
  EXPECT_EQ(alloc::allocLiveBlocks(), live);
  EXPECT_EQ(firstCodes(line->chosen), (std::vector<std::uint16_t>{kSun, kMerged, kBook, kComma}));
  freeBothLists();
}

TEST_F(LineDriver, EnglishAndSecondEnginePassesOnlyForMixedEuropeanFields) {
  (void)setMixedGrade(3);
  log_.latinLines = true;
  addTextLine(0);
  ASSERT_EQ(run(), kRcgOk);
  for (const std::string& call : log_.calls) EXPECT_TRUE(call != "english" && call != "latin?" && call != "reread");
  freeBothLists();

  // Japanese with European words: the English runs get the field's running
  // mean of well-read Japanese boxes (日 本 日 本 at 400, 500, 500, 450 over
  // the field before, the line's own boxes folded in); the second engine,
  // not started, gets flag 0.
  freshField();
  field()->attr.mixedEuropean = 1;
  TextLine* line = addTextLine(0);
  log_ = PassLog{};
  log_.latinLines = true;
  ASSERT_EQ(run(), kRcgOk);
  EXPECT_EQ(log_.englishMean, (400 + 500 + 500 + 450) / 4);
  EXPECT_EQ(log_.rereadFlag, 0);
  EXPECT_EQ(line->chosen->next->codes[0], kCapitalA);  // every kind admitted: the reading stays
  freeBothLists();
}

// A field restricted to kanji: a re-read code that the kinds refuse gives
// way to the box list's code at the same position.
TEST_F(LineDriver, RestrictedKindsKeepOnlyAdmittedCodesOfTheSecondEngine) {
  (void)setMixedGrade(3);
  field()->attr.mixedEuropean = 1;
  field()->attr.charKindMask = kKindKanji;
  log_.latinLines = true;
  TextLine* line = addTextLine(0);
  ASSERT_EQ(run(), kRcgOk);
  EXPECT_EQ(log_.calls[3], "latin?");
  EXPECT_EQ(line->chosen->next->codes[0], kSun);
  freeBothLists();

  freshField();
  field()->attr.mixedEuropean = 1;
  field()->attr.charKindMask = kKindKanji;
  line = addTextLine(0);
  log_ = PassLog{};
  log_.latinLines = true;
  log_.rereadStatus = 0;  // the re-read fails: the pass ends, no context pass runs
  (void)setRecogCharKind(kKindAll, 0);  // the kinds the field's check finds
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log_.calls.back(), "reread");
  freeBothLists();
}

}  // namespace
}  // namespace quvel::kestrun
