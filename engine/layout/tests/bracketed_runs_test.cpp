// Re-layout of poorly read bracketed runs, with the temporary layout and
// its recognition faked in the page context.

#include "engine/layout/measures/bracketed_runs.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/fixtures/layout_main_function.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc.h"

namespace {

// The codes are Shift-JIS. kNew differs from every code makeLine() writes, so a replaced character
// shows in the list of codes.
constexpr std::uint16_t kOpen = 0x8175;   // 「
constexpr std::uint16_t kClose = 0x8176;  // 」
constexpr std::uint16_t kKana = 0x82A0;   // あ
constexpr std::uint16_t kNew = 0x8ABF;    // the re-read characters

// Every box is 20 pixels wide with inclusive edges and has a single candidate. A failed allocation
// is passed on as null, which the fake recognition turns into -111.
Recg* addBox(TextLine* line, std::int32_t x, std::uint16_t code, std::uint16_t distance) {
  Recg* r = createRecg(&line->chosen);
  if (r == nullptr) return nullptr;
  r->x1 = x;
  r->y1 = 10;
  r->x2 = x + 19;
  r->y2 = 40;
  r->codes[0] = code;
  r->distances[0] = distance;
  r->candidateCount = 1;
  return r;
}

// The fake layout gives one field with one line; the fake recognition
// reads it as two characters at `newDistance`.
struct Fakes {
  // Static because the layout hook is given a plain static function. The fixture resets layouts
  // for each test but not newDistance, so a test whose run is re-read must set it first.
  static inline int layouts = 0;
  static inline std::uint16_t newDistance = 1000;
  static inline quvel::Rect laidOut{};
  static int layout(LayoutFlds* flds, CPICT_INFO*, CPICT_INFO*, KeisenLists*, std::int16_t, CPICT_INFO*) {
    ++layouts;
    const Fld* area = flds->list[kLayoutAreas]->next;
    laidOut = {area->x1, area->y1, area->x2, area->y2};
    EXPECT_EQ(area->attr.code, kAreaCodeTextOnly);
    EXPECT_EQ(area->attr.oneField, 1);
    Fld* f = createFld(&flds->list[kLayoutFields]);
    // If only the line fails, the field already hangs in the field list, so freeing all of flds
    // releases it too.
    if (f == nullptr || createTextLine(&f->lines) == nullptr) {
      freeLayoutFlds(flds);
      return -111;
    }
    f->attr.kind = kFldKindText;
    freeFldList(&flds->list[kLayoutAreas]);
    return 1;
  }
  static int recognize(Fld* list, CPICT_INFO*, LayoutFlds*, int mode, CPICT_INFO*) {
    EXPECT_EQ(mode, 100);
    // Takes the first line of the first field, the one Fakes::layout() has just made. If the
    // second character fails, the first stays in the line and is left to the caller to release.
    TextLine* line = list->next->lines->next;
    if (addBox(line, 100, kNew, newDistance) == nullptr || addBox(line, 120, kNew, newDistance) == nullptr) return -111;
    return 1;
  }
  static int mean(Fld* list) {
    std::int32_t sum = 0, count = 0;
    for (Fld* f = list->next; f != list; f = f->next) {
      for (TextLine* l = f->lines->next; l != f->lines; l = l->next) {
        for (Recg* r = l->chosen->next; r != l->chosen; r = r->next) {
          // Uses the first candidate of every character, without the exceptions of
          // countsForMeanDistance(). The division truncates, and a list without characters gives
          // 0.
          sum += r->distances[0];
          ++count;
        }
      }
    }
    return count == 0 ? 0 : sum / count;
  }
};

// The run's recognition and mean distance as the fakes give them.
class RunRecognition : public UnloadedRecognition {
 public:
  int recognizeRegionFlds(Fld* list, CPICT_INFO* image, LayoutFlds* flds, int mode,
                          CPICT_INFO* altImage) const override {
    return Fakes::recognize(list, image, flds, mode, altImage);
  }
  int listMeanDistances(Fld* list) const override { return Fakes::mean(list); }
};

// Holds one text field with one line and a page context that points at the fakes. The list owns
// the field and the line; field_ and line_ only point into it and must be set again whenever the
// list is rebuilt.
class BracketedRuns : public ::testing::Test {
 protected:
  BracketedRuns() {
    Fakes::layouts = 0;
    page_.recognition = &recognition_;
    page_.layoutMain = &layout_;
    field_ = createFld(&list_);
    field_->attr.kind = kFldKindText;
    line_ = createTextLine(&field_->lines);
  }
  ~BracketedRuns() override {
    freeFldList(&list_);
  }

  // 「 a b c 」 あ with the three inner distances.
  void makeLine(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t openDistance = 500) {
    // The boxes abut at a pitch of 20, so the brackets cover 0 to 19 and 80 to 99 and the run
    // between them 20 to 79. The last character stands outside the brackets and must survive a
    // replacement.
    addBox(line_, 0, kOpen, openDistance);
    addBox(line_, 20, kKana, a);
    addBox(line_, 40, kKana, b);
    addBox(line_, 60, kKana, c);
    addBox(line_, 80, kClose, 500);
    addBox(line_, 100, kKana, 500);
  }

  std::vector<std::uint16_t> codes() const {
    std::vector<std::uint16_t> out;
    for (Recg* r = line_->chosen->next; r != line_->chosen; r = r->next) out.push_back(r->codes[0]);
    return out;
  }

