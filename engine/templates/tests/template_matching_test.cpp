// Coverage, fit, base scores, matching, the next candidate and reading a
// template by its slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/templates/template_matching.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "engine/templates/tests/template_test_util.h"
#include "records/circular_list.h"
#include "records/engine_results.h"

namespace dorvane {
namespace {

using test::OwnedFlds;
using test::OwnedKeisen;

// Tests template matching from its parts to the whole. The first tests hand rule lines and tables
// held in memory to the coverage, shift and base-score functions; the later ones register forms in
// a template folder, then match, step on and read there. In those the fixture's context_ links the
// calls: a match leaves its candidates and the matched slot in it, and the next-candidate call
// goes on from there, so registering comes before matching and matching before stepping. The match
// level is global state, so a test cannot count on the value an earlier one left.
constexpr int kDpi = 200;  // long lines from 80 px, tolY 24, tolX 32

// Resets the thresholds first, so a match level left by another test cannot leak in. fitTemplate
// takes no parameters argument, so its tests call this for the effect and drop the reference.
const TemplateScaledParams& defaultParams() {
  initTemplateThresholds();
  return deriveTemplateParams(kDpi);
}

// A ruled form: `rows` + 1 horizontal rules and 3 vertical ones, moved by
// (dx, dy).
void drawForm(OwnedKeisen& k, std::int32_t dx, std::int32_t dy, int rows = 4, std::int32_t rowHeight = 100) {
  const std::int32_t top = 300 + dy, bottom = top + rows * rowHeight;
  for (int r = 0; r <= rows; ++r) k.h(200 + dx, 1400 + dx, top + r * rowHeight);
  // Both end pixels count: with 4 rows of 100 a column runs from 300 to 700 and is 401 long, a
  // rule 1201.
  for (const std::int32_t x : {200, 700, 1400}) k.v(x + dx, top, bottom);
}

std::vector<std::array<std::int32_t, 4>> rects(Fld* list) {
  std::vector<std::array<std::int32_t, 4>> out;
  for (Fld* f : listNodes(list)) out.push_back({f->x1, f->y1, f->x2, f->y2});
  return out;
}

// With dy 60 a rule ends up 60 from its own place and 40 from its neighbour's, both beyond tolY
// 24. The columns keep their x, yet the expected 0 means they count nothing either.
TEST(TemplateFit, CoverageIsFullForTheSameLinesAndFallsForOtherOnes) {
  const TemplateScaledParams& p = defaultParams();
  OwnedKeisen form, other;
  drawForm(form, 0, 0);
  other.h(200, 1400, 300);  // one of the form's five rules and none of its columns
  const PageRules same = longPageRules(&form.lists, p);
  EXPECT_DOUBLE_EQ(ruleCoverage(same, form.lists, 0, 0, p), 100.0);
  // 1201 of 5 x 1201 + 3 x 401 pixels.
  EXPECT_NEAR(ruleCoverage(longPageRules(&other.lists, p), form.lists, 0, 0, p), 1201.0 * 100 / 7208, 1e-9);
  // Moved beyond the position tolerance nothing is covered.
  EXPECT_DOUBLE_EQ(ruleCoverage(same, form.lists, 0, 60, p), 0.0);
  // Without template lines the total length is 0; the answer must be 0, not the result of dividing
  // by it.
  EXPECT_DOUBLE_EQ(ruleCoverage(same, OwnedKeisen().lists, 0, 0, p), 0.0);
}

// The fit finds (12, -7) and writes it into the caller's own nodes: 210 becomes 222, 310 becomes
// 303. Children and boxes keep their old coordinates, so code reading them after a fit must not
// take them as moved with their field.
TEST(TemplateFit, APageMovedByAnOffsetMovesTheFieldsAndLinesButNotChildrenOrBoxes) {
  defaultParams();
  OwnedKeisen page, tmpl;
  drawForm(page, 12, -7);
  drawForm(tmpl, 0, 0);
  OwnedFlds fields;
  Fld* f = fields.add(210, 310, 690, 390);
  test::addChild(f, 220, 320, 300, 380);
  test::addBox(f, 230, 330, 260, 370);
  double score = -1;
  ASSERT_EQ(fitTemplate(&score, fields.list, &page.lists, &tmpl.lists, 70), 1);
  EXPECT_DOUBLE_EQ(score, 100.0);
  EXPECT_EQ(f->x1, 222);
  EXPECT_EQ(f->y1, 303);
  EXPECT_EQ(f->x2, 702);
  EXPECT_EQ(f->y2, 383);
  EXPECT_EQ(f->children->next->x1, 220);
  EXPECT_EQ(f->recg->next->x1, 230);
  EXPECT_EQ(tmpl.lists.horizontal->next->x1, 212);
  EXPECT_EQ(tmpl.lists.horizontal->next->y1, 293);
  EXPECT_EQ(tmpl.lists.vertical->next->x1, 212);
}

TEST(TemplateFit, NoShiftLeavesEverythingAndNoFieldListDoesNothing) {
  defaultParams();
  OwnedKeisen page, tmpl;
  page.h(200, 300, 900);  // no line of a similar length
  drawForm(tmpl, 0, 0);
  OwnedFlds fields;
  fields.add(10, 10, 20, 20);
  double score = -1;
  ASSERT_EQ(fitTemplate(&score, fields.list, &page.lists, &tmpl.lists, 70), 1);
  EXPECT_EQ(score, 0.0);
  EXPECT_EQ(fields.list->next->x1, 10);
  // Without a field list the call still returns 1 but does not write the score, so a caller would
  // read its own old value.
  score = 42;
  ASSERT_EQ(fitTemplate(&score, nullptr, &page.lists, &tmpl.lists, 70), 1);
  EXPECT_EQ(score, 42);
}

TEST(TemplateFit, ShiftsAreCappedAndTheHorizontalPassEndsAtTheTwentySixth) {
  const TemplateScaledParams& p = defaultParams();
  OwnedKeisen lines;
  for (int i = 0; i < 8; ++i) lines.h(200, 1400, 300 + i * 40);  // 64 pairs within the tolerance of each other
  for (int i = 0; i < 8; ++i) lines.v(200 + i * 40, 300, 1400);
  // The 64 possible pairs per direction are cut to 50 shifts in all: 26 from the horizontal pass,
  // 24 from the vertical one.
  const std::vector<TemplateShift> shifts = templateShifts(longPageRules(&lines.lists, p), lines.lists, 0, p);
  ASSERT_EQ(shifts.size(), 50u);
  // The 26th pairs horizontal line 3 with line 1; then the vertical pairs
  // start over from line 0.
  EXPECT_EQ(shifts[25].dx, 0);
  // Index 25 is 3 x 8 + 1, so dy is 1 x 40 - 3 x 40 = -80.
  EXPECT_EQ(shifts[25].dy, -80);
  EXPECT_EQ(shifts[27].dx, 40);
  EXPECT_EQ(shifts[27].dy, 0);
}

// A new coverage is compared with the best one cut to a whole number. After 80.6 the bar is 80, so
// 80.3 wins although it is smaller; after 80.0 an equal 80.0 does not pass and the first stays. An
// empty list gives -1.
TEST(TemplateFit, ALaterShiftWinsWhenItExceedsTheWholeNumberOfTheBest) {
  struct Case {
    std::vector<double> coverages;
    int chosen;
  };
  const Case cases[] = {
      {{80.6, 80.3}, 1}, {{80.3, 80.6}, 1}, {{90.0, 80.6}, 0}, {{80.0, 80.0}, 0}, {{70.5, 90.2, 90.7}, 2},
      {{}, -1},
  };
  for (const Case& c : cases) {
    std::vector<TemplateShift> shifts;
    for (const double v : c.coverages) shifts.push_back({v, 0, 0});
    EXPECT_EQ(chooseTemplateShift(shifts), c.chosen) << c.coverages.size();
  }
}

// A key's agreement, 0 to 100, is multiplied by its weight and divided by 56. Key 6 weighs 6: full
// agreement gives about 10.71, and a page value of 3 against 4 in the slots gives 75 and so about
// 8.04. Keys that are 0 on both sides add nothing.
TEST(TemplateBaseScores, KeysWeighAndEqualScoresKeepSlotOrder) {
  struct Case {
    const char* what;
    std::int32_t slotKey6, pageKey6;  // key 6 (weight 6) in every slot; other keys 0
    double score;
  };
  const Case cases[] = {
      {"equal to the page", 3, 3, 6.0 * 100 / 56},
      {"all zero", 0, 0, 0.0},
      {"equal, page differs", 4, 3, 6.0 * 75 / 56},  // 100 - 1 x 100 / 4
  };
  for (const Case& c : cases) {
    TemplateTable table;
    table.setSlotCount(3);
    for (int s = 0; s < 3; ++s) {
      table.setStatus(s, kTemplateMatchTarget);
      table.setKey(6, s, c.slotKey6);
    }
    TemplateKeys page{};
    page[6] = c.pageKey6;
    const std::vector<TemplateCandidate> scores = templateBaseScores(table, page);
    ASSERT_EQ(scores.size(), 3u);
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(scores[s].slot, s) << c.what;
      EXPECT_DOUBLE_EQ(scores[s].score, c.score) << c.what;
    }
  }
  // Spread values score by their distance over the spread; other statuses score 0.
  TemplateTable table;
  table.setSlotCount(4);
  // The values spread over 30 - 10 = 20. With 20 on the page, slots 0 and 1 are 10 away and agree
  // to 50, slot 2 to 100. Slot 3 has the same value as slot 2 but is excluded: it scores 0 and
  // still stays in the list.
  const std::int32_t key0[] = {10, 30, 20, 20};
  for (int s = 0; s < 4; ++s) {
    table.setStatus(s, s == 3 ? kTemplateExcluded : kTemplateMatchTarget);
    table.setKey(0, s, key0[s]);
  }
  TemplateKeys page{};
  page[0] = 20;
  const std::vector<TemplateCandidate> scores = templateBaseScores(table, page);
  EXPECT_EQ(scores[0].slot, 2);
  EXPECT_DOUBLE_EQ(scores[0].score, 5.0 * 100 / 56);
  EXPECT_EQ(scores[1].slot, 0);
  EXPECT_DOUBLE_EQ(scores[1].score, 5.0 * 50 / 56);
  EXPECT_EQ(scores[2].slot, 1);
  EXPECT_EQ(scores[3].slot, 3);
  EXPECT_EQ(scores[3].score, 0.0);
}

TEST(TemplateBaseScores, LongLineSumsDoNotOverflow) {
  // Summed line lengths of tens of millions: the distance x 100 passes 32 bits.
  TemplateTable table;
  table.setSlotCount(2);
  // Slot 0 is 30,000,000 away from the page; times 100 that is 3,000,000,000, past the signed
  // 32-bit limit of 2,147,483,647. Over the spread of 40,000,000 it must come to 25 and slot 1 to
  // 75.
  const std::int32_t key9[] = {0, 40'000'000};
  for (int s = 0; s < 2; ++s) {
    table.setStatus(s, kTemplateMatchTarget);
    table.setKey(9, s, key9[s]);
  }
  TemplateKeys page{};
  page[9] = 30'000'000;
  const std::vector<TemplateCandidate> scores = templateBaseScores(table, page);
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].slot, 1);
  EXPECT_DOUBLE_EQ(scores[0].score, 7.0 * 75 / 56);
  EXPECT_DOUBLE_EQ(scores[1].score, 7.0 * 25 / 56);
}

