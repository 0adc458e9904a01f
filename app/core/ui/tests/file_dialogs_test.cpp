// The file-open dialog and the folder browser, driven offscreen.

#include "app/core/ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <QFileDialog>

#include "app/core/tests/test_home.h"
#include "app/core/ui/tests/dialog_driver.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::whenFileDialogShows;

// Runs the open dialog and the folder browser with no one at the screen. makeOpenFileDialog() and
// makeFolderDialog() return a dialog whose settings are read directly. ShowOpenFileDialog() and
// BrowseForFolder() wait for an answer, so a test queues one with whenFileDialogShows() first,
// then checks the returned code and the string passed in. The headless UI records messages for the
// tests to read; scope_ refers to ui_, so it is declared after it.
class FileDialogs : public ::testing::Test {
 protected:
  test::TestHome home_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

TEST_F(FileDialogs, OpenDialogTakesItsTitleAndTypesFromTheStringTable) {
  const auto dialog = makeOpenFileDialog(nullptr, home_.root().string(), kIdsPatternDictionaryTitle,
                                         kIdsPatternDictionaryFilter, false);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("文字パターン辞書の変更"));
  // The label from the string table already ends in its pattern, and the pattern is appended again
  // for Qt, so it appears twice.
  EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromUtf8("文字パターン辞書 (*.upt) (*.upt)")});
  EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("upt"));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));

  // The last argument picks the file mode: false requires an existing file, true takes any name.
  const auto images = makeOpenFileDialog(nullptr, "", kIdsImageOpenTitle, kIdsImageOpenFilter, true);
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->fileMode(), QFileDialog::AnyFile);
  ASSERT_EQ(images->nameFilters().size(), 6);
  EXPECT_EQ(images->nameFilters()[1], QStringLiteral("TIFF(*.tif) (*.tif *.tiff)"));
  EXPECT_EQ(images->defaultSuffix(), QStringLiteral("pdf"));

  // An id without a text, for the title or for the filter, means no dialog. The path then keeps
  // its value, unlike after a cancel, which empties it.
  EXPECT_EQ(makeOpenFileDialog(nullptr, "", 99999, kIdsImageOpenFilter, true), nullptr);
  std::string path = "kept";
  EXPECT_EQ(ShowOpenFileDialog(nullptr, path, kIdsImageOpenTitle, 99999, false), 0);
  EXPECT_EQ(path, "kept");
}

TEST_F(FileDialogs, OpenDialogChosenCancelledAndTooLong) {
  const fs::path file = home_.root() / "user.upt";
  test::writeFile(file, "dictionary");
  // The path works both ways: it goes in as the place to start and comes back as the chosen file.
  std::string path = home_.root().string();
  whenFileDialogShows([&](QFileDialog* d) {
    test::chooseInFileDialog(d, QString::fromStdString(file.string()));
  });
  EXPECT_EQ(ShowOpenFileDialog(nullptr, path, kIdsPatternDictionaryTitle, kIdsPatternDictionaryFilter, false), 1);
  EXPECT_EQ(path, file.string());

  whenFileDialogShows([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(ShowOpenFileDialog(nullptr, path, kIdsPatternDictionaryTitle, kIdsPatternDictionaryFilter, false), 0);
  EXPECT_EQ(path, "") << "a cancel empties the path";
  EXPECT_TRUE(ui_.messages().empty()) << "and says nothing";

  // The two long folders and the file name add 251 characters to the root. The file exists, yet a
  // path this long is refused: the call returns 0, empties the path and reports one error.
  const fs::path deep = home_.root() / std::string(120, 'a') / std::string(120, 'b') / "user.upt";
  test::writeFile(deep, "dictionary");
  path = deep.parent_path().string();
  whenFileDialogShows([&](QFileDialog* d) {
    test::chooseInFileDialog(d, QString::fromStdString(deep.string()));
  });
  EXPECT_EQ(ShowOpenFileDialog(nullptr, path, kIdsPatternDictionaryTitle, kIdsPatternDictionaryFilter, false), 0);
  EXPECT_EQ(path, "");
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(ui_.messages()[0].text), "ファイルが開けません。");
  EXPECT_EQ(ui_.messages()[0].icon, ui::MessageIcon::Error);
}

TEST_F(FileDialogs, FolderBrowserChoosesCancelsAndKeepsToItsRoot) {
  const fs::path root = home_.root() / "root";
  fs::create_directories(root / "pages");
  fs::create_directories(home_.root() / "elsewhere");
  const std::string title = utf8ToCp932("監視フォルダを指定して下さい。").value();
  std::string folder = "kept";

  QString shownTitle;
  whenFileDialogShows([&](QFileDialog* d) {
    shownTitle = d->windowTitle();
    test::chooseInFileDialog(d, QString());  // the folder shown: where it started
  });
  EXPECT_EQ(BrowseForFolder(nullptr, title, root.string(), (root / "pages").string(), folder, 0), kBrowseChosen);
  EXPECT_EQ(folder, (root / "pages").string());
  EXPECT_EQ(shownTitle, QString::fromUtf8("監視フォルダを指定して下さい。"));

  // A cancel here leaves the caller's folder as it was, whereas the open dialog empties its path.
  folder = "kept";
  whenFileDialogShows([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(BrowseForFolder(nullptr, title, "", "", folder, 1), kBrowseCancelled);
  EXPECT_EQ(folder, "kept");
  // No answer is queued for this call, so a missing root has to fail before a dialog waits for
  // one.
  EXPECT_EQ(BrowseForFolder(nullptr, title, (home_.root() / "missing").string(), "", folder, 0), kBrowseFailed);

  // Outside its root the browser starts at the root and goes back to it.
  const auto dialog = makeFolderDialog(nullptr, title, root.string(), (home_.root() / "elsewhere").string());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(root.string()));
  // Emitting the signal by hand stands for the user entering a folder outside the root; the dialog
  // must answer by returning to the root.
  emit dialog->directoryEntered(QString::fromStdString((home_.root() / "elsewhere").string()));
  EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(root.string()));
}

}  // namespace
}  // namespace quvel::app
