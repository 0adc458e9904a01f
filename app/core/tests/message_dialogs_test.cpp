// The message and confirmation dialogs without a screen: what each shows
// when it opens, what each answer returns and which members it sets.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/headless_dialog_views.h"
#include "app/core/message_dialogs.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// Runs dialogs without a screen: a test queues button presses with views_.answer(), doModal()
// consumes them, and views_ keeps a record of each dialog it opened. views_ is built on port_, so
// port_ must be declared first.
class MessageDialogsTest : public ::testing::Test {
 protected:
  // Needs at least one dialog opened before, since back() on an empty list is undefined. The
  // record belongs to views_, so it can still be read after the dialog object is gone.
  const DialogFace& lastFace() const { return views_.modalDialogs().back().face; }
  // A missing control is reported as a failure, but the test goes on with a default control. That
  // one is static because the function returns a reference, which must outlive the call. EXPECT is
  // used since ASSERT can't return from a function with a result.
  const DialogControl& control(int id) const {
    const DialogControl* c = lastFace().control(id);
    EXPECT_NE(c, nullptr) << id;
    static const DialogControl missing;
    return c != nullptr ? *c : missing;
  }

  ui::HeadlessEngineUi port_;
  HeadlessDialogViews views_{port_};
};

TEST_F(MessageDialogsTest, AlertDlgAnswers) {
  struct Case {
    int button, modal, result;
  };
  // The return value only tells closing with an answer from cancelling: OK, Add and Skip all
  // return kIdOk, and the result member tells them apart as 1, 2 and 3. Cancel sets it to -1.
  const Case cases[] = {
      {kIdOk, kIdOk, 1}, {CAlertDlg::kIdAdd, kIdOk, 2}, {CAlertDlg::kIdSkip, kIdOk, 3},
      {kIdCancel, kIdCancel, -1},  // the Cancel button, Escape and the close box
  };
  for (const Case& c : cases) {
    CAlertDlg alert(views_);
    views_.answer(c.button);
    EXPECT_EQ(alert.doModal(), c.modal) << c.button;
    EXPECT_EQ(alert.result, c.result) << c.button;
  }
  EXPECT_EQ(lastFace().caption, sjis("再認識の確認"));
  EXPECT_EQ(control(CAlertDlg::kIdMessage).text, sjis("すでに認識結果が存在しています。\n上書き／追加しますか？"));
  EXPECT_EQ(lastFace().icon, DialogIcon::Exclamation);
  EXPECT_TRUE(lastFace().beep);
}

TEST_F(MessageDialogsTest, AlertDlgWithoutSkipGreysItAndKeepsTheOtherAnswers) {
  CAlertDlg alert(views_);
  alert.message = sjis("選択された画像の中には既に認識済みの画像があります。");
  alert.skipAllowed = 0;
  // Both presses are queued for a single doModal(): the first leaves the dialog open, so the
  // second is the one that closes it with result 2.
  views_.answer(CAlertDlg::kIdSkip);  // greyed: nothing happens
  views_.answer(CAlertDlg::kIdAdd);
  EXPECT_EQ(alert.doModal(), kIdOk);
  EXPECT_EQ(alert.result, 2);
  EXPECT_FALSE(control(CAlertDlg::kIdSkip).enabled);
  EXPECT_TRUE(control(CAlertDlg::kIdSkip).visible);
  EXPECT_EQ(control(CAlertDlg::kIdMessage).text, alert.message);
  // The press on the greyed button is recorded too, hence two.
  EXPECT_EQ(views_.modalDialogs().back().presses.size(), 2u);
}

