// The recovery question on the Qt port, answered offscreen, and its picture
// (recovery_question.png in $QUVEL_SCREENSHOT_DIR, see
// scripts/screenshots.sh).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/tests/dialog_driver.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/main/headless_work_state_host.h"
#include "app/main/work_state.h"
#include "platform/ui/qt/qt_engine_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Writes a crash backup into a temporary working folder, lets the keeper offer its recovery in a
// real message box, and cancels. The folder slots and the backup must be in place before the
// offer, and so must the callback that answers the box.
TEST(RecoveryQuestion, AskedOnTheScreenAndCancelled) {
  test::TestHome home;
  const fs::path work = home.root() / "work";
  fs::create_directories(work / "FLD");
  ASSERT_TRUE(InitFolderSlots());
  ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work.string()));
  HeadlessWorkStateHost host;
  WorkStateKeeper keeper(host);
  ASSERT_EQ(keeper.WriteWorkState(*WorkStateKeeper::BackupFilePath()), 1);

  ui::QtEngineUi port;
  ui::ScopedEngineUi usePort(port);
  QWidget frame;
  frame.resize(800, 600);
  frame.show();
  setMainWindow(&frame);

  QImage picture;
  QString text;
  // Registered first because OfferRecovery() does not return until the box is answered. The
  // picture is taken before the click that closes it.
  test::whenModalShows<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    picture = test::titledPicture(*box);
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(keeper.OfferRecovery(), 1);
  // The main window is a global pointer to a local widget, so it is cleared before `frame` goes.
  // The checks follow the clean-up, so a failing one cannot skip it.
  setMainWindow(nullptr);
  FreeFolderSlots();

  EXPECT_EQ(text, QString::fromUtf8("プログラムの異常終了などが原因で、前回作業時のデータが残されています。\n"
                                    "可能な限り復元を試みますか？"));
  EXPECT_FALSE(fs::exists(work / kCrashBackupFileName)) << "Cancel empties the working folder";
  EXPECT_TRUE(fs::is_directory(work / "FLD"));
  ASSERT_FALSE(picture.isNull());
  test::savePictureIfAsked(picture, "recovery_question.png");
}

}  // namespace
}  // namespace quvel::app
