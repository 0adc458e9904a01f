// The small property dialogs' models: the cell borders' kinds, hits and
// packing; the data-delimiting dialog's enabling rule; the print settings'
// rules.

#include "app/core/property_dialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace quvel::app {
namespace {

// A 200 x 100 preview: the cell runs from (20, 10) to (180, 90).
CCellProp openCell(std::uint32_t word) {
  // The border word goes in before start, so that the model opens with these kinds.
  CCellProp cell;
  cell.borderWord = word;
  cell.start(200, 100);
  return cell;
}

TEST(CellProp, OpensWithTheWordsKindsAndTheLeftSideChosen) {
  // top 0, right 3, bottom 2, left 1
  CCellProp cell = openCell(0x01020300u);
  // From the high byte down the word holds left, bottom, right and top: 01 is solid, 02 dotted, 03
  // bold and 00 none.
  EXPECT_EQ(cell.kind(CCellProp::kLeft), CCellProp::kKindSolid);
  EXPECT_EQ(cell.kind(CCellProp::kBottom), CCellProp::kKindDotted);
  EXPECT_EQ(cell.kind(CCellProp::kRight), CCellProp::kKindBold);
  EXPECT_EQ(cell.kind(CCellProp::kTop), CCellProp::kKindNone);
  // The line kind on offer is taken from the left side, which is selected at the start.
  EXPECT_EQ(cell.lineKind, CCellProp::kKindSolid);
  EXPECT_EQ(cell.selectedSide(), CCellProp::kLeft);
  EXPECT_EQ(cell.packed(), 0x01020300u);
  // The inset is a tenth of each dimension: 20 of 200 across and 10 of 100 down, which puts the
  // far edges at 180 and 90.
  const CellRect r = cell.cellRect();
  EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{20, 10, 180, 90}));
  // A small preview keeps an inset of at least 5 pixels.
  CCellProp small = openCell(0);
  // A tenth would be 3 and 2 here. Both are raised to 5, so the bottom is 20 - 5 = 15.
  small.start(30, 20);
  EXPECT_EQ(small.cellRect().left, 5);
  EXPECT_EQ(small.cellRect().bottom, 15);
}

TEST(CellProp, HitsBordersCloserThanFourPixelsInOrder) {
  const CCellProp cell = openCell(0);
  struct Case {
    int x, y;
    CCellProp::Side side;
  };
  // The distance must be below 4: with the left border at 20, x = 17 and x = 23 hit while 16 and
  // 24 miss. The same reach applies past a border's ends, so at x = 20 the left side, which ends
  // at 90, is still hit at y = 93 but not at 94.
  const Case cases[] = {
      {23, 50, CCellProp::kLeft},   {24, 50, CCellProp::kNone},  {16, 50, CCellProp::kNone},
      {17, 50, CCellProp::kLeft},   {177, 50, CCellProp::kRight}, {100, 13, CCellProp::kTop},
      {100, 6, CCellProp::kNone},   {100, 93, CCellProp::kBottom}, {100, 50, CCellProp::kNone},
      {20, 10, CCellProp::kLeft},   // the corner: left is tested first
      {180, 90, CCellProp::kRight},  // right before bottom
      {20, 93, CCellProp::kLeft},   {20, 94, CCellProp::kNone},  // beyond the end
  };
  for (const Case& c : cases) EXPECT_EQ(cell.hit(c.x, c.y), c.side) << c.x << "," << c.y;
}

TEST(CellProp, ClickSetsTheChosenKindOnTheBorderHit) {
  CCellProp cell = openCell(0);
  EXPECT_EQ(cell.click(21, 50, CCellProp::kKindDotted), CCellProp::kLeft);
  EXPECT_EQ(cell.packed(), 0x02000000u);
  EXPECT_EQ(cell.click(100, 11, CCellProp::kKindDouble), CCellProp::kTop);
  EXPECT_EQ(cell.selectedSide(), CCellProp::kTop);
  // A click that misses changes neither the kinds nor the selection. The word below still holds
  // only dotted in the left byte and double in the top byte, with no trace of bold.
  EXPECT_EQ(cell.click(100, 50, CCellProp::kKindBold), CCellProp::kNone);
  EXPECT_EQ(cell.selectedSide(), CCellProp::kTop);
  EXPECT_EQ(cell.packed(), 0x02000004u);
}