  RunRecognition recognition_;
  dorvane::testing::LayoutMainFunction layout_{Fakes::layout};
  PageContext page_;
  Fld* list_ = nullptr;
  Fld* field_ = nullptr;
  TextLine* line_ = nullptr;
};

TEST_F(BracketedRuns, ARunReadingWellEnoughIsLeftAlone) {
  makeLine(1500, 1400, 900);  // mean 1266
  EXPECT_EQ(relayoutBracketedRunsInList(page_, list_, nullptr, nullptr), 1);
  // Six characters would also remain after a rejected reading; the count of layouts shows that
  // none was tried.
  EXPECT_EQ(Fakes::layouts, 0);
  EXPECT_EQ(codes().size(), 6u);
}

TEST_F(BracketedRuns, APoorRunIsReplacedByABetterReading) {
  makeLine(1500, 1400, 1100);  // mean 1333
  Fakes::newDistance = 1000;
  EXPECT_EQ(relayoutBracketedRunsInList(page_, list_, nullptr, nullptr), 1);
  EXPECT_EQ(Fakes::layouts, 1);
  // Only the inside of the brackets is laid out, from the first inner box at 20 to the end of the
  // last at 60 + 19 = 79.
  EXPECT_EQ(Fakes::laidOut.x1, 20);
  EXPECT_EQ(Fakes::laidOut.x2, 79);
  EXPECT_EQ(codes(), (std::vector<std::uint16_t>{kOpen, kNew, kNew, kClose, kKana}));
  // The list stays whole both ways.
  EXPECT_EQ(line_->chosen->prev->codes[0], kKana);
  // Four steps lead over the opening bracket and both new characters to the closing bracket, whose
  // back link must name the second new character.
  EXPECT_EQ(line_->chosen->next->next->next->next->prev->codes[0], kNew);
}

TEST_F(BracketedRuns, AReadingNoBetterIsNotTaken) {
  makeLine(1500, 1400, 1100);
  // The old mean is 4000 / 3 = 1333 after truncation and the new one 2666 / 2 = 1333, so the
  // layout runs but the old characters stay.
  Fakes::newDistance = 1333;  // equal, not below
  EXPECT_EQ(relayoutBracketedRunsInList(page_, list_, nullptr, nullptr), 1);
  EXPECT_EQ(Fakes::layouts, 1);
  EXPECT_EQ(codes().size(), 6u);
}

TEST_F(BracketedRuns, AnUnsureOpeningBracketOpensNoRun) {
  // The inner distances are those of the replaced run above; only the opening bracket's 850
  // instead of 500 differs.
  makeLine(1500, 1400, 1100, 850);
  EXPECT_EQ(relayoutBracketedRunsInList(page_, list_, nullptr, nullptr), 1);
  EXPECT_EQ(Fakes::layouts, 0);
}

TEST_F(BracketedRuns, EuropeanFieldsAreNotExamined) {
  makeLine(1500, 1400, 1100);
  field_->attr.european = 1;
  EXPECT_EQ(relayoutBracketedRunsInList(page_, list_, nullptr, nullptr), 1);
  EXPECT_EQ(Fakes::layouts, 0);
}

// Whichever allocation fails, the re-layout ends with -111 or does its
// work, and leaks nothing.
TEST_F(BracketedRuns, EveryFailedAllocationEndsWithMinus111AndLeaksNothing) {
  if (!quvel::alloc::allocChecksEnabled()) GTEST_SKIP() << "allocation checks are not compiled in";
  Fakes::newDistance = 1000;
  unsigned long failures = 0;
  bool replaced = false;
  // Fails the first allocation, then the second and so on, until a round gets through and replaces
  // the run. The bound of 40 ends the loop if that never happens, and the check on replaced then
  // reports it.
  for (unsigned long nth = 1; nth < 40 && !replaced; ++nth) {
    // Each round starts from a newly built line. It is built before the failure is armed, so the
    // setup is not hit, and the live blocks are counted after it.
    freeFldList(&list_);
    field_ = createFld(&list_);
    field_->attr.kind = kFldKindText;
    line_ = createTextLine(&field_->lines);
    makeLine(1500, 1400, 1100);
    const std::size_t live = quvel::alloc::allocLiveBlocks();
    int result = 0;
    {
      quvel::alloc::FailNthAllocation fail(nth);
      result = relayoutBracketedRunsInList(page_, list_, nullptr, nullptr);
    }
    SCOPED_TRACE(nth);
    EXPECT_TRUE(result == 1 || result == -111) << result;
    // A result of 1 is not enough: with six characters left the run was not replaced, and the
    // round must meet the same checks as a failed one, line unchanged and no block gained or lost.
    if (result == 1 && codes().size() == 5) {
      EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live - 1);  // three boxes out, two in
      replaced = true;
      continue;
    }
    ++failures;
    EXPECT_EQ(codes().size(), 6u);
    EXPECT_EQ(quvel::alloc::allocLiveBlocks(), live);
  }
  EXPECT_TRUE(replaced);
  // The fakes alone create a field, a line and two characters, so at least four rounds must fail
  // before one succeeds.
  EXPECT_GT(failures, 3u);
}

TEST(MeanDistanceRule, MarksAndStrokeLikeCharactersDoNotCount) {
  Recg r{};
  r.candidateCount = 1;
  r.distances[0] = 900;
  // The distance stays at 900 throughout, so the code alone decides here.
  for (std::uint16_t code : {0x8140, 0x8175, 0x81FF, 0x8250, 0x8268, 0x828C, 0x88EA}) {
    r.codes[0] = code;
    EXPECT_FALSE(countsForMeanDistance(r)) << std::hex << code;
  }
  r.codes[0] = kKana;
  EXPECT_TRUE(countsForMeanDistance(r));
  // A distance of 0 rules out even a character whose code counts.
  r.distances[0] = 0;
  EXPECT_FALSE(countsForMeanDistance(r));
}

}  // namespace
