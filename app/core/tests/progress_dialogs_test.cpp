// The progress dialogs without a screen: the bar, the bar's colour, the
// cancel flag and polls, the main window or owner they disable, the texts
// and the percent.

#include <gtest/gtest.h>

#include "app/core/dlg_progress2.h"
#include "app/core/headless_dialog_views.h"
#include "app/core/prog_show.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

// Drives the progress dialogs through HeadlessDialogViews, which keeps a record of each created
// dialog with its texts, bar, caption and frame, and tracks which windows are enabled. Records are
// indexed in order of creation and stay readable after a dialog goes down. Cancel presses are
// scripted by poll number with pressCancelAt and take effect when the dialog makes that poll.
// Since the dialogs' destructors give windows back through the views, the views must outlive them.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// Only the addresses of these two objects matter: they serve as distinct window handles, and their
// values are not read.
int mainWindowObject = 0;
int otherWindowObject = 0;
ui::WindowRef const kMainWindow = &mainWindowObject;
ui::WindowRef const kOtherWindow = &otherWindowObject;

TEST(ProgressBar, KeepsThePositionInsideTheRangeAndStepsRound) {
  ProgressBar bar;
  EXPECT_EQ(bar.low(), 0);
  EXPECT_EQ(bar.high(), 100);
  EXPECT_EQ(bar.step(), 10);
  bar.setRange(0, 40);
  EXPECT_EQ(bar.setPos(55), 0);  // returns the previous position
  EXPECT_EQ(bar.pos(), 40);
  // From 40 a move of -100 stops at the low end, 0, and the call returns the 40 it started from.
  EXPECT_EQ(bar.deltaPos(-100), 40);
  EXPECT_EQ(bar.pos(), 0);
  EXPECT_EQ(bar.setStep(15), 10);
  // Steps of 15 give 15 and then 30. Unlike setPos and deltaPos, which stop at an end, stepIt
  // wraps round to the start.
  bar.stepIt();
  bar.stepIt();
  EXPECT_EQ(bar.stepIt(), 30);  // 45 is past the end: back to the start
  EXPECT_EQ(bar.pos(), 0);
  bar.setPos(30);
  bar.setRange(0, 20);  // a narrower range takes the position with it
  EXPECT_EQ(bar.pos(), 20);

  int seen = 0;
  // Attached only now, so the earlier changes are not counted. The copy's move is silent, and the
  // original's move from 20 to 19 is the one call seen.
  bar.setObserver([&seen](const ProgressBar&) { ++seen; });
  ProgressBar copy = bar;  // a copy is a snapshot: it tells nobody
  copy.setPos(3);
  bar.deltaPos(-1);
  EXPECT_EQ(seen, 1);
}

TEST(ProgressBarColour, MixesSevenTenthsOfTheStartWithThreeTenthsOfTheEnd) {
  struct Case {
    Rgb start, end;
    BarColour expected;
  };
  // Each product is rounded before the sum. In the second row 3.5 becomes 4 and 4.5 becomes 5,
  // giving 9, where rounding the sum would give 8. In the third row 178.5 and 76.5 round to 256,
  // which is held at 255.
  const Case cases[] = {
      {{200, 100, 0}, {0, 100, 200}, Rgb{140, 100, 60}},
      {{5, 0, 0}, {15, 0, 0}, Rgb{9, 0, 0}},              // 3.5 and 4.5 each round up
      {{255, 0, 0}, {255, 0, 1}, Rgb{255, 0, 0}},         // 179 + 77 kept a channel
      {{10, 20, 30}, {10, 20, 30}, std::nullopt},          // equal: the caption colour
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressBarColour({c.start, c.end}), c.expected)
        << int(c.start.r) << "," << int(c.start.g) << "," << int(c.start.b);
  }
}

class ProgShowTest : public ::testing::Test {
 protected:
  // The port comes before the views because they are built on it; members are destroyed in
  // reverse, so it also outlives them.
  ui::HeadlessEngineUi port_;
  HeadlessDialogViews views_{port_};
};

TEST_F(ProgShowTest, DisablesTheMainWindowWhileUpAndAlwaysGivesItBack) {
  views_.setMainWindow(kMainWindow);
  {
    CProgShow progress(views_, {{200, 100, 0}, {0, 100, 200}});
    progress.text = sjis("/home/user/文書/page.tif");
    ASSERT_TRUE(progress.Create());
    EXPECT_FALSE(views_.windowEnabled(kMainWindow));
    const auto& shown = views_.progressDialogs().at(0);
    EXPECT_EQ(shown.bar.colour(), (Rgb{140, 100, 60}));
    EXPECT_EQ(shown.texts, std::vector<std::string>{progress.text});
    EXPECT_EQ(shown.fits, std::vector<TextFit>{TextFit::Path});
    progress.DestroyWindow();
    EXPECT_TRUE(views_.windowEnabled(kMainWindow));
    EXPECT_FALSE(views_.progressDialogs().at(0).up);

    // Given back even when it was disabled before the dialog came up.
    views_.enableWindow(kMainWindow, false);
    progress.DestroyWindow();
    EXPECT_TRUE(views_.windowEnabled(kMainWindow));

    // A second Create adds a second record, hence index 1 in the last check.
    ASSERT_TRUE(progress.Create());  // left up: the destructor gives it back
  }
  EXPECT_TRUE(views_.windowEnabled(kMainWindow));
  EXPECT_FALSE(views_.progressDialogs().at(1).up);
}

