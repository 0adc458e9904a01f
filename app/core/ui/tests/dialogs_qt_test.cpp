// The progress and message dialogs on the offscreen platform: Cancel during
// a polling loop, the main window and owner they disable, the keys and the
// close box, and a picture of each dialog for review.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "app/core/dlg_progress2.h"
#include "app/core/message_dialogs.h"
#include "app/core/prog_show.h"
#include "app/core/ui/message_dialog.h"
#include "app/core/ui/prog_show_dialog.h"
#include "app/core/ui/progress2_dialog.h"
#include "app/core/ui/qt_dialog_views.h"
#include "app/core/ui/tests/screenshot_file.h"
#include "platform/base/cp932.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/qt_engine_ui.h"

namespace quvel::app {
namespace {

// Drives the progress windows and the modal message dialogs through their Qt views. Each test
// builds a model on views_, lets it put up its window, acts on that window with synthetic clicks
// and keys, and then checks what the model reports. Progress windows return from Create(), so a
// test finds them with topLevel() and polls them. Message dialogs block in doModal(), so their
// input has to be queued with whenShown() before that call. Texts go to the models in CP932, hence
// sjis(), while the widgets are compared in Unicode.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// The top-level window of type D that is up, or null.
template <typename D>
D* topLevel() {
  // Qt lists hidden windows here as well, and the first D found wins, so a test should keep one
  // window of a type at a time.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = dynamic_cast<D*>(w)) return d;
  }
  return nullptr;
}

// Runs `work` on the modal message dialog once it is shown.
void whenShown(std::function<void(MessageDialog&)> work) {
  // doModal() returns only when the dialog closes, so the work waits in a zero timer that fires
  // inside the dialog's own event loop. Call this before doModal(), and have the work close the
  // dialog, or doModal() keeps waiting.
  QTimer::singleShot(0, [work] {
    auto* dialog = dynamic_cast<MessageDialog*>(QApplication::activeModalWidget());
    // A fatal assertion leaves just this lambda: the work is skipped, but the test body goes on.
    ASSERT_NE(dialog, nullptr);
    work(*dialog);
  });
}

// Gives null when the id belongs to no push button; callers use the result unchecked, so pass ids
// the dialog really has.
QPushButton* button(const MessageDialog& d, int id) { return qobject_cast<QPushButton*>(d.control(id)); }

using test::saveScreenshot;
using test::screenshotPath;

// Installs the Qt port as the engine UI for one test and supplies a main window for the dialogs to
// disable and centre on. views_ holds the address of mainWindow_, so it is declared after it and
// destroyed before it.
class QtDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port that was installed before is kept so that TearDown() can put it back before port_
    // dies with the fixture.
    previous_ = ui::setEngineUi(&port_);
    // The centring check in the Cancel test depends on this size: half of 800 x 600 is its point
    // (400, 300).
    mainWindow_.resize(800, 600);
    mainWindow_.move(40, 30);
    mainWindow_.show();
  }
  void TearDown() override { ui::setEngineUi(previous_); }

  ui::QtEngineUi port_;
  ui::EngineUi* previous_ = nullptr;
  QWidget mainWindow_;
  QtDialogViews views_{&mainWindow_};
};

// A receiver of posted events that counts them.
class EventCounter : public QObject {
 public:
  int events = 0;
  // Only User events count; the others keep QObject's handling, so events Qt sends by itself don't
  // disturb the number.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++events;
    return true;
  }
};

// A posted event shows whether a poll ran the event queue. With Cancel hidden the poll leaves the
// event waiting; with Cancel shown the next poll delivers it, and still returns 0 because nobody
// pressed the button.
TEST_F(QtDialogs, HiddenCancelLeavesEventsPending) {
  CProgShow progress(views_);
  ASSERT_TRUE(progress.Create());
  progress.show();
  EventCounter counter;
  // The event queue takes ownership of the event, so it must come from new and is not deleted
  // here.
  QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
  progress.ShowCancelButton(0);
  EXPECT_EQ(progress.PumpAndCheckCancel(), 0);
  EXPECT_EQ(counter.events, 0);
  progress.ShowCancelButton(1);
  EXPECT_EQ(progress.PumpAndCheckCancel(), 0);
  EXPECT_EQ(counter.events, 1);
  progress.DestroyWindow();
}

