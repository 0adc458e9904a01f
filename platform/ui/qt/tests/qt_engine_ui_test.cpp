/*
 * Exercises the message box, progress dialog and percentage window of QtEngineUi on real widgets.
 * The clock is a fixture member that the tests advance by hand, so most progress steps need no
 * waiting: a test moves the clock, then pumps messages. A message box blocks its caller, so its
 * answer is queued with whenBoxShows() before the box is opened. Text goes in as CP932 bytes and
 * is compared with the Unicode text the widgets hold.
 */
#include "platform/ui/qt/qt_engine_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace quvel::ui;

namespace {

// "ﾚｲｱｳﾄ処理", "秒経過", "レイアウト処理中", "メモリーが足りません" in CP932.
const std::string kCaption = "\xDA\xB2\xB1\xB3\xC4\x8F\x88\x97\x9D";
const std::string kSeconds = "\x95\x62\x8C\x6F\x89\xDF";
const std::string kProgressCaption = "\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x8F\x88\x97\x9D\x92\x86";
const std::string kNoMemory = "\x83\x81\x83\x82\x83\x8A\x81\x5B\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

// Runs `act` on the message box once it is up.
void whenBoxShows(std::function<void(QMessageBox*)> act) {
  // The box runs its own event loop inside messageBox(), and the zero timer fires there, when the
  // box is the active modal widget. This must therefore be called before messageBox(). If another
  // widget or none is active, ASSERT_NE fails the test and leaves only this lambda, so act is not
  // run.
  QTimer::singleShot(0, [act = std::move(act)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    act(box);
  });
}

// isVisibleTo() tells whether the picture would show along with the dialog, so the answer does not
// depend on the dialog being on screen.
bool pictureVisible(QDialog* dialog, int i) {
  auto* picture = dialog->findChild<QLabel*>(QStringLiteral("picture%1").arg(i));
  return picture && picture->isVisibleTo(dialog);
}

// Returns the index of the one picture shown, -1 for none and -2 for several, so comparing with an
// index also proves that the other three are hidden.
int visiblePicture(QDialog* dialog) {
  int shown = -1;
  for (int i = 0; i < 4; ++i) {
    if (!pictureVisible(dialog, i)) continue;
    if (shown != -1) return -2;  // more than one
    shown = i;
  }
  return shown;
}

// A missing label yields a text that no test expects, so the comparison fails readably instead of
// dereferencing null.
QString labelText(QDialog* dialog, const char* name) {
  auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
  return label ? label->text() : QStringLiteral("<missing>");
}

class QtEngineUiTest : public ::testing::Test {
 protected:
  // Milliseconds. Declared before ui_ so that it has its value before the clock function can be
  // called.
  std::uint32_t now_ = 1000;
  // The lambda reads now_ at each call, so a test only has to add to now_ for ui_ to see time
  // pass.
  QtEngineUi ui_{[this] { return now_; }};
};

}  // namespace