TEST_F(ProgShowTest, HiddenCancelPollsNothing) {
  CProgShow progress(views_);
  ASSERT_TRUE(progress.Create());
  // With the button hidden the call returns before it polls, so the press scripted for poll 1 is
  // not used up. It arrives at the first real poll, once the button is shown again.
  progress.ShowCancelButton(0);
  views_.pressCancelAt(1);
  EXPECT_EQ(progress.PumpAndCheckCancel(), 0);
  EXPECT_EQ(views_.polls(), 0);
  EXPECT_EQ(port_.pumps(), 0);
  progress.ShowCancelButton(1);
  EXPECT_EQ(progress.PumpAndCheckCancel(), 1);
  EXPECT_EQ(port_.pumps(), 1);  // through the UI port
}

TEST_F(ProgShowTest, CancelStopsALoopAtTheNextPollAndStaysRaised) {
  views_.setMainWindow(kMainWindow);
  CProgShow progress(views_);
  ASSERT_TRUE(progress.Create());
  progress.bar.setRange(0, 50);
  progress.bar.setStep(1);
  progress.setCaption(sjis("保存中"));
  progress.show();
  // Each pass steps the bar once and then polls once, so poll 20 falls in pass 20 with the bar at
  // 20.
  views_.pressCancelAt(20);
  views_.pressCancelAt(21);  // a second press changes nothing
  int steps = 0;
  for (int page = 0; page < 50; ++page) {
    progress.bar.stepIt();
    ++steps;
    if (progress.PumpAndCheckCancel() != 0) break;
  }
  EXPECT_EQ(steps, 20);
  // This is poll 21. The flag is not cleared by reading it, unlike in CDlgProgress2::CheckCancel.
  EXPECT_EQ(progress.PumpAndCheckCancel(), 1);
  EXPECT_EQ(progress.cancelFlag(), 1);
  EXPECT_TRUE(progress.isUp());  // Cancel never closes the dialog
  EXPECT_EQ(views_.progressDialogs().at(0).bar.pos(), 20);
  EXPECT_EQ(views_.progressDialogs().at(0).caption, sjis("保存中"));
  progress.DestroyWindow();
  EXPECT_TRUE(views_.windowEnabled(kMainWindow));
}

TEST_F(ProgShowTest, APressOnADisabledCancelIsLost) {
  CProgShow progress(views_);
  ASSERT_TRUE(progress.Create());
  progress.EnableCancelButton(0);
  // Poll 1 uses this press up while the button is disabled, so enabling the button later does not
  // bring it back. A new press is needed for poll 2.
  views_.pressCancelAt(1);
  EXPECT_EQ(progress.PumpAndCheckCancel(), 0);
  progress.EnableCancelButton(1);
  views_.pressCancelAt(2);
  EXPECT_EQ(progress.PumpAndCheckCancel(), 1);
}

TEST_F(ProgShowTest, CountAndPathTexts) {
  CProgShow progress(views_);
  ASSERT_TRUE(progress.Create());
  progress.SetCountText(7, 20);
  progress.SetPathText(sjis("/srv/スキャン/2026/page_0007.tif"));
  const auto& shown = views_.progressDialogs().at(0);
  // Index 0 holds the text put up by Create, so the count text is index 1 and the path text index
  // 2.
  ASSERT_EQ(shown.texts.size(), 3u);
  EXPECT_EQ(shown.texts[1], sjis("変換数 7 / 20"));
  EXPECT_EQ(shown.fits[1], TextFit::Cut);
  EXPECT_EQ(shown.fits[2], TextFit::Path);
}

TEST_F(ProgShowTest, CentresOverAClientAreaByHalves) {
  views_.setClientRect(kOtherWindow, Rect{100, 50, 900, 651});  // 800 x 601
  // The odd sizes show that each half is cut on its own: 321 / 2 is 160 and 601 / 2 is 300. The
  // frame keeps its size, so its right edge is 340 + 321 = 661 and its bottom 295 + 110 = 405.
  views_.setProgressFrame(Rect{0, 0, 321, 110});
  CProgShow progress(views_);
  progress.CenterOverWindow(kOtherWindow);  // not up: nothing happens
  ASSERT_TRUE(progress.Create());
  progress.CenterOverWindow(kOtherWindow);
  // 100 + 400 - 160 (not (800 - 321) / 2 = 239), 50 + 300 - 55.
  EXPECT_EQ(views_.progressDialogs().at(0).frame, (Rect{340, 295, 661, 405}));
  progress.CenterOverWindow(nullptr);
  EXPECT_EQ(views_.progressDialogs().at(0).frame, (Rect{340, 295, 661, 405}));
}