TEST_F(QtDialogs, CancelPressedDuringAPollingLoopStopsItAtTheNextPoll) {
  CProgShow progress(views_, {{200, 100, 0}, {0, 100, 200}});
  ASSERT_TRUE(progress.Create());
  EXPECT_FALSE(mainWindow_.isEnabled());
  progress.bar.setRange(0, 50);
  progress.bar.setStep(1);
  progress.setCaption(sjis("結果の保存"));
  progress.CenterOverWindow(&mainWindow_);
  progress.show();
  // A QPointer turns null when its object is deleted, which lets the last line see that
  // DestroyWindow() deletes the dialog at once.
  QPointer<ProgShowDialog> dialog = topLevel<ProgShowDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isEnabled());  // not a child of the disabled main window
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("結果の保存"));
  // Three tenths of the way from the first colour to the second: red 200 - 0.3 x 200 = 140, green
  // 100 in both, blue 0 + 0.3 x 200 = 60.
  EXPECT_EQ(dialog->bar()->palette().color(QPalette::Highlight), QColor(140, 100, 60));
  const QPoint mainCentre = mainWindow_.mapToGlobal(QPoint(400, 300));
  // The Manhattan length adds the offsets of both axes, so 2 leaves room for one pixel of rounding
  // on each.
  EXPECT_LE((dialog->frameGeometry().center() - mainCentre).manhattanLength(), 2);

  QPushButton* cancel = dialog->cancelButton();
  int steps = 0;
  for (int step = 1; step <= 50; ++step) {
    progress.bar.stepIt();
    ++steps;
    // The click is only queued here; PumpAndCheckCancel() just below delivers it in the same pass
    // and returns nonzero, so the loop ends with steps and the bar both at 20. Passing cancel as
    // the context drops the timer if the button is gone.
    if (step == 20) QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    if (progress.PumpAndCheckCancel() != 0) break;
  }
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(dialog->bar()->value(), 20);
  EXPECT_TRUE(dialog->isVisible());  // Cancel does not close it
  progress.DestroyWindow();
  EXPECT_TRUE(mainWindow_.isEnabled());
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(QtDialogs, LongPathIsShortenedInTheMiddleToTheLine) {
  CProgShow progress(views_);
  ASSERT_TRUE(progress.Create());
  const QString path = QStringLiteral("/home/yamada/ドキュメント/とても長いフォルダの名前が続きます/") +
                       QString(40, QLatin1Char('x')) + QStringLiteral("/page_0007.tif");
  progress.SetPathText(ui::textToCp932(path));
  const QLabel* line = topLevel<ProgShowDialog>()->textLine();
  // U+2026 is the ellipsis standing for the cut middle. The start of the path and the file name
  // must survive, and the whole must fit kTextWidth pixels in the label's own font.
  EXPECT_TRUE(line->text().contains(QChar(0x2026)));
  EXPECT_TRUE(line->text().startsWith(QStringLiteral("/home")));
  EXPECT_TRUE(line->text().endsWith(QStringLiteral("page_0007.tif")));
  EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), ProgShowDialog::kTextWidth);
  // The count goes to the same label as the path and replaces it.
  progress.SetCountText(7, 20);
  EXPECT_EQ(line->text(), QStringLiteral("変換数 7 / 20"));
}

// The dialog disables its owner and enables it again only if it was enabled before. The first
// round starts with a disabled owner, which stays disabled after DestroyWindow(); the second
// starts with an enabled one, which comes back.
TEST_F(QtDialogs, Progress2LeavesAnOwnerDisabledBeforeItDisabled) {
  mainWindow_.setEnabled(false);
  {
    CDlgProgress2 progress(views_);
    ASSERT_EQ(progress.Create(&mainWindow_), 1);
    progress.DestroyWindow();
    EXPECT_FALSE(mainWindow_.isEnabled());
  }
  mainWindow_.setEnabled(true);
  CDlgProgress2 progress(views_);
  ASSERT_EQ(progress.Create(nullptr), 1);  // no owner: the main window
  EXPECT_FALSE(mainWindow_.isEnabled());
  Progress2Dialog* dialog = topLevel<Progress2Dialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("作業中です。"));
  // The number is padded: 0 has a space on either side, while 100 fills the field up to the
  // percent sign.
  EXPECT_EQ(dialog->percentText()->text(), QStringLiteral(" 0 %"));
  progress.SetPos(100);
  EXPECT_EQ(dialog->percentText()->text(), QStringLiteral("100%"));
  // Presses are not counted: two clicks give a single 1, and CheckCancel() clears the press as it
  // reports it, so the next call gives 0.
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  EXPECT_EQ(progress.CheckCancel(), 1);
  EXPECT_EQ(progress.CheckCancel(), 0);
  QTest::keyClick(dialog, Qt::Key_Escape);  // Escape is Cancel too
  EXPECT_EQ(progress.CheckCancel(), 1);
  progress.DestroyWindow();
  EXPECT_TRUE(mainWindow_.isEnabled());
}