TEST(CellProp, SampleMovesWithTheAlignments) {
  CCellProp cell = openCell(0);
  // Insets: max(180 / 5, 10) = 36 across, max(90 / 4, 10) = 22 down.
  cell.horizontalAlign = 1;
  cell.verticalAlign = 1;
  CellRect r = cell.sampleRect();
  EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{56, 32, 144, 68}));
  // Moving off centre shifts the sample by half an inset and keeps its size of 88 x 36. To the
  // left it goes by 18, from 56 to 38; downwards by 11, from 32 to 43.
  cell.horizontalAlign = 0;
  cell.verticalAlign = 2;
  r = cell.sampleRect();
  EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{38, 43, 126, 79}));
}

TEST(DataKugiri, AreaKindsGivenToTheDialog) {
  // The results come down to three kinds: 51734 is folded into 51731, while 51733 and 0 become
  // 51732.
  const std::pair<int, int> cases[] = {{51730, 51730}, {51731, 51731}, {51734, 51731},
                                       {51732, 51732}, {51733, 51732}, {0, 51732}};
  for (const auto& [in, out] : cases) EXPECT_EQ(CDataKugiriDlg::areaKindForDialog(in), out) << in;
}

TEST(DataKugiri, TextAreaLeavesOnlyTheUnderlineBox) {
  CDataKugiriDlg d;
  d.areaKind = CDataKugiriDlg::kAreaText;
  // Manual mode and a set dotted-line box would each enable controls in a table area. Setting both
  // shows that the text area overrides them.
  d.mode = CDataKugiriDlg::kModeManual;
  d.removeHDots = 1;
  d.start(true);
  for (int id : {51655, 1325, 1001, 1002, 1514, 1003, 1004, 1515, 1516, 1599, 1320}) EXPECT_FALSE(d.enabled(id)) << id;
  EXPECT_TRUE(d.enabled(CDataKugiriDlg::kIdRemoveUnderlines));
  // OK stays off after start until a click changes something.
  EXPECT_FALSE(d.enabled(CDataKugiriDlg::kIdOk));
  d.click(CDataKugiriDlg::kIdRemoveUnderlines);
  EXPECT_EQ(d.removeUnderlines, 1);
  EXPECT_TRUE(d.enabled(CDataKugiriDlg::kIdOk));
}

TEST(DataKugiri, RuleFollowsTheModeAndTheDottedLineBoxes) {
  CDataKugiriDlg d;  // a table area in automatic mode
  d.start();
  EXPECT_FALSE(d.enabled(1001));
  EXPECT_FALSE(d.enabled(1515));
  EXPECT_TRUE(d.enabled(1599));
  EXPECT_FALSE(d.enabled(1517));  // automatic areas only
  EXPECT_FALSE(d.enabled(1320));  // no auxiliary lines here
  EXPECT_TRUE(d.enabled(51655) && d.enabled(1325) && d.enabled(1003) && d.enabled(1514));

  // This box brings on 1515 alone; 1516 stays off.
  d.click(CDataKugiriDlg::kIdRemoveHDots);
  EXPECT_TRUE(d.enabled(1515));
  EXPECT_FALSE(d.enabled(1516));
  EXPECT_TRUE(d.enabled(CDataKugiriDlg::kIdOk));

  d.click(CDataKugiriDlg::kIdManualMode, false);
  EXPECT_EQ(d.mode, CDataKugiriDlg::kModeManual);
  EXPECT_TRUE(d.enabled(1001) && d.enabled(1002));
  EXPECT_FALSE(d.enabled(1599));  // manual without rows or columns
  // Either choice is enough in manual mode: columns are set here and rows are not, yet 1599 comes
  // on.
  d.click(CDataKugiriDlg::kIdColumnsByRules);
  EXPECT_TRUE(d.enabled(1599));
  d.click(CDataKugiriDlg::kIdAutoMode, true);
  EXPECT_EQ(d.mode, CDataKugiriDlg::kModeAuto);

  // The field is written directly, without another start, because enabled() works from the current
  // fields at each call.
  d.areaKind = CDataKugiriDlg::kAreaAuto;
  EXPECT_TRUE(d.enabled(1517));
}

TEST(PrintSetting, CentreAndMarginsFollowTheActualSize) {
  struct Case {
    int actual, centre;
    bool centreOn, marginsOn;
  };
  // Centring is offered only at actual size, whatever its own value. Margins need actual size and
  // centring off, which leaves one of the four combinations.
  for (const Case c : {Case{0, 0, false, false}, Case{0, 1, false, false}, Case{1, 0, true, true},
                       Case{1, 1, true, false}}) {
    CPrintSettingDlg p;
    p.actualSize = c.actual;
    p.centre = c.centre;
    EXPECT_EQ(p.centreEnabled(), c.centreOn) << c.actual << c.centre;
    EXPECT_EQ(p.marginsEnabled(), c.marginsOn) << c.actual << c.centre;
  }
}

}  // namespace
}  // namespace quvel::app