class TemplateMatching : public test::TemplateFolderTest {
 protected:
  TemplateMatching() : page_(test::pageGeometry(1700, 2300, kDpi)) {}
  // The matching calls fill these lists through the addresses they are given, and the fixture has
  // to free them; the two line lists have separate heads.
  ~TemplateMatching() override {
    freeFldList(&current_);
    freeKeisenList(&templateLines_.horizontal);
    freeKeisenList(&templateLines_.vertical);
  }

  // Registers a form of `rows` rows with one field per row as the next slot.
  void registerForm(int slot, int rows, std::int32_t rowHeight) {
    nameSlot(slot, "form" + std::to_string(slot));
    OwnedKeisen lines;
    drawForm(lines, 0, 0, rows, rowHeight);
    OwnedFlds fields;
    for (int r = 0; r < rows; ++r) fields.add(710, 305 + r * rowHeight, 1395, 295 + (r + 1) * rowHeight);
    int got = -1;
    // A fatal assertion leaves only this helper, so the test itself goes on. New slots follow the
    // count, so callers must number their forms upwards from 0.
    ASSERT_EQ(registerTemplate(context_, fields.list, &lines.lists, page_, &got), 1);
    ASSERT_EQ(got, slot);
  }

  int match(const OwnedKeisen& page, int level, double* score = nullptr) {
    double ignored = 0;
    return matchTemplates(&current_, &templateLines_, context_, &page.lists, page_, nullptr, level,
                          score != nullptr ? score : &ignored);
  }

