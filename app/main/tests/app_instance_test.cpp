// The application object's own routes: its option file, its command line's
// settings files, the requests of later starts and its recent-file list,
// over a fake main frame.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/main/recent_files.h"
#include "app/main/tests/app_fixture.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

class AppInstanceTest : public test::AppTest {};

TEST_F(AppInstanceTest, OptionFileAndSettingsFilesOfTheProgramFolder) {
  test::writeFile(home_.dataFolder() / "QVOption.lic",
                  "[ForlderWatchOption]\r\nSqvFile=night.sqv\r\nAutoStart=Yes\r\n[ExportXML]\r\nPLIMSOR4IBM=enable\r\n");
  test::writeFile(home_.dataFolder() / "job.sqv", "[@]\r\nSettingListVer=1\r\n[Settings]\r\nImageSaveQuality=55\r\n");
  CSapOcrApp& started = app({"/SQV", "job.sqv"});
  ASSERT_TRUE(started.InitInstance());
  EXPECT_EQ(started.FolderWatchSettingsFile(), "night.sqv");
  EXPECT_TRUE(started.FolderWatchAutoStart());
  EXPECT_EQ(started.XmlOptionFlags(), 2u);
  EXPECT_FALSE(started.LineCrControl());
  EXPECT_EQ(frame_->settings.intOf("Settings", "ImageSaveQuality"), 55);
  EXPECT_TRUE(messages().empty());
}

TEST_F(AppInstanceTest, AnAutomatedStartLoadsItsSettingsFileAndNoOptionFile) {
  test::writeFile(home_.dataFolder() / "QVOption.lic", "[ForlderWatchOption]\r\nAutoStart=YES\r\n");
  test::writeFile(home_.dataFolder() / "Quorvel.sqv",
                  "[@]\r\nSettingListVer=1\r\n[Settings]\r\nImageSaveQuality=44\r\n");
  CSapOcrApp& started = app({"/Automation"});
  ASSERT_TRUE(started.InitInstance());
  EXPECT_FALSE(started.FolderWatchAutoStart());
  EXPECT_EQ(frame_->settings.intOf("Settings", "ImageSaveQuality"), 44);
}

TEST_F(AppInstanceTest, RequestsOfLaterStarts) {
  // A kind the requests leave unopened, so that no opener's message comes.
  const fs::path notes = home_.root() / "notes.xdw";
  test::writeFile(notes, "x");
  const std::string open = "[open(\"" + notes.string() + "\")]";
  // Before the start-up has finished a request is taken and ignored.
  EXPECT_TRUE(app().OnDDECommand(open));
  EXPECT_TRUE(views_.activatedWindows().empty());

  ASSERT_TRUE(app().InitInstance());
  EXPECT_TRUE(app().OnDDECommand(open));
  EXPECT_EQ(views_.activatedWindows().size(), 1u);
  EXPECT_FALSE(app().OnDDECommand("[print(\"/srv/a.tif\")]"));
  EXPECT_FALSE(app().OnDDECommand("[open(\"/srv/notes.xyz\")]"));
  frame_->runMode = 2;
  EXPECT_TRUE(app().OnDDECommand(open));
  EXPECT_EQ(views_.activatedWindows().size(), 1u);
  EXPECT_TRUE(messages().empty());
}

TEST_F(AppInstanceTest, RecentFilesAcrossStarts) {
  ASSERT_TRUE(home_.profile().writeInt("Settings", "nMaxMRU", 2));
  {
    CSapOcrApp& started = app();
    ASSERT_TRUE(started.InitInstance());
    for (const char* path : {"/srv/a.quv", "/srv/b.tif", "/srv/c.pdf"}) started.AddToRecentFileList(path);
    started.SaveRecentFileList();
    // An entry whose file is gone is told of and taken off.
    started.OnOpenRecentFile(kCmdRecentFileFirst);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(cp932ToUtf8(messages()[0].text).value_or("").find("ファイル名 : /srv/c.pdf"), std::string::npos);
    started.SaveRecentFileList();
    started.ExitInstance();
  }
  app_.reset();
  CSapOcrApp& again = app();
  ASSERT_TRUE(again.InitInstance());
  again.OnOpenRecentFile(kCmdRecentFileFirst);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_NE(cp932ToUtf8(messages()[1].text).value_or("").find("ファイル名 : /srv/b.tif"), std::string::npos);
}

}  // namespace
}  // namespace quvel::app