TEST_F(QtEngineUiTest, MessageBoxShowsTheEngineTextAndReturnsTheButtonPressed) {
  struct Case {
    MessageButtons buttons;
    int press;  // a QMessageBox::StandardButton, or 0 for Escape
    MessageResult expected;
  };
  // Escape gives Cancel or No where the box has such a button, and OK when OK is the only one.
  const Case cases[] = {
      {MessageButtons::Ok, QMessageBox::Ok, MessageResult::Ok},
      {MessageButtons::Ok, 0, MessageResult::Ok},
      {MessageButtons::OkCancel, QMessageBox::Cancel, MessageResult::Cancel},
      {MessageButtons::OkCancel, 0, MessageResult::Cancel},
      {MessageButtons::YesNo, QMessageBox::No, MessageResult::No},
      {MessageButtons::YesNo, 0, MessageResult::No},
      {MessageButtons::YesNoCancel, QMessageBox::Yes, MessageResult::Yes},
  };
  QWidget owner;
  for (const auto& c : cases) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    // Capturing locals by reference works because messageBox() returns only after the box is
    // answered. The values are copied while the box is up and checked after it has closed.
    whenBoxShows([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      parent = box->parentWidget();
      if (c.press)
        box->button(static_cast<QMessageBox::StandardButton>(c.press))->click();
      else
        QTest::keyClick(box, Qt::Key_Escape);
    });
    const auto result = ui_.messageBox(&owner, kNoMemory, kCaption, MessageIcon::Warning, c.buttons);
    EXPECT_EQ(result, c.expected) << "buttons " << int(c.buttons) << " press " << c.press;
    EXPECT_EQ(title, QString::fromUtf8("ﾚｲｱｳﾄ処理"));
    EXPECT_EQ(text, QString::fromUtf8("メモリーが足りません"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(parent, &owner);
  }
}

TEST_F(QtEngineUiTest, MessageBoxDefaultButtonAndIconsAndBadBytes) {
  struct Case {
    MessageIcon icon;
    MessageButtons buttons;
    QMessageBox::Icon boxIcon;
    MessageResult enterAnswer;
  };
  // Enter gives OK or Yes unless the button set names another default: OkCancelDefaultCancel turns
  // the answer into Cancel, YesNoDefaultNo into No.
  const Case cases[] = {
      {MessageIcon::Information, MessageButtons::OkCancel, QMessageBox::Information, MessageResult::Ok},
      {MessageIcon::Error, MessageButtons::YesNo, QMessageBox::Critical, MessageResult::Yes},
      {MessageIcon::Question, MessageButtons::YesNoCancel, QMessageBox::Question, MessageResult::Yes},
      {MessageIcon::None, MessageButtons::Ok, QMessageBox::NoIcon, MessageResult::Ok},
      {MessageIcon::Warning, MessageButtons::OkCancelDefaultCancel, QMessageBox::Warning, MessageResult::Cancel},
      {MessageIcon::Warning, MessageButtons::YesNoDefaultNo, QMessageBox::Warning, MessageResult::No},
  };
  for (const auto& c : cases) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    whenBoxShows([&](QMessageBox* box) {
      icon = box->icon();
      text = box->text();
      QTest::keyClick(box, Qt::Key_Return);  // the default button
    });
    // A stray lead byte at the end must not cost the rest of the message.
    EXPECT_EQ(ui_.messageBox(nullptr, "abc\x82", "c", c.icon, c.buttons), c.enterAnswer);
    EXPECT_EQ(icon, c.boxIcon);
    // Only the start is compared, which leaves open what the stray byte is shown as.
    EXPECT_TRUE(text.startsWith(QStringLiteral("abc"))) << text.toStdString();
  }
}

TEST_F(QtEngineUiTest, ProgressDialogAppearsAtThreeSecondsAndTicksEveryTwo) {
  QWidget owner;
  ui_.progressStart(&owner, {kProgressCaption, kSeconds});
  EXPECT_TRUE(ui_.progressRunning());
  // One millisecond short of the three seconds; the next step adds it and the dialog appears.
  now_ += 2999;
  ui_.pumpMessages();
  EXPECT_EQ(ui_.progressDialog(), nullptr);

  now_ += 1;
  ui_.pumpMessages();
  QDialog* dialog = ui_.progressDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->parentWidget(), &owner);
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("レイアウト処理中"));
  EXPECT_EQ(labelText(dialog, "elapsedSuffix"), QString::fromUtf8("秒経過"));
  EXPECT_EQ(labelText(dialog, "elapsed"), QStringLiteral("3"));
  EXPECT_EQ(visiblePicture(dialog), 1);

  struct Step {
    std::uint32_t advance;
    const char* elapsed;
    int picture;
  };
  // The first step stops at 4999 ms after the start, so the label stays at 3; one more millisecond
  // makes it 5. The last step ends at 11500 ms and shows 11. The pictures advance by one with each
  // tick and wrap from 3 to 0.
  const Step steps[] = {{1999, "3", 1}, {1, "5", 2}, {2000, "7", 3}, {2000, "9", 0}, {2500, "11", 1}};
  for (const auto& s : steps) {
    now_ += s.advance;
    ui_.pumpMessages();
    EXPECT_EQ(labelText(dialog, "elapsed"), QString::fromLatin1(s.elapsed));
    EXPECT_EQ(visiblePicture(dialog), s.picture) << s.elapsed;
  }

  // The user cannot close it; only the end of the call does.
  QTest::keyClick(dialog, Qt::Key_Escape);
  dialog->close();
  EXPECT_TRUE(dialog->isVisible());

  // QPointer turns null when its object is deleted, so the check below proves that the dialog is
  // gone, not just hidden, by the time progressEnd() returns.
  QPointer<QDialog> watch(dialog);
  ui_.progressEnd();
  EXPECT_FALSE(ui_.progressRunning());
  EXPECT_TRUE(watch.isNull());
  EXPECT_EQ(ui_.progressDialog(), nullptr);
}