  // Changes the table on disk but not context_, so the candidates of an earlier match stay listed
  // while their status changes.
  void setStatuses(std::uint8_t status) {
    TemplateTable table;
    ASSERT_EQ(loadTemplateTable(context_.tablePath, table), 1);
    for (int s = 0; s < table.slotCount(); ++s) table.setStatus(s, status);
    ASSERT_EQ(storeTemplateTable(context_.tablePath, table), 1);
  }

  CPICT_INFO page_;
  Fld* current_ = nullptr;
  KeisenLists templateLines_{};
};

TEST_F(TemplateMatching, AMovedPageMatchesItsFormAndGetsItsFieldsMoved) {
  registerForm(0, 4, 100);
  registerForm(1, 8, 50);
  OwnedKeisen page;
  drawForm(page, 12, -7);
  double score = 0;
  ASSERT_EQ(match(page, 80, &score), 1);
  EXPECT_EQ(context_.matchedSlot, 0);
  EXPECT_EQ(context_.candidatePos, 0);
  EXPECT_EQ(templateMatchLevel, 80);  // the caller's level is put back
  EXPECT_DOUBLE_EQ(score, 100.0);
  ASSERT_EQ(context_.candidateCount, 2);
  EXPECT_EQ(context_.candidates[0].slot, 0);
  EXPECT_LT(context_.candidates[1].score, 100.0);
  const auto got = rects(current_);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (std::array<std::int32_t, 4>{722, 298, 1407, 388}));
  EXPECT_EQ(templateLines_.horizontal->next->y1, 293);

  // Identical: full coverage at (0, 0), accepted up to level 99.
  OwnedKeisen same;
  drawForm(same, 0, 0);
  ASSERT_EQ(match(same, 99, &score), 1);
  EXPECT_DOUBLE_EQ(score, 100.0);
  // 710 and not 722: the second match replaced the lists that the first one had left in the
  // fixture.
  EXPECT_EQ(rects(current_)[0][0], 710);
}

