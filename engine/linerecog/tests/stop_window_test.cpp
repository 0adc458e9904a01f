/*
 * Runs the stop window and the inverted line marks against a headless UI that records what the
 * engine asks of it. A test scripts presses by poll number, opens the window, polls it through
 * CheckStopPress and compares the recorded owners, modes, polls and marks. The showStopWindow flag
 * in the shared output state decides whether a window opens at all, and the fixture sets it to 1
 * beforehand.
 */
#include "engine/linerecog/stop_window.h"

#include <gtest/gtest.h>

#include "engine/linerecog/line_marks.h"
#include "engine/linerecog/tests/stream_test_util.h"
#include "platform/ui/headless_ui.h"

using namespace linerecog::test;
using quvel::ui::HeadlessEngineUi;

namespace {

class StopWindow : public StreamTest {
 protected:
  StopWindow() { recgOutputState().showStopWindow = 1; }
  // This body runs before the members go, so both calls still reach ui_; the base destructor then
  // resets the output state.
  ~StopWindow() override {
    closeStopWindow();
    endRecgDrawing();
  }

  HeadlessEngineUi ui_;
  // Declared after ui_, so it is destroyed first and never refers to a dead UI.
  quvel::ui::ScopedEngineUi scoped_{ui_};
  int owner_ = 0;
};

TEST_F(StopWindow, NotShownWithTheFlagOffAndNeverStops) {
  recgOutputState().showStopWindow = 0;
  ui_.pressStopAt(1);
  EXPECT_EQ(openStopWindow(&owner_), 1);
  EXPECT_FALSE(stopWindowShown());
  EXPECT_EQ(CheckStopPress(), 0);
  EXPECT_EQ(CheckStopPress(), 0);
  EXPECT_TRUE(ui_.stopWindowOwners().empty());
  EXPECT_EQ(ui_.stopWindowPolls(), 0);
  EXPECT_EQ(closeStopWindow(), 0);
}

TEST_F(StopWindow, ButtonPressedTwiceOrCancelKeyStops) {
  ui_.pressStopAt(2);
  ui_.pressStopAt(3);
  ASSERT_EQ(openStopWindow(&owner_), 1);
  EXPECT_EQ(ui_.stopWindowOwners(), std::vector<quvel::ui::WindowRef>{&owner_});
  EXPECT_EQ(CheckStopPress(), 0);
  EXPECT_EQ(CheckStopPress(), 1);
  EXPECT_EQ(CheckStopPress(), 1);  // pressed again
  EXPECT_EQ(CheckStopPress(), 1);  // stays set until the next opening
  EXPECT_EQ(closeStopWindow(), 1);
  EXPECT_EQ(CheckStopPress(), 1);  // no window: the flag as it is, nothing polled
  EXPECT_EQ(ui_.stopWindowPolls(), 4);

  // Polls are counted across openings: four are used up, so the first check of the second window
  // is poll 5.
  ui_.pressStopAt(5, HeadlessEngineUi::StopKey::Cancel);
  ASSERT_EQ(openStopWindow(&owner_), 1);
  EXPECT_EQ(CheckStopPress(), 1);
  EXPECT_EQ(ui_.stopPresses().back(), HeadlessEngineUi::StopKey::Cancel);
}

TEST_F(StopWindow, OpeningClearsTheFlag) {
  ui_.pressStopAt(1);
  openStopWindow(&owner_);
  ASSERT_EQ(CheckStopPress(), 1);
  closeStopWindow();
  // Closing leaves the flag at 1; it is this second opening that puts it back to 0.
  openStopWindow(&owner_);
  EXPECT_EQ(CheckStopPress(), 0);
}

TEST_F(StopWindow, AWindowThatCannotBeMadeIsNeverPolled) {
  ui_.failStopWindowOpen(true);
  ui_.pressStopAt(1);
  // Opening returns 1 even when no window comes up, so only stopWindowShown tells the two apart.
  EXPECT_EQ(openStopWindow(&owner_), 1);
  EXPECT_FALSE(stopWindowShown());
  EXPECT_EQ(CheckStopPress(), 0);
  EXPECT_EQ(ui_.stopWindowPolls(), 0);
}

TEST_F(StopWindow, ModesSetIconAndText) {
  struct Case {
    int mode;
    bool multiLang;
    int icon;
    const char* text;
  };
  // Mixed mode chooses by multiLang, icon 128 with it and 140 without; the bare number 7 gets the
  // same as the latter.
  const Case cases[] = {
      {kStopModeJapanese, false, 105, "日本語認識中..."},
      {kStopModeEnglish, false, 133, "英語認識中..."},
      {kStopModeChineseSimplified, false, 137, "中国語（簡体字）認識中..."},
      {kStopModeChineseTraditional, false, 139, "中国語（繁体字）認識中..."},
      {kStopModeHangul, false, 135, "ハングル認識中..."},
      {kStopModeMixed, true, 128, "欧文混在の日本語認識中..."},
      {kStopModeMixed, false, 140, "英語混在の日本語認識中..."},
      {7, false, 140, "英語混在の日本語認識中..."},
  };
  setStopWindowMode(kStopModeJapanese);  // no window: nothing
  EXPECT_TRUE(ui_.stopWindowModes().empty());
  openStopWindow(&owner_);
  for (const Case& c : cases) {
    setStopWindowMode(c.mode, c.multiLang);
    ASSERT_FALSE(ui_.stopWindowModes().empty());
    EXPECT_EQ(ui_.stopWindowModes().back().iconId, c.icon) << c.mode;
    EXPECT_EQ(ui_.stopWindowModes().back().text, quvel::utf8ToCp932(c.text).value()) << c.mode;
  }
}

TEST_F(StopWindow, LineMarksAreScaledAndShiftedOnTheHeldView) {
  int view = 0;
  ui_.setViewScrollOffset({5, 7});
  EXPECT_EQ(FillRectReverse(10, 20, 30, 41), 0);  // no view held

  beginRecgDrawing(&view, 2);
  EXPECT_EQ(FillRectReverse(10, 20, 30, 41), 1);
  ASSERT_EQ(ui_.viewMarks().size(), 1u);
  EXPECT_EQ(ui_.viewMarks()[0].view, &view);
  // Halved, the corners are 5,10 and 15,20; less the scroll offset 5,7 they are 0,3 and 10,13, and
  // one is added at the right and bottom.
  EXPECT_EQ(ui_.viewMarks()[0].rect, (quvel::Rect{0, 3, 11, 14}));

  setRecgDrawingOn(false);
  EXPECT_EQ(FillRectReverse(10, 20, 30, 41), 0);
  setRecgDrawingOn(true);
  EXPECT_EQ(drawInvertedRect(10, 20, 30, 41, 0), 0);  // no division by zero
  EXPECT_EQ(drawInvertedRect(10, 20, 30, 41, 1), 1);
  // With divisor 1 only the shift and the added one remain: 30 - 5 + 1 = 26 and 41 - 7 + 1 = 35.
  EXPECT_EQ(ui_.viewMarks().back().rect, (quvel::Rect{5, 13, 26, 35}));
  endRecgDrawing();
  EXPECT_EQ(FillRectReverse(10, 20, 30, 41), 0);
}

}  // namespace
