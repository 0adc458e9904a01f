// The work state as the application object runs it: the recovery check of
// the start-up over a fake main frame, the backup written through the
// registered service, its deletion at a normal end.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/folder_slots.h"
#include "app/core/work_state_service.h"
#include "app/main/tests/app_fixture.h"
#include "app/main/work_state_file.h"
#include "app/settings/settings_values.h"

namespace quvel::app::test {
namespace {

namespace fs = std::filesystem;

class AppWorkState : public AppTest {
 protected:
  AppWorkState() {
    work_ = home_.root() / "work";
    fs::create_directories(work_ / "FLD");
    EXPECT_TRUE(InitFolderSlots());
    EXPECT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
    backup_ = work_ / kCrashBackupFileName;
  }
  ~AppWorkState() override { FreeFolderSlots(); }

  // A run that shows two pages, p2 current at 1/4, and ends without its
  // ExitInstance.
  void runThatCrashes() {
    FakeFrame& frame = frameWithViews(2, 2);
    app().OnViewZoom(kCmdZoomFirst + 3);
    EXPECT_EQ(app().BackupWorkState(), 1);
    EXPECT_EQ(frame.image->zoom, 4);
    app_.reset();
    frame_ = nullptr;
  }

  fs::path work_;
  fs::path backup_;
};

TEST_F(AppWorkState, ANormalEndLeavesNoBackup) {
  ASSERT_TRUE(app().InitInstance());
  EXPECT_FALSE(fs::exists(backup_));
  // The libraries below reach the application object's work state.
  ASSERT_NE(workStateService(), nullptr);
  EXPECT_EQ(requestWorkStateBackup(), 1);
  EXPECT_EQ(fs::file_size(backup_), workStateFileSize(0));
  EXPECT_EQ(app().ExitInstance(), 0);
  EXPECT_FALSE(fs::exists(backup_));
  app_.reset();
  EXPECT_EQ(workStateService(), nullptr);
  EXPECT_TRUE(InitFolderSlots());  // ExitInstance freed them
}

TEST_F(AppWorkState, TheNextStartOffersTheBackupAndOkRestoresIt) {
  runThatCrashes();
  ASSERT_TRUE(fs::exists(backup_));
  ui_.setAnswer(ui::MessageResult::Ok);
  ASSERT_TRUE(app().InitInstance());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].buttons, ui::MessageButtons::OkCancel);
  EXPECT_EQ(frame_->pages.size(), 2u);
  EXPECT_EQ(frame_->pages.GetCurPageId(), 2);
  EXPECT_EQ(frame_->activated, std::vector<int>{2});
  ASSERT_NE(frame_->image, nullptr);
  EXPECT_EQ(frame_->image->zoom, 4);
  EXPECT_EQ(app().GetZoomDivisor(), 4);
}

TEST_F(AppWorkState, CancelEmptiesTheWorkingFolder) {
  runThatCrashes();
  ui_.setAnswer(ui::MessageResult::Cancel);
  ASSERT_TRUE(app().InitInstance());
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(frame_->pages.size(), 0u);
  EXPECT_FALSE(fs::exists(backup_));
  EXPECT_TRUE(fs::is_directory(work_ / "FLD"));
}

TEST_F(AppWorkState, AnAutomatedStartEmptiesAndNeverBacksUp) {
  test::writeFile(work_ / "FLD" / "old.fld", "x");
  ASSERT_TRUE(app({"/Automation"}).InitInstance());
  EXPECT_FALSE(fs::exists(work_ / "FLD" / "old.fld"));
  EXPECT_EQ(app().BackupWorkState(), 0);
  EXPECT_FALSE(fs::exists(backup_));
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace quvel::app::test