// Unlike the alert above, these dialogs give their answer as the return value of doModal() itself,
// a different number for each button.
TEST_F(MessageDialogsTest, JudgeDialogsResults) {
  struct Case {
    bool judge2;
    int button, modal;
  };
  const Case cases[] = {
      {true, kIdOk, 1},       {true, CJudge2Dlg::kIdIgnoreAll, 5},    {true, kIdCancel, 2},
      {false, CJudgeDlg::kIdYesButton, 6}, {false, CJudgeDlg::kIdAllButton, 10},
      {false, CJudgeDlg::kIdNoButton, 7},  {false, CJudgeDlg::kIdCancelButton, 2},
      {false, kIdCancel, 2},  // Escape
  };
  for (const Case& c : cases) {
    views_.answer(c.button);
    int modal = 0;
    if (c.judge2) {
      CJudge2Dlg judge(views_);
      judge.message = sjis("page1.tif は既に読み込まれています。");
      modal = judge.doModal();
    } else {
      CJudgeDlg judge(views_);
      judge.message = sjis("report.txt は既に存在します。\n上書きしますか？");
      modal = judge.doModal();
    }
    EXPECT_EQ(modal, c.modal) << c.button;
    EXPECT_EQ(lastFace().caption, "Quorvel PRO");
    EXPECT_TRUE(lastFace().beep);
    // One id is used for both dialogs, so their message controls must share it. Only the role
    // differs: an edit control in CJudge2Dlg, plain message text in CJudgeDlg.
    EXPECT_EQ(control(CJudgeDlg::kIdMessage).role, c.judge2 ? ControlRole::MessageEdit : ControlRole::Message);
  }
}

TEST_F(MessageDialogsTest, OnceMessageReportsTheBoxOnOkOnly) {
  for (const bool ticked : {true, false}) {
    COnceMessage once(views_);
    once.title = sjis("スキャン時の解像度について");
    once.message = sjis("原稿を読み込む時の画像の解像度は300～600DPIに設定してください。");
    // The second argument sets check boxes along with the press, here the state the box has when
    // OK closes the dialog.
    views_.answer(kIdOk, {{COnceMessage::kIdDoNotShow, ticked}});
    EXPECT_EQ(once.doModal(), kIdOk);
    EXPECT_EQ(once.doNotShowAgain, ticked ? 1 : 0);
    EXPECT_EQ(lastFace().caption, once.title);
    EXPECT_EQ(control(COnceMessage::kIdMessage).text, once.message);
  }
  // The box is ticked here as well, but leaving by Cancel must not store it, so the member stays
  // 0.
  COnceMessage once(views_);
  views_.answer(kIdCancel, {{COnceMessage::kIdDoNotShow, true}});  // Escape
  EXPECT_EQ(once.doModal(), kIdCancel);
  EXPECT_EQ(once.doNotShowAgain, 0);
}

class PopCommandTest : public MessageDialogsTest {
 protected:
  // Fills all four slots whatever the count, so a button that stays hidden is hidden because of
  // buttonCount and not for lack of text. Slot k returns 33017 + k.
  void fill(CPopCommandDlg& pop, int count) {
    pop.caption = sjis("Wordへの転送");
    pop.buttonCount = count;
    for (int k = 0; k < CPopCommandDlg::kMaxButtons; ++k) {
      pop.buttonValues[k] = 33017 + k;
      pop.buttonTexts[k] = "mode " + std::to_string(k + 1);
    }
    // Only the first slot gets an explanation, which lets a test see that the empty ones are
    // hidden.
    pop.explanations[0] = "first";
  }
};

TEST_F(PopCommandTest, ShowsCountButtonsAndGreysTheDisabledOnes) {
  CPopCommandDlg pop(views_);
  fill(pop, 2);
  pop.buttonDisabled[1] = 1;
  pop.notice = sjis("注意してください");
  EXPECT_EQ(pop.doModal(), kIdCancel);  // no answer scripted: closed
  EXPECT_EQ(lastFace().caption, pop.caption);
  for (int k = 0; k < CPopCommandDlg::kMaxButtons; ++k) {
    const DialogControl& button = control(CPopCommandDlg::kIdFirstButton + k);
    EXPECT_EQ(button.visible, k < 2) << k;
    // Button 1 is off because of buttonDisabled, buttons 2 and 3 because they lie past the count
    // of 2.
    EXPECT_EQ(button.enabled, k == 0) << k;
    EXPECT_EQ(control(CPopCommandDlg::kIdFirstExplanation + k).visible, k == 0) << k;
  }
  EXPECT_EQ(control(1907).text, "mode 1");
  EXPECT_FALSE(control(CPopCommandDlg::kIdMessage).visible);  // empty message
  EXPECT_TRUE(control(CPopCommandDlg::kIdNotice).visible);
  EXPECT_TRUE(control(CPopCommandDlg::kIdNotice).bold);
  EXPECT_FALSE(control(kIdOk).visible);
  // The default button is the OK that was just found hidden, so Enter does not pick one of the
  // modes.
  EXPECT_EQ(lastFace().defaultButton, kIdOk);
}

