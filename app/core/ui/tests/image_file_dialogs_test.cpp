// The page images' open and save dialogs driven offscreen: the typed name
// that gains the type's extension, the folder button, the preview and the
// PDF rule; the save dialog's title, name, range buttons and its close
// without an overwrite question.

#include "app/core/ui/image_file_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/core/string_table.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/thumbnail_preview.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Runs the open and save dialogs for page images in a temporary home folder, with messages
// collected by a headless UI instead of shown. Each test builds a dialog over a model, works its
// controls, and reads the outcome from both. The number of collected messages tells whether the
// user was told or asked anything. The file type matters throughout: it completes a typed name,
// sets the model's image kind and decides which range buttons can be used.
const std::string kOpenFilter(stringUtf8(kIdsImageOpenFilter));
const std::string kSaveFilter(stringUtf8(kIdsImageSaveFilter));

// The dialogs name their controls by decimal id, so the id is looked up as an object name. The
// result is null when no child of type T has that name.
template <typename T>
T* control(QWidget& dialog, int id) {
  return dialog.findChild<T*>(QString::number(id));
}

// A white page with a black band across its top.
std::string writePage(const fs::path& path) {
  // One byte per pixel, so x indexes a row directly. The band covers 70 of 280 rows, the top
  // quarter, which the preview test relies on when it samples near the top and the bottom.
  QImage page(200, 280, QImage::Format_Grayscale8);
  page.fill(Qt::white);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < page.width(); ++x) page.scanLine(y)[x] = 0;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_TRUE(page.save(QString::fromStdString(path.string())));
  return path.string();
}

// The user picks type `index` of the shown dialog.
void chooseType(QFileDialog& dialog, int index) {
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  // Setting the index from code does not emit the signals that a user's pick does, so both are
  // emitted by hand.
  types->setCurrentIndex(index);
  emit types->activated(index);
  emit types->textActivated(types->currentText());
}

// Gives each test its own home folder and headless UI. The member order matters: scope_ refers to
// ui_, so it is made after it and undone before it is destroyed.
class ImageFileDialogs : public ::testing::Test {
 protected:
  // The cache is pointed into the temporary home before the test body runs, so a test can tell
  // from the folder's existence whether a thumbnail was stored.
  ImageFileDialogs() { home_.setVariable("XDG_CACHE_HOME", (home_.root() / "cache").string()); }
  std::string at(const char* name) const { return (home_.root() / name).string(); }