// The close box makes doModal() return kIdCancel and leaves result at -1, while Add returns kIdOk
// and puts 2 in result. With skipAllowed 0 the Skip button is greyed but not hidden.
TEST_F(QtDialogs, AlertClosedByTheCloseBoxAndWithSkipGreyed) {
  CAlertDlg alert(views_, &mainWindow_);
  alert.skipAllowed = 0;
  whenShown([](MessageDialog& d) {
    EXPECT_FALSE(button(d, CAlertDlg::kIdSkip)->isEnabled());
    EXPECT_TRUE(button(d, CAlertDlg::kIdSkip)->isVisible());
    EXPECT_TRUE(button(d, CAlertDlg::kIdAdd)->isEnabled());
    d.close();
  });
  EXPECT_EQ(alert.doModal(), kIdCancel);
  EXPECT_EQ(alert.result, -1);

  CAlertDlg again(views_, &mainWindow_);
  again.skipAllowed = 0;
  whenShown([](MessageDialog& d) { QTest::mouseClick(button(d, CAlertDlg::kIdAdd), Qt::LeftButton); });
  EXPECT_EQ(again.doModal(), kIdOk);
  EXPECT_EQ(again.result, 2);
}

TEST_F(QtDialogs, JudgeDialogsKeys) {
  // One row is one run: the dialog, the button to click and the value doModal() must return. The
  // second row, for example, clicks kIdAllButton in CJudgeDlg and expects 10. The answer is the
  // return value itself here, and Escape gives 2 in both dialogs.
  struct Case {
    bool judge2;
    int button;  // 0: Escape
    int modal;
  };
  const Case cases[] = {
      {false, 0, 2}, {false, CJudgeDlg::kIdAllButton, 10}, {true, CJudge2Dlg::kIdIgnoreAll, 5}, {true, 0, 2}};
  for (const Case& c : cases) {
    whenShown([c](MessageDialog& d) {
      if (c.button == 0) {
        QTest::keyClick(&d, Qt::Key_Escape);
      } else {
        QTest::mouseClick(button(d, c.button), Qt::LeftButton);
      }
    });
    if (c.judge2) {
      CJudge2Dlg judge(views_);
      EXPECT_EQ(judge.doModal(), c.modal);
    } else {
      CJudgeDlg judge(views_);
      EXPECT_EQ(judge.doModal(), c.modal);
    }
  }
}

