/*
 * Drives the headless UI through the same calls an engine would make, then reads back what it
 * recorded. Message boxes, progress, the stop window, view marks and the percent window each have
 * a test. The progress tests pass in a clock that reads a local variable, so time moves only when
 * the test changes it and ticks appear only on a pump. One further test covers how a UI is
 * installed as the current one and how the earlier one comes back.
 */
#include "platform/ui/headless_ui.h"

#include <gtest/gtest.h>

using namespace quvel::ui;

namespace {

// "ﾚｲｱｳﾄ処理", "秒経過" and "レイアウト処理中" in CP932.
const std::string kCaption = "\xDA\xB2\xB1\xB3\xC4\x8F\x88\x97\x9D";
const std::string kSeconds = "\x95\x62\x8C\x6F\x89\xDF";
const std::string kProgressCaption = "\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x8F\x88\x97\x9D\x92\x86";

}  // namespace

TEST(HeadlessEngineUi, RecordsEveryBoxAndAnswersWithItsDefaultButton) {
  HeadlessEngineUi ui;
  int owner = 0;
  struct Case {
    MessageButtons buttons;
    MessageResult answer;
  };
  // The last two rows tell a default button from a fixed positive answer: the same button sets
  // with another default must answer Cancel and No.
  const Case cases[] = {
      {MessageButtons::Ok, MessageResult::Ok},
      {MessageButtons::OkCancel, MessageResult::Ok},
      {MessageButtons::YesNo, MessageResult::Yes},
      {MessageButtons::YesNoCancel, MessageResult::Yes},
      {MessageButtons::OkCancelDefaultCancel, MessageResult::Cancel},
      {MessageButtons::YesNoDefaultNo, MessageResult::No},
  };
  for (const auto& c : cases) EXPECT_EQ(ui.messageBox(&owner, "text", kCaption, MessageIcon::Warning, c.buttons), c.answer);
  ASSERT_EQ(ui.messages().size(), std::size(cases));
  // Index 2 is the third case, YesNo, so the record must hold Yes as its answer.
  const auto& m = ui.messages()[2];
  EXPECT_EQ(m.owner, &owner);
  EXPECT_EQ(m.text, "text");
  EXPECT_EQ(m.caption, kCaption);
  EXPECT_EQ(m.icon, MessageIcon::Warning);
  EXPECT_EQ(m.buttons, MessageButtons::YesNo);
  EXPECT_EQ(m.answer, MessageResult::Yes);

  // A set answer overrides the default button until it is reset with nullopt, after which OkCancel
  // answers Ok again.
  ui.setAnswer(MessageResult::Cancel);
  EXPECT_EQ(ui.messageBox(nullptr, "x", "y", MessageIcon::Error, MessageButtons::OkCancel), MessageResult::Cancel);
  ui.setAnswer(std::nullopt);
  EXPECT_EQ(ui.messageBox(nullptr, "x", "y", MessageIcon::Error, MessageButtons::OkCancel), MessageResult::Ok);
  ui.clear();
  EXPECT_TRUE(ui.messages().empty());
}

