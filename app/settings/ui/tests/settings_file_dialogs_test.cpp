// The settings-file dialogs, driven offscreen, and a picture of the save
// dialog over a folder of settings files (settings-file-save.png in
// $QUVEL_SCREENSHOT_DIR, see scripts/screenshots.sh).

#include "app/settings/ui/settings_file_dialogs.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "app/core/ui/tests/dialog_driver.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/settings/tests/settings_file_fixture.h"
#include "platform/profile/tests/profile_test_support.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

using profile::testing::readBytes;

// Drives the settings-file dialogs directly and through the save command. The first test only
// reads a dialog's properties, the second answers the modal dialog from a callback, and the third
// shows a dialog without exec so that it can be grabbed as a picture.
class SettingsFileDialogs : public test::SettingsFileFixture {
 protected:
  QtSettingsFileDialogs dialogs_;
  // Built from dialogs_, so it has to stay declared after it: members are initialised in order of
  // declaration.
  SettingsFileCommands commands_{context_, dialogs_};
};

TEST_F(SettingsFileDialogs, DialogsOfferSettingsFilesOnly) {
  for (const bool save : {true, false}) {
    const auto dialog = makeSettingsFileDialog(nullptr, save, home_.root().string(), "Untitled");
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(save ? "認識設定ファイルの保存" : "認識設定ファイルの読込"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromUtf8("認識設定ファイル (*.sqv)")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("sqv"));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  }
}

TEST_F(SettingsFileDialogs, SaveCommandAddsTheExtensionAndAsksItsOwnQuestion) {
  const fs::path folder = home_.dataHome() / "Varnholt" / "Quorvel PRO";
  // The callback has to be set before the command runs, because the command does not return until
  // the dialog is closed.
  test::whenFileDialogShows([&](QFileDialog* d) {
    EXPECT_EQ(fs::path(d->directory().absolutePath().toStdString()), folder);
    test::chooseInFileDialog(d, QStringLiteral("job"));
  });
  commands_.OnSaveSettingsFile(nullptr);
  // Only "job" was entered; the dialog's default suffix makes it "job.sqv".
  const fs::path file = folder / "job.sqv";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_TRUE(messages().empty());

  // Again over the same file: one question (the command's, not the
  // dialog's), No by default, the file unchanged.
  std::ofstream(file, std::ios::binary) << "[@]\r\nSettingListVer=1\r\n";
  const std::string before = readBytes(file);
  test::whenFileDialogShows([&](QFileDialog* d) { test::chooseInFileDialog(d, QStringLiteral("job.sqv")); });
  commands_.OnSaveSettingsFile(nullptr);
  // The first save left no message, so this single one belongs to the second save. A question
  // asked by the dialog itself would not be counted here.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].buttons, ui::MessageButtons::YesNoDefaultNo);
  EXPECT_EQ(readBytes(file), before);
}

TEST_F(SettingsFileDialogs, ScreenshotOfTheSaveDialog) {
  const std::string folder = settingsFileFolder();
  ASSERT_FALSE(folder.empty());
  for (const char* name : {"請求書読取.sqv", "quvFolder.sqv"}) {
    std::ofstream(fs::path(folder) / name, std::ios::binary) << "[@]\r\nSettingListVer=1\r\n";
  }
  const auto dialog = makeSettingsFileDialog(nullptr, true, folder, "quvFolder");
  dialog->setViewMode(QFileDialog::Detail);
  dialog->resize(760, 460);
  // The model is a child of Qt's own dialog; a native dialog would not offer one to find.
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  bool loaded = false;
  // The folder is read in the background and reported through the event loop, so the connection is
  // made before the test starts waiting. The path is compared because other folders may be
  // reported too.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog.get(), [&](const QString& path) {
    if (path == QString::fromStdString(folder)) loaded = true;
  });
  dialog->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 5000)) << "the folder's list was not filled";
  QTest::qWait(50);
  // The two files written above are the only rows expected.
  EXPECT_EQ(model->rowCount(model->index(QString::fromStdString(folder))), 2);
  // "fileNameEdit" is the object name Qt gives the name box inside its dialog.
  const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("quvFolder"));
  const QImage picture = dialog->grab().toImage();
  // The dialog was resized to 760, so the lower bound leaves some room.
  EXPECT_GE(picture.width(), 700);
  test::savePictureIfAsked(picture, "settings-file-save.png");
  dialog->hide();
}

}  // namespace
}  // namespace quvel::app
