/*
 * Tests the stop window of QtEngineUi: its layout, its icon and text, and how stopWindowPoll()
 * notices a request to stop. Input is posted to the event queue and not sent directly, because
 * delivering it is the poll's task. The tests expect the poll to report a request once, to leave
 * the window open, and to keep input from other windows while it runs.
 */
#include "platform/ui/qt/stop_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/base/cp932.h"
#include "platform/ui/qt/qt_engine_ui.h"

using namespace quvel::ui;

namespace {

// User input as the window system delivers it: queued, handled by the
// next pass of the event loop.
void postClick(QWidget* w) {
  const QPointF at = QRectF(w->rect()).center();
  const QPointF global = w->mapToGlobal(at);
  // postEvent() takes ownership and deletes the event after delivery, so it has to be created with
  // new.
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  // The second button argument lists the buttons still held, which is none once the left one is
  // released.
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// An edit inserts the event's text and not its key code, so a key meant to type something needs
// text as well.
void postKey(QWidget* w, int key, const QString& text = QString()) {
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// Members are destroyed in reverse order, so owner_ goes before ui_ and takes a stop window still
// open with it while ui_ exists.
class QtStopWindow : public ::testing::Test {
 protected:
  QtStopWindow() {
    owner_.setGeometry(200, 150, 600, 400);
    owner_.show();
  }

  // Both helpers search the current stop window on each call, so one must be open: stopWindow() is
  // null otherwise.
  QPushButton* stopButton() { return ui_.stopWindow()->findChild<QPushButton*>(QStringLiteral("stopButton")); }
  QLabel* child(const char* name) { return ui_.stopWindow()->findChild<QLabel*>(QString::fromLatin1(name)); }

  QtEngineUi ui_;
  QWidget owner_;
};

TEST_F(QtStopWindow, LaidOutAsTheStopBoxAndCentredOnItsOwner) {
  ASSERT_TRUE(ui_.stopWindowOpen(&owner_));
  QDialog* w = ui_.stopWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_TRUE(w->windowTitle().isEmpty());
  EXPECT_FALSE(w->windowFlags() & Qt::WindowTitleHint);
  EXPECT_EQ(w->font().pointSize(), 9);
  ASSERT_NE(stopButton(), nullptr);
  EXPECT_EQ(stopButton()->text(), QStringLiteral("中止"));
  ASSERT_NE(child("stopText"), nullptr);
  EXPECT_EQ(child("stopText")->text(), QStringLiteral("日本語認識中..."));
  ASSERT_NE(child("stopIcon"), nullptr);
  // Text above the button, icon left of it, all inside the window.
  EXPECT_LT(child("stopText")->geometry().bottom(), stopButton()->geometry().top());
  EXPECT_LT(child("stopIcon")->geometry().right(), stopButton()->geometry().left());
  EXPECT_TRUE(w->rect().contains(stopButton()->geometry()));

  const QPoint centre = w->frameGeometry().center();
  const QPoint ownerCentre = owner_.frameGeometry().center();
  // Centres are whole pixels, so sizes that differ by an odd number can leave them one pixel
  // apart.
  EXPECT_LE(std::abs(centre.x() - ownerCentre.x()), 1);
  EXPECT_LE(std::abs(centre.y() - ownerCentre.y()), 1);
}

TEST_F(QtStopWindow, ModeSetsTheIconAndText) {
  ASSERT_TRUE(ui_.stopWindowOpen(&owner_));
  ui_.stopWindowSetMode(kStopIconEnglish, quvel::utf8ToCp932("英語認識中...").value());
  EXPECT_EQ(child("stopText")->text(), QStringLiteral("英語認識中..."));
  const QImage english = child("stopIcon")->pixmap().toImage();
  EXPECT_FALSE(english.isNull());
  ui_.stopWindowSetMode(kStopIconHangul, quvel::utf8ToCp932("ハングル認識中...").value());
  // The icons are only required to differ from one another, so their artwork can change without
  // breaking this test.
  EXPECT_NE(child("stopIcon")->pixmap().toImage(), english);
  EXPECT_NE(stopIconPixmap(kStopIconJapanese, {24, 24}).toImage(), stopIconPixmap(kStopIconMixedEnglish, {24, 24}).toImage());
}

TEST_F(QtStopWindow, StopButtonCancelKeyAndFrameCloseAreSeenByThePoll) {
  ASSERT_TRUE(ui_.stopWindowOpen(&owner_));
  QDialog* w = ui_.stopWindow();
  EXPECT_FALSE(ui_.stopWindowPoll());

  postClick(stopButton());
  EXPECT_TRUE(ui_.stopWindowPoll());
  EXPECT_FALSE(ui_.stopWindowPoll());  // one press, seen once

  postKey(w, Qt::Key_Escape);
  EXPECT_TRUE(ui_.stopWindowPoll());
  EXPECT_TRUE(w->isVisible());  // the engine closes it, not the key

  // A close request from the window frame arrives as a QCloseEvent. It counts as a request to
  // stop, and the same window must still be there afterwards.
  QCoreApplication::postEvent(w, new QCloseEvent);
  EXPECT_TRUE(ui_.stopWindowPoll());
  EXPECT_EQ(ui_.stopWindow(), w);
}

TEST_F(QtStopWindow, OtherWindowsGetNoInputWhileThePollRuns) {
  auto* other = new QPushButton(QStringLiteral("other"), &owner_);
  auto* edit = new QLineEdit(&owner_);
  edit->move(0, 50);
  other->show();
  edit->show();
  int clicks = 0;
  QObject::connect(other, &QPushButton::clicked, [&clicks] { ++clicks; });
  ASSERT_TRUE(ui_.stopWindowOpen(&owner_));

  // Posted events are delivered in order, so the stop click comes last: once the poll reports it,
  // the click, key and close before it have had their turn. Without it, the untouched widgets
  // could just mean that nothing had been delivered yet.
  postClick(other);
  postKey(edit, Qt::Key_X, QStringLiteral("x"));
  QCoreApplication::postEvent(&owner_, new QCloseEvent);
  postClick(stopButton());
  EXPECT_TRUE(ui_.stopWindowPoll());  // the stop button still works
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_TRUE(owner_.isVisible());

  // Outside the poll the program gets its input again.
  QTest::mouseClick(other, Qt::LeftButton);
  // Exactly one: the click posted before the poll was dropped, not held back until later.
  EXPECT_EQ(clicks, 1);
}

TEST_F(QtStopWindow, ClosedOrOrphanedWindowsAreNotPolled) {
  ASSERT_TRUE(ui_.stopWindowOpen(&owner_));
  EXPECT_TRUE(ui_.stopWindowClose());
  EXPECT_EQ(ui_.stopWindow(), nullptr);
  EXPECT_FALSE(ui_.stopWindowClose());
  // With no window open the poll returns false at once, so a caller may go on polling after the
  // close.
  EXPECT_FALSE(ui_.stopWindowPoll());

  auto owner = std::make_unique<QWidget>();
  ASSERT_TRUE(ui_.stopWindowOpen(owner.get()));
  // Deleting the owner deletes its child window, after which ui_ must answer as if none had been
  // opened, and closing reports false.
  owner.reset();  // the window goes with its owner
  EXPECT_EQ(ui_.stopWindow(), nullptr);
  EXPECT_FALSE(ui_.stopWindowPoll());
  EXPECT_FALSE(ui_.stopWindowClose());
}

}  // namespace