TEST(HeadlessEngineUi, ProgressTicksFollowTheInjectedClockWhenPumped) {
  // A start value other than zero shows that elapsed time is counted from progressStart: the first
  // tick at 53000 must read "3", not "53".
  std::uint32_t now = 50000;
  HeadlessEngineUi ui([&now] { return now; });
  int owner = 0;
  ui.progressStart(&owner, {kProgressCaption, kSeconds});
  EXPECT_TRUE(ui.progressRunning());
  EXPECT_EQ(ui.progressOwner(), &owner);
  EXPECT_EQ(ui.progressTexts().caption, kProgressCaption);
  EXPECT_EQ(ui.progressTexts().elapsedSuffix, kSeconds);

  // The first tick is due 3000 ms after the start, so 2999 is the last silent moment.
  now += 2999;
  ui.pumpMessages();
  EXPECT_TRUE(ui.progressTicks().empty());  // a short call shows no dialog
  now += 1;
  ui.pumpMessages();
  ui.pumpMessages();  // nothing more is due
  // The clock is now 5000 ms past the start, one 2000 ms period after the first tick, hence "5"
  // and the second picture.
  now += 2000;
  ui.pumpMessages();
  ASSERT_EQ(ui.progressTicks().size(), 2u);
  EXPECT_TRUE(ui.progressTicks()[0].dialogCreated);
  EXPECT_EQ(ui.progressTicks()[0].elapsedText, "3");
  EXPECT_EQ(ui.progressTicks()[0].shownPicture, 1);
  EXPECT_FALSE(ui.progressTicks()[1].dialogCreated);
  EXPECT_EQ(ui.progressTicks()[1].elapsedText, "5");
  EXPECT_EQ(ui.progressTicks()[1].shownPicture, 2);
  // Every pump counts, including the two that delivered no tick.
  EXPECT_EQ(ui.pumps(), 4);

  ui.progressEnd();
  EXPECT_FALSE(ui.progressRunning());
  // Long enough for several more ticks, so an unchanged count proves that the end stopped the
  // schedule.
  now += 10000;
  ui.pumpMessages();
  EXPECT_EQ(ui.progressTicks().size(), 2u);
  ui.progressEnd();  // a second end does nothing
  EXPECT_EQ(ui.progressStarts(), 1);
  EXPECT_EQ(ui.progressEnds(), 1);
}

TEST(HeadlessEngineUi, StartingWhileRunningEndsTheRunningProgressFirst) {
  std::uint32_t now = 0;
  HeadlessEngineUi ui([&now] { return now; });
  ui.progressStart(nullptr, {"a", "b"});
  now = 2500;
  // The second start counts as an end of the first run, which gives two starts and one end without
  // a call to progressEnd.
  ui.progressStart(nullptr, {"c", "d"});
  EXPECT_EQ(ui.progressStarts(), 2);
  EXPECT_EQ(ui.progressEnds(), 1);
  now = 3000;  // due for the first run, not for the second
  ui.pumpMessages();
  EXPECT_TRUE(ui.progressTicks().empty());
  // 2500 + 3000 = 5500 is the first due time of the second run, and its elapsed time is 3 seconds,
  // not 5.
  now = 5500;
  ui.pumpMessages();
  ASSERT_EQ(ui.progressTicks().size(), 1u);
  EXPECT_EQ(ui.progressTicks()[0].elapsedSeconds, 3);
  EXPECT_EQ(ui.progressTexts().caption, "c");
}

// Scopes nest: each one puts back the UI that was current when it began, so leaving the inner
// scope returns to `mine` and leaving the outer one to the fallback.
TEST(EngineUiPort, DefaultsToHeadlessAndRestoresWhatWasInstalled) {
  EngineUi& fallback = engineUi();
  ASSERT_NE(dynamic_cast<HeadlessEngineUi*>(&fallback), nullptr);
  HeadlessEngineUi mine;
  {
    ScopedEngineUi scope(mine);
    EXPECT_EQ(&engineUi(), &mine);
    HeadlessEngineUi inner;
    {
      ScopedEngineUi nested(inner);
      engineUi().messageBox(nullptr, "t", "c", MessageIcon::Warning);
    }
    EXPECT_EQ(&engineUi(), &mine);
    // The box went to the innermost UI alone.
    EXPECT_EQ(inner.messages().size(), 1u);
    EXPECT_TRUE(mine.messages().empty());
  }
  EXPECT_EQ(&engineUi(), &fallback);
  // setEngineUi returns the UI it replaces, and null selects the headless fallback again.
  EXPECT_EQ(setEngineUi(&mine), &fallback);
  EXPECT_EQ(setEngineUi(nullptr), &mine);
  EXPECT_EQ(&engineUi(), &fallback);
}