// Button ids start at 1907, so 1909 is slot 2 and gives 33017 + 2 = 33019. With a count of 2 that
// slot is hidden, its press does nothing and the next one, 1907, gives 33017. The tick is stored
// only when a mode button closes the dialog: with the hidden OK or Cancel it stays 0, as does the
// result.
TEST_F(PopCommandTest, AnswersAndTheMembersTheySet) {
  struct Case {
    int count;
    std::vector<int> presses;
    bool ticked;
    int modal, result, doNotShow;
  };
  const Case cases[] = {
      {3, {1909}, true, kIdOk, 33019, 1},
      {3, {1908}, false, kIdOk, 33018, 0},
      {2, {1909, 1907}, true, kIdOk, 33017, 1},  // 1909 is not shown
      {9, {1910}, false, kIdOk, 33020, 0},       // more than four shows four
      {3, {kIdOk}, true, kIdOk, 0, 0},           // the hidden OK: defined values
      {3, {kIdCancel}, true, kIdCancel, 0, 0},
  };
  for (const Case& c : cases) {
    CPopCommandDlg pop(views_);
    fill(pop, c.count);
    // Queues one answer per press, each with the same tick, so it does not matter which of them
    // closes the dialog.
    for (const int id : c.presses) views_.answer(id, {{CPopCommandDlg::kIdDoNotShow, c.ticked}});
    EXPECT_EQ(pop.doModal(), c.modal) << c.presses.front();
    EXPECT_EQ(pop.result, c.result) << c.presses.front();
    EXPECT_EQ(pop.doNotShowAgain, c.doNotShow) << c.presses.front();
  }
  // Proves that the ignored press was consumed too and did not leak into a later case.
  EXPECT_EQ(views_.answersLeft(), 0u);
}

// The topic is CP932 text with "::" between the folder and the page. The address opened joins the
// two, turns them into UTF-8 and percent-encodes them, so a space becomes %20 and the first kana
// becomes %E3%82%A8.
TEST_F(MessageDialogsTest, AlertWithHelpOpensThePageAndStaysOpen) {
  CAlertWithHelp alert(views_);
  alert.message = sjis("ファイルが開けません。");
  alert.helpTopic = sjis("/opt/quvel help/manual::/エラーメッセージ/msg_07.htm");
  views_.answer(CAlertWithHelp::kIdHelp);
  // The Help press leaves the dialog open, so a second answer is needed to end doModal().
  views_.answer(kIdOk);
  EXPECT_EQ(alert.doModal(), kIdOk);
  ASSERT_EQ(views_.helpPages().size(), 1u);
  EXPECT_EQ(views_.helpPages()[0],
            "file:///opt/quvel%20help/manual/"
            "%E3%82%A8%E3%83%A9%E3%83%BC%E3%83%A1%E3%83%83%E3%82%BB%E3%83%BC%E3%82%B8/msg_07.htm");
  EXPECT_EQ(lastFace().caption, "Quorvel PRO");
  EXPECT_FALSE(lastFace().beep);

  CAlertWithHelp closed(views_);
  views_.answer(kIdCancel);
  EXPECT_EQ(closed.doModal(), kIdCancel);
}

// An empty topic gives an empty address, and a topic without "::" is taken as one plain path. A
// relative folder is resolved against the current directory.
TEST(HelpTopicUrl, SplitsTheFolderFromThePage) {
  EXPECT_EQ(helpTopicUrl(""), "");
  EXPECT_EQ(helpTopicUrl("/h::/a#b.htm"), "file:///h/a%23b.htm");  // a page name, not a fragment
  EXPECT_EQ(helpTopicUrl("/h/page.htm"), "file:///h/page.htm");
  const std::string relative = helpTopicUrl("help::/p.htm");
  EXPECT_EQ(relative, "file://" + (std::filesystem::current_path() / "help/p.htm").string());
}

}  // namespace
}  // namespace quvel::app