TEST_F(QtEngineUiTest, ProgressTimerFollowsTheClockWithoutExplicitPumps) {
  ui_.progressStart(nullptr, {kProgressCaption, kSeconds});
  now_ += 3000;
  // Only the event loop runs here: the port's timer notices the clock.
  ASSERT_TRUE(QTest::qWaitFor([this] { return ui_.progressDialog() != nullptr; }, 5000));
  EXPECT_EQ(labelText(ui_.progressDialog(), "elapsed"), QStringLiteral("3"));
  now_ += 2000;
  // The wait is in real time, up to five seconds, but the label follows now_: 5000 ms after the
  // start it reads 5, however long the timer takes to notice.
  EXPECT_TRUE(QTest::qWaitFor([this] { return labelText(ui_.progressDialog(), "elapsed") == "5"; }, 5000));
  ui_.progressEnd();
}

TEST_F(QtEngineUiTest, OwnerClosedDuringProgressTakesTheDialogAlongSafely) {
  auto owner = std::make_unique<QWidget>();
  ui_.progressStart(owner.get(), {kProgressCaption, kSeconds});
  now_ += 3000;
  ui_.pumpMessages();
  ASSERT_NE(ui_.progressDialog(), nullptr);
  // Qt deletes the dialog along with its parent, so progressDialog() has to return null here and
  // not a stale pointer. The run itself goes on until progressEnd().
  owner.reset();
  EXPECT_EQ(ui_.progressDialog(), nullptr);
  now_ += 2000;
  ui_.pumpMessages();  // not recreated without its owner
  EXPECT_EQ(ui_.progressDialog(), nullptr);
  EXPECT_TRUE(ui_.progressRunning());
  ui_.progressEnd();

  // A new run with a new owner shows again.
  QWidget next;
  // This run is not ended: next is destroyed before the fixture's ui_, so teardown also passes
  // through an owner that goes first.
  ui_.progressStart(&next, {kProgressCaption, kSeconds});
  now_ += 3000;
  ui_.pumpMessages();
  EXPECT_NE(ui_.progressDialog(), nullptr);
}

TEST_F(QtEngineUiTest, PercentWindowShowsCaptionLabelAndPercentageUntilClosed) {
  QWidget owner;
  const std::string done = "\x8F\x88\x97\x9D\x8D\xCF\x82\xDD";  // "処理済み"
  // Closing reports whether a window was open: false here, true after the window has been opened
  // below.
  EXPECT_FALSE(ui_.percentWindowClose());
  ASSERT_TRUE(ui_.percentWindowOpen(&owner, kProgressCaption, done));
  QDialog* window = ui_.percentWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), &owner);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("レイアウト処理中"));
  EXPECT_EQ(labelText(window, "label"), QString::fromUtf8("処理済み"));
  ui_.percentWindowSetCaption(kCaption);
  // The percentage is passed as finished CP932 text, sign included, and not as a number.
  ui_.percentWindowSetPercent("42 \x81\x93");  // "42 ％"
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ﾚｲｱｳﾄ処理"));
  EXPECT_EQ(labelText(window, "percent"), QString::fromUtf8("42 ％"));
  window->close();  // the user cannot close it
  EXPECT_EQ(ui_.percentWindow(), window);
  EXPECT_TRUE(ui_.percentWindowClose());
  EXPECT_EQ(ui_.percentWindow(), nullptr);
  ui_.percentWindowSetPercent("1");  // nothing open: nothing happens
}