TEST_F(TemplateMatching, EqualTemplatesAreFittedInSlotOrderAndAtMostThirty) {
  // Two more than can become candidates: with equal scores the lowest slots are kept, and 30 and
  // 31 drop out.
  for (int s = 0; s < 32; ++s) registerForm(s, 4, 100);
  OwnedKeisen page;
  drawForm(page, 0, 0);
  ASSERT_EQ(match(page, 70), 1);
  ASSERT_EQ(context_.candidateCount, kTemplateMaxCandidates);
  for (int i = 0; i < kTemplateMaxCandidates; ++i) {
    EXPECT_EQ(context_.candidates[i].slot, i);
    EXPECT_DOUBLE_EQ(context_.candidates[i].score, 100.0);
  }
  EXPECT_EQ(context_.matchedSlot, 0);
}

TEST_F(TemplateMatching, FailuresAnswerNoTemplate) {
  // No table slot counted.
  ASSERT_EQ(createTemplateTable(context_.tablePath), 1);
  OwnedKeisen page;
  drawForm(page, 0, 0);
  EXPECT_EQ(match(page, 70), kEngineNoTemplate);
  std::filesystem::remove(context_.tablePath);
  EXPECT_EQ(match(page, 70), kEngineFileOpen);

  registerForm(0, 4, 100);
  // Another form does not reach the level; the caller's lists are untouched.
  OwnedKeisen other;
  other.h(100, 1600, 2000);
  other.v(1500, 100, 2100);
  EXPECT_EQ(match(other, 70), kEngineNoTemplate);
  EXPECT_EQ(current_, nullptr);
  EXPECT_EQ(context_.matchedSlot, -1);

  // In use but excluded from matching: no data file is opened.
  setStatuses(kTemplateExcluded);
  // With the data file gone the answer shows whether it was opened: an excluded slot gives no
  // template, the same slot as a match target gives a file error.
  std::filesystem::remove(path("form0"));
  EXPECT_EQ(match(page, 70), kEngineNoTemplate);
  setStatuses(kTemplateMatchTarget);
  EXPECT_EQ(match(page, 70), kEngineFileOpen);
}