// kIdOk alone does not mean that a command was chosen. Enter on the ticked box returns kIdOk with
// result 0 and drops the tick, whereas a command button returns kIdOk with its own value in result
// and keeps the tick.
TEST_F(QtDialogs, PopCommandShowsTheCountAndEnterOnTheBoxIsTheHiddenOk) {
  CPopCommandDlg pop(views_);
  pop.buttonCount = 2;
  pop.buttonValues = {33017, 33018, 0, 0};
  pop.buttonTexts = {sjis("転送1"), sjis("転送2"), {}, {}};
  pop.buttonDisabled[1] = 1;
  whenShown([](MessageDialog& d) {
    for (int k = 0; k < CPopCommandDlg::kMaxButtons; ++k) {
      // Command buttons have consecutive ids, and those from buttonCount upwards are hidden: here
      // k = 0 and 1 show.
      EXPECT_EQ(button(d, CPopCommandDlg::kIdFirstButton + k)->isVisible(), k < 2) << k;
    }
    // 1907 is the first command button, since clicking it below yields buttonValues[0], 33017;
    // 1908 is the second, greyed by buttonDisabled[1].
    EXPECT_FALSE(button(d, 1908)->isEnabled());
    EXPECT_TRUE(button(d, 1907)->isEnabled());
    auto* box = qobject_cast<QCheckBox*>(d.control(CPopCommandDlg::kIdDoNotShow));
    box->setChecked(true);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(pop.doModal(), kIdOk);
  EXPECT_EQ(pop.result, 0);
  EXPECT_EQ(pop.doNotShowAgain, 0);

  // The same model is shown again; its tick was not kept, so the box has to be ticked once more.
  whenShown([](MessageDialog& d) {
    qobject_cast<QCheckBox*>(d.control(CPopCommandDlg::kIdDoNotShow))->setChecked(true);
    QTest::mouseClick(button(d, 1907), Qt::LeftButton);
  });
  EXPECT_EQ(pop.doModal(), kIdOk);
  EXPECT_EQ(pop.result, 33017);
  EXPECT_EQ(pop.doNotShowAgain, 1);
}

// Takes the file URLs QDesktopServices would hand the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // Qt calls this by the name given to setUrlHandler(), so it must stay a slot taking one QUrl.
  // That needs Q_OBJECT, and a class with Q_OBJECT in a .cpp file needs the .moc include at the
  // end.
  void open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(QtDialogs, HelpOpensThePageAndTheDialogStays) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  CAlertWithHelp alert(views_);
  alert.message = sjis("ファイルが開けません。");
  // The topic is a folder and a page joined by "::"; the opened path drops the two colons, so
  // "help::/" becomes "help/". Help does not end the dialog, so the work clicks OK afterwards to
  // let doModal() return.
  alert.helpTopic = sjis("/usr/share/quvel/help::/エラーメッセージ/msg_07.htm");
  whenShown([&catcher](MessageDialog& d) {
    QTest::mouseClick(button(d, CAlertWithHelp::kIdHelp), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), QStringLiteral("/usr/share/quvel/help/エラーメッセージ/msg_07.htm"));
    QTest::mouseClick(button(d, kIdOk), Qt::LeftButton);
  });
  EXPECT_EQ(alert.doModal(), kIdOk);
  // The handler refers to the local catcher, so it has to be removed before the test returns.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

// ---- Pictures of the eight dialogs with the texts users meet.

void screenshotWhenShown(const char* name) {
  // Escape follows the picture so that doModal() returns and the next dialog can start. The name
  // is held as a bare pointer until then, so pass a string literal.
  whenShown([name](MessageDialog& d) {
    saveScreenshot(d, name);
    QTest::keyClick(&d, Qt::Key_Escape);
  });
}

TEST_F(QtDialogs, Screenshots) {
  {
    CProgShow progress(views_, {{0x2E, 0x5C, 0xB8}, {0xA8, 0xC8, 0xF0}});
    ASSERT_TRUE(progress.Create());
    progress.bar.setRange(0, 40);  // two steps a page, 20 pages
    // Six finished pages make 12 steps, and the first step of page 7 makes 13, which agrees with
    // the caption's 7 / 20.
    progress.bar.setPos(13);
    progress.setCaption(sjis("認識結果の保存 (7 / 20 ページ)"));
    progress.SetPathText(sjis("/home/yamada/ドキュメント/Quorvel PRO User Data/スキャン結果/2026年12月/"
                              "営業部会議資料_第3回_最終版/page_0007.tif"));
    progress.show();
    saveScreenshot(*topLevel<ProgShowDialog>(), "prog_show");
  }
  {
    CDlgProgress2 progress(views_);
    ASSERT_EQ(progress.Create(nullptr), 1);
    progress.SetPos(45);
    saveScreenshot(*topLevel<Progress2Dialog>(), "dlg_progress2");
  }
  screenshotWhenShown("alert_dlg");
  CAlertDlg(views_).doModal();

  screenshotWhenShown("alert_with_help");
  CAlertWithHelp help(views_);
  help.message = sjis("画像ファイルを開けませんでした。\nファイルが壊れているか、対応していない形式です。");
  help.doModal();

  screenshotWhenShown("judge2_dlg");
  CJudge2Dlg judge2(views_);
  judge2.message = sjis("page_0003.tif と同じページが既に読み込まれています。\n"
                        "このページを読み込まずに続けますか？");
  judge2.doModal();

  screenshotWhenShown("judge_dlg");
  CJudgeDlg judge(views_);
  judge.message = sjis("report.txt は既に存在します。\n上書きしますか？");
  judge.doModal();

  screenshotWhenShown("once_message");
  COnceMessage once(views_);
  once.title = sjis("スキャン時の解像度について");
  once.message = sjis(
      "原稿を読み込む時の画像の解像度は300～600DPIに設定してください。\n\n\n"
      "通常の原稿は400DPIで十分ですが、小さい文字が多い場合は600DPIに\n設定して読み込んでください。");
  once.doModal();

  screenshotWhenShown("pop_command_dlg");
  CPopCommandDlg pop(views_);
  pop.caption = sjis("Word への転送");
  pop.message = sjis("これらの転送モードの設定は各転送ボタンの右にある▼をクリックして設定することができます。");
  // Three of the four slots are used, so the last entry of each list stays empty or 0; index 2 of
  // buttonDisabled greys the third button in the picture.
  pop.buttonCount = 3;
  pop.buttonTexts = {sjis("レイアウト保持"), sjis("テキストのみ"), sjis("表を Word の表で"), {}};
  pop.explanations = {sjis("段組みや文字の大きさを再現して転送します。"), sjis("認識した文字だけを転送します。"),
                      sjis("表の領域を Word の表にして転送します。"), {}};
  pop.buttonValues = {33017, 33018, 33019, 0};
  pop.buttonDisabled[2] = 1;
  pop.notice = sjis("Word 2007 以降が必要です。");
  pop.doModal();

  for (const char* name : {"prog_show", "dlg_progress2", "alert_dlg", "alert_with_help", "judge2_dlg", "judge_dlg",
                           "once_message", "pop_command_dlg"}) {
    // QFileInfo gives size 0 for a missing file too, so this catches a picture that was not
    // written as well as an empty one.
    EXPECT_GT(QFileInfo(screenshotPath(name)).size(), 0) << name;
  }
}

}  // namespace
}  // namespace quvel::app

#include "dialogs_qt_test.moc"
