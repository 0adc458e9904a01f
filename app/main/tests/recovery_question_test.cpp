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
#include "app/main/headless_work_state_host.h"
#include "app/main/work_state.h"
#include "platform/ui/qt/qt_engine_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Calls `act` with the first modal message box that shows within about two
// seconds (the call that shows it is made after this one).
void whenMessageBoxShows(std::function<void(QMessageBox*)> act, int tries = 200) {
  QTimer::singleShot(10, [act = std::move(act), tries]() mutable {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box != nullptr && box->isVisible()) {
      act(box);
    } else if (tries > 0) {
      whenMessageBoxShows(std::move(act), tries - 1);
    }
  });
}

// The box under a plain title bar with its caption: the offscreen platform
// draws no window frames.
QImage withTitleBar(QWidget& window) {
  const QPixmap client = window.grab();
  constexpr int kTitleHeight = 24;
  QImage shot(client.width(), client.height() + kTitleHeight, QImage::Format_RGB32);
  shot.fill(QColor(0x44, 0x4B, 0x5A));
  QPainter painter(&shot);
  painter.drawPixmap(0, kTitleHeight, client);
  painter.setPen(Qt::white);
  painter.drawText(QRect(8, 0, shot.width() - 16, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   window.windowTitle());
  return shot;
}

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
  whenMessageBoxShows([&](QMessageBox* box) {
    text = box->text();
    picture = withTitleBar(*box);
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(keeper.OfferRecovery(), 1);
  setMainWindow(nullptr);
  FreeFolderSlots();

  EXPECT_EQ(text, QString::fromUtf8("プログラムの異常終了などが原因で、前回作業時のデータが残されています。\n"
                                    "可能な限り復元を試みますか？"));
  EXPECT_FALSE(fs::exists(work / kCrashBackupFileName)) << "Cancel empties the working folder";
  EXPECT_TRUE(fs::is_directory(work / "FLD"));
  ASSERT_FALSE(picture.isNull());
  if (const char* out = std::getenv("QUVEL_SCREENSHOT_DIR"); out != nullptr && *out != '\0') {
    fs::create_directories(out);
    EXPECT_TRUE(picture.save(QString::fromStdString((fs::path(out) / "recovery_question.png").string())));
  }
}

}  // namespace
}  // namespace quvel::app