TEST(HeadlessEngineUi, StopWindowDeliversThePlannedPressesAtTheirPolls) {
  HeadlessEngineUi ui;
  int owner = 0;
  // A poll without a window is not counted, so the planned press numbers below start from the
  // first poll after the opening.
  EXPECT_FALSE(ui.stopWindowPoll());  // no window: nothing polled
  EXPECT_EQ(ui.stopWindowPolls(), 0);

  // Presses are planned by poll number, counted from 1. Of the four polls below, the second
  // reports the button and the third the Cancel key, while the first and fourth report nothing.
  ui.pressStopAt(2);
  ui.pressStopAt(3, HeadlessEngineUi::StopKey::Cancel);
  ASSERT_TRUE(ui.stopWindowOpen(&owner));
  ui.stopWindowSetMode(kStopIconEnglish, "text");
  EXPECT_FALSE(ui.stopWindowPoll());
  EXPECT_TRUE(ui.stopWindowPoll());
  EXPECT_TRUE(ui.stopWindowPoll());
  EXPECT_FALSE(ui.stopWindowPoll());
  EXPECT_TRUE(ui.stopWindowClose());
  // Only a close that finds an open window succeeds and is counted, so the total below stays at 1.
  EXPECT_FALSE(ui.stopWindowClose());
  ui.stopWindowSetMode(kStopIconJapanese, "late");  // no window: not shown

  EXPECT_EQ(ui.stopWindowOwners(), std::vector<WindowRef>{&owner});
  ASSERT_EQ(ui.stopWindowModes().size(), 1u);
  EXPECT_EQ(ui.stopWindowModes()[0].iconId, kStopIconEnglish);
  EXPECT_EQ(ui.stopWindowModes()[0].text, "text");
  EXPECT_EQ(ui.stopWindowPolls(), 4);
  EXPECT_EQ(ui.stopWindowCloses(), 1);
  // The press planned without a key is recorded as Button, and the presses are listed in the order
  // delivered.
  EXPECT_EQ(ui.stopPresses(),
            (std::vector{HeadlessEngineUi::StopKey::Button, HeadlessEngineUi::StopKey::Cancel}));

  // A refused opening must leave no window shown, so that callers can rely on the return value.
  ui.failStopWindowOpen(true);
  EXPECT_FALSE(ui.stopWindowOpen(&owner));
  EXPECT_FALSE(ui.stopWindowShown());
}

TEST(HeadlessEngineUi, RecordsViewMarksAndReportsTheSetScrollOffset) {
  HeadlessEngineUi ui;
  int view = 0;
  ui.setViewScrollOffset({5, 7});
  EXPECT_EQ(ui.viewScrollOffset(&view), (ViewOffset{5, 7}));
  // Without a view the set offset is not reported; the default one is.
  EXPECT_EQ(ui.viewScrollOffset(nullptr), ViewOffset{});
  EXPECT_TRUE(ui.invertViewRect(&view, {1, 2, 3, 4}));
  EXPECT_FALSE(ui.invertViewRect(nullptr, {1, 2, 3, 4}));
  EXPECT_FALSE(ui.invertViewRect(&view, {3, 2, 3, 4}));  // no width
  // The two refused calls, one without a view and one with equal left and right edges of 3, leave
  // no record.
  ASSERT_EQ(ui.viewMarks().size(), 1u);
  EXPECT_EQ(ui.viewMarks()[0].view, &view);
  EXPECT_EQ(ui.viewMarks()[0].rect, (quvel::Rect{1, 2, 3, 4}));
}

TEST(HeadlessEngineUi, PercentWindowRecordsWhatWasShownWhileOpen) {
  HeadlessEngineUi ui;
  int owner = 0;
  ui.percentWindowSetPercent("lost");  // no window yet
  EXPECT_FALSE(ui.percentWindowClose());
  ASSERT_TRUE(ui.percentWindowOpen(&owner, "caption", "label"));
  EXPECT_TRUE(ui.percentWindowShown());
  ui.percentWindowSetCaption("next");
  ui.percentWindowSetPercent("5");
  EXPECT_TRUE(ui.percentWindowClose());
  ASSERT_EQ(ui.percentWindowOpenings().size(), 1u);
  EXPECT_EQ(ui.percentWindowOpenings()[0].owner, &owner);
  EXPECT_EQ(ui.percentWindowOpenings()[0].label, "label");
  // The caption given at the opening belongs to the opening's record; this list holds later
  // changes only.
  EXPECT_EQ(ui.percentWindowCaptions(), std::vector<std::string>{"next"});
  // "lost" is absent because it was set before the window opened.
  EXPECT_EQ(ui.percentWindowTexts(), std::vector<std::string>{"5"});
  EXPECT_EQ(ui.percentWindowCloses(), 1);
}