TEST_F(TemplateMatching, NextCandidateWalksTheAcceptableOnes) {
  EXPECT_EQ(nextTemplateCandidate(&current_, &templateLines_, context_, nullptr, nullptr, 70, nullptr), -170);
  registerForm(0, 4, 100);
  OwnedKeisen page;
  drawForm(page, 0, 0);
  ASSERT_EQ(match(page, 70), 1);
  EXPECT_EQ(nextTemplateCandidate(&current_, &templateLines_, context_, &page.lists, nullptr, 100, nullptr), -170);
  double score = 0;
  ASSERT_EQ(nextTemplateCandidate(&current_, &templateLines_, context_, &page.lists, nullptr, 70, &score), 1);
  EXPECT_EQ(context_.matchedSlot, 0);  // the only one, shown again
  EXPECT_EQ(context_.candidatePos, 0);
  EXPECT_EQ(numberOfFlds(current_), 4);

  // Excluded since the matching: one pass over the list finds nothing.
  setStatuses(kTemplateExcluded);
  // The slot's present status counts, not the one at matching time. The walk starts over after the
  // last candidate, so it has to stop after one round or it would never end here.
  EXPECT_EQ(nextTemplateCandidate(&current_, &templateLines_, context_, &page.lists, nullptr, 70, &score),
            kEngineNoTemplate);
  EXPECT_EQ(context_.matchedSlot, 0);
}

// The lone rule covers 1201 of 7208 pixels, about 17 percent and below 70, so the answer is no
// template and matchedSlot stays as it was. The fields are there and accepted is 1 all the same:
// go by the return code, not by a filled list.
TEST_F(TemplateMatching, ReadingForShowNeedsAFitAboveTheLevelButKeepsTheTemplateEitherWay) {
  registerForm(0, 4, 100);
  OwnedKeisen page;
  drawForm(page, 0, 0);
  ASSERT_EQ(readTemplateForShow(context_, 0, true, &current_, &templateLines_, &page.lists, page_), 1);
  EXPECT_EQ(context_.matchedSlot, 0);
  EXPECT_EQ(templateMatchLevel, 70);
  OwnedKeisen other;
  other.h(200, 1400, 300);  // one of its five rules
  context_.matchedSlot = -1;
  context_.accepted = 0;
  EXPECT_EQ(readTemplateForShow(context_, 0, true, &current_, &templateLines_, &other.lists, page_), kEngineNoTemplate);
  EXPECT_EQ(numberOfFlds(current_), 4);
  EXPECT_EQ(context_.matchedSlot, -1);
  EXPECT_EQ(context_.accepted, 1);
  // Not counted, or free: the slot cannot be read.
  EXPECT_EQ(readTemplateForShow(context_, 1, true, &current_, &templateLines_, &page.lists, page_), kEngineFileRead);
  setStatuses(kTemplateFree);
  EXPECT_EQ(readTemplateForShow(context_, 0, false, &current_, &templateLines_, &page.lists, page_), kEngineFileRead);
}

// Both flags are read from the slot's name record, so it is rewritten for each case. noAdjust
// leaves the fields as registered, at 710 instead of 722. Success is 0 here, where matchTemplates
// returns 1.
TEST_F(TemplateMatching, ReadingBySlotFitsUnlessToldAndCanGiveItsLinesToThePage) {
  registerForm(0, 4, 100);
  struct Case {
    std::uint8_t noAdjust;
    std::int16_t useRules;
    std::int32_t firstX;
  };
  for (const Case c : {Case{0, 0, 722}, Case{1, 0, 710}, Case{0, 1, 722}}) {
    ASSERT_EQ(writeTemplateNameRecord(folder_.c_str(), {0, c.useRules, c.noAdjust, "form0"}), 1);
    OwnedKeisen page;
    drawForm(page, 12, -7);
    page.h(1500, 1510, 50);  // a short line the template's lines do not hold
    ASSERT_EQ(readTemplateBySlot(context_, 0, &current_, &page.lists, page_), 0);
    EXPECT_EQ(context_.accepted, 1);
    EXPECT_EQ(rects(current_)[0][0], c.firstX) << int(c.noAdjust);
    // The page ends up with the form's five rules in place of its own six, and the lists in
    // context_ are left empty.
    if (c.useRules == 1) {
      EXPECT_EQ(numberOfKeisen(page.lists.horizontal), 5);
      EXPECT_EQ(numberOfKeisen(context_.keisenLists.horizontal) + numberOfKeisen(context_.keisenLists.vertical), 0);
    } else {
      EXPECT_EQ(numberOfKeisen(page.lists.horizontal), 6);
    }
  }
  EXPECT_EQ(readTemplateBySlot(context_, 5, &current_, nullptr, page_), kEngineFileRead);
  std::filesystem::remove(path("template.tnm"));
  EXPECT_EQ(readTemplateBySlot(context_, 0, &current_, nullptr, page_), kEngineNotRun);
}

}  // namespace
}  // namespace dorvane