  test::TestHome home_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

TEST_F(ImageFileDialogs, TheOpenDialogTakesTheTypesExtensionAndTheFolderButton) {
  writePage(home_.root() / "scan.png");
  CFileOpenDlgEx model(kOpenFilter, kImageKindAllImages);
  ImageOpenDialog dialog(model, "画像ファイルを開く", home_.root().string(), kOpenFilter);
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(dialog.typeIndex(), 5);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // Beside the file list.
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  EXPECT_GT(dialog.panel()->geometry().left(), types->geometry().right());

  // "scan" typed with JPEG chosen: not found, named with ".jpg".
  chooseType(dialog, 2);
  dialog.setNameText(QStringLiteral("scan"));
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  // The one message reports the missing scan.jpg. The same count after the second accept shows
  // that opening scan.png added none.
  ASSERT_EQ(ui_.messages().size(), 1u);
  // With PNG chosen it opens scan.png.
  chooseType(dialog, 3);
  dialog.setNameText(QStringLiteral("scan"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(model.chosen, std::vector<std::string>{at("scan.png")});
  // The kind follows the type picked in the dialog, not the all-images kind the model began with.
  EXPECT_EQ(model.GetImageKind(), kImageKindPng);
  EXPECT_EQ(ui_.messages().size(), 1u);

  CFileOpenDlgEx folderModel(kOpenFilter, kImageKindBmp);
  ImageOpenDialog folder(folderModel, "画像ファイルを開く", home_.root().string(), kOpenFilter);
  folder.show();
  auto* button = control<QPushButton>(folder, CFileOpenDlgEx::kIdFolder);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("フォルダ(&F)..."));
  button->click();
  // The folder button closes the dialog as rejected; folderRequested is what tells this from a
  // plain cancel.
  EXPECT_EQ(folder.result(), QDialog::Rejected);
  EXPECT_EQ(folderModel.folderRequested, 1);
}

TEST_F(ImageFileDialogs, ThePreviewShowsTheSelectedImageAndNoPdf) {
  const std::string page = writePage(home_.root() / "page.png");
  test::writeFile(home_.root() / "doc.pdf", "%PDF-1.4\n");
  CFileOpenDlgEx model(kOpenFilter, kImageKindAllImages);
  ImageOpenDialog dialog(model, "画像ファイルを開く", home_.root().string(), kOpenFilter);
  auto* show = control<QCheckBox>(dialog, CFileOpenDlgEx::kIdShowPreview);
  auto* save = control<QCheckBox>(dialog, CFileOpenDlgEx::kIdSavePreview);
  ASSERT_TRUE(show && save);
  // Saving previews depends on showing them, so that box stays disabled until the first one is
  // ticked.
  EXPECT_TRUE(show->isEnabled());
  EXPECT_FALSE(save->isEnabled());
  dialog.show();
  // The file is selected while the preview is still off, so the click on the box has to load the
  // file already selected.
  emit dialog.currentChanged(QString::fromStdString(page));
  show->click();
  EXPECT_TRUE(save->isEnabled());
  const QImage shown = dialog.preview()->grab().toImage();
  // value() is the brightness from 0 to 255. Row 20 falls in the black band and the lower sample
  // on the white page.
  EXPECT_LT(shown.pixelColor(shown.width() / 2, 20).value(), 60) << "the page's dark band";
  EXPECT_GT(shown.pixelColor(shown.width() / 2, shown.height() - 20).value(), 200);
  EXPECT_FALSE(fs::exists(home_.root() / "cache")) << "no thumbnail kept until asked";
  // Ticking the box stores the thumbnail of the image already on show, without a new selection.
  save->click();
  EXPECT_TRUE(fs::exists(home_.root() / "cache"));

  emit dialog.currentChanged(QString::fromStdString(at("doc.pdf")));
  // Both boxes are ticked by now, yet a PDF disables them and clears the pane to the button
  // colour, so the previous page does not stay visible.
  EXPECT_FALSE(show->isEnabled());
  EXPECT_FALSE(save->isEnabled());
  const QImage cleared = dialog.preview()->grab().toImage();
  EXPECT_EQ(cleared.pixelColor(cleared.width() / 2, 20), dialog.preview()->palette().color(QPalette::Button));
}

TEST_F(ImageFileDialogs, TheSaveDialogFollowsTheTypeAndNeverAsksToOverwrite) {
  // The target of the later save exists beforehand, so an overwrite question would show up among
  // the messages.
  test::writeFile(home_.root() / "page.tif", "old");
  CDrawFileSaveDlg model(kImageKindBmp);
  // With 0 here there is no current image, so that range button is disabled and the range for all
  // is checked instead.
  model.currentImage = 0;
  ImageSaveDialog dialog(model, "bmp", "page.bmp", home_.root().string(), kSaveFilter);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("画像ファイルの保存"));
  auto* current = control<QRadioButton>(dialog, CDrawFileSaveDlg::kIdCurrent);
  auto* all = control<QRadioButton>(dialog, CDrawFileSaveDlg::kIdAll);
  ASSERT_TRUE(current && all);
  EXPECT_FALSE(current->isEnabled());
  EXPECT_TRUE(all->isChecked());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

  chooseType(dialog, 5);  // TIFF(LZW圧縮)
  // The new type replaces the extension of the proposed name: page.bmp becomes page.tif.
  EXPECT_EQ(dialog.nameText(), QStringLiteral("page.tif"));
  EXPECT_EQ(model.GetImageKind(), kImageKindTiffLzw);
  chooseType(dialog, 10);  // multi-page LZW
  // The multi-page type leaves no range to choose. Going back to a single-page type enables only
  // the button for all, since there is still no current image.
  EXPECT_FALSE(all->isEnabled());
  EXPECT_FALSE(current->isEnabled());
  chooseType(dialog, 5);
  EXPECT_TRUE(all->isEnabled());
  EXPECT_FALSE(current->isEnabled()) << "still no image on show";

  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(ui_.messages().empty());
  EXPECT_EQ(dialog.chosenPath(), at("page.tif"));
  EXPECT_EQ(model.saveRange, CDrawFileSaveDlg::kRangeAll);
}

}  // namespace
}  // namespace quvel::app