class Progress2Test : public ProgShowTest {};

TEST_F(Progress2Test, OpensWithItsCaptionRangeAndPercent) {
  CDlgProgress2 progress(views_);
  ASSERT_EQ(progress.Create(nullptr), 1);
  const auto& shown = views_.progressDialogs().at(0);
  EXPECT_EQ(shown.caption, sjis("作業中です。"));
  EXPECT_EQ(shown.bar.low(), 0);
  EXPECT_EQ(shown.bar.high(), 100);
  EXPECT_EQ(shown.bar.step(), 10);
  // The opening text has its own spacing and differs from the "0%" that the percent rule gives.
  EXPECT_EQ(shown.texts, std::vector<std::string>{" 0 %"});
}

TEST_F(Progress2Test, PercentTextRule) {
  struct Case {
    int low, high, pos;
    const char* text;
  };
  // A position equal to the high end gives 100%. Otherwise the hundreds are dropped, so 150 gives
  // 50% and 200 gives 0%. The percent is taken from the position passed in, not from where the bar
  // stopped.
  const Case cases[] = {
      {0, 100, 100, "100%"}, {0, 100, 150, "50%"}, {0, 100, 37, "37%"}, {0, 100, 200, "0%"},
      {50, 250, 150, "50%"}, {0, 70000, 35000, "50%"},  // the percent uses the full range
      {5, 5, 5, "100%"},     {5, 5, 4, "0%"},           // an empty range divides by nothing
  };
  for (const Case& c : cases) {
    CDlgProgress2 progress(views_);
    ASSERT_EQ(progress.Create(nullptr), 1);
    progress.SetRange(c.low, c.high);
    progress.SetPos(c.pos);
    EXPECT_EQ(progress.percentText(), c.text) << c.low << ".." << c.high << " at " << c.pos;
    EXPECT_EQ(views_.progressDialogs().back().texts.back(), c.text);
  }
  // Index 5 is the sixth row, with the range 0 to 70000. The bar's end is held at 65535, while the
  // text still divides by 70000: 35000 gives 50%, where the bar's end would give 53%.
  EXPECT_EQ(views_.progressDialogs().at(5).bar.high(), 0xFFFF);  // the bar's end is 16-bit
}

TEST_F(Progress2Test, TextReplacedOnlyWhenItDiffersAndSetPosReturnsTheBarsPosition) {
  CDlgProgress2 progress(views_);
  ASSERT_EQ(progress.Create(nullptr), 1);
  // The bar stops at 100 but the text becomes "50%". The next two calls with 50 produce the same
  // text, so nothing is added to the list, yet each call still pumps once.
  EXPECT_EQ(progress.SetPos(150), 0);
  EXPECT_EQ(progress.SetPos(50), 100);  // the bar stopped at its end
  progress.SetPos(50);
  EXPECT_EQ(views_.progressDialogs().at(0).texts, (std::vector<std::string>{" 0 %", "50%"}));
  EXPECT_EQ(port_.pumps(), 3);
}

TEST_F(Progress2Test, CheckCancelReportsOncePerPress) {
  CDlgProgress2 progress(views_);
  ASSERT_EQ(progress.Create(nullptr), 1);
  // Two presses before a check raise the same flag, so the first CheckCancel reports and clears
  // both.
  progress.OnCancel();
  progress.OnCancel();
  EXPECT_EQ(progress.CheckCancel(), 1);
  EXPECT_EQ(progress.CheckCancel(), 0);
  // The two checks above were polls 1 and 2.
  views_.pressCancelAt(3);  // the user's press during the third poll
  EXPECT_EQ(progress.CheckCancel(), 1);
  EXPECT_TRUE(progress.isUp());
}

TEST_F(Progress2Test, EnablesTheOwnerAgainOnlyWhenItDisabledIt) {
  views_.setMainWindow(kMainWindow);
  views_.setTopLevel(kOtherWindow, kMainWindow);
  {
    CDlgProgress2 progress(views_);
    ASSERT_EQ(progress.Create(kOtherWindow), 1);  // a child: its top-level window
    EXPECT_EQ(views_.progressDialogs().at(0).owner, kMainWindow);
    EXPECT_FALSE(views_.windowEnabled(kMainWindow));
  }  // the destructor does what DestroyWindow does
  EXPECT_TRUE(views_.windowEnabled(kMainWindow));

  // The window is already disabled when Create runs, so this dialog did not disable it and leaves
  // it that way. CProgShow enables it regardless.
  views_.enableWindow(kMainWindow, false);
  CDlgProgress2 progress(views_);
  ASSERT_EQ(progress.Create(nullptr), 1);  // no owner: the main window
  progress.DestroyWindow();
  EXPECT_FALSE(views_.windowEnabled(kMainWindow));
}

}  // namespace
}  // namespace quvel::app
