// The open dialog and the folder browser over a folder of sample pages,
// rendered offscreen, and the page images' open dialog previewing a page
// and their save dialog. With $QUVEL_SCREENSHOT_DIR set, the pictures are
// saved there (scripts/screenshots.sh) as open-file-dialog.png,
// browse-folder.png, image_open_dialog.png and image_save_dialog.png.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "app/core/string_table.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/file_dialogs.h"
#include "app/core/ui/image_file_dialogs.h"
#include "app/core/ui/tests/window_pictures.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// A small page of Japanese text, as a scanner would leave it.
void writeSamplePage(const fs::path& path, const QString& heading) {
  QImage page(620, 877, QImage::Format_Grayscale8);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.setPen(Qt::black);
  painter.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 22, QFont::Bold));
  painter.drawText(QRect(50, 50, 520, 50), Qt::AlignLeft, heading);
  painter.setFont(QFont(QStringLiteral("Noto Serif CJK JP"), 11));
  const QString line = QString::fromUtf8("本日は晴天なり。明日の天気は曇りのち雨となる見込みです。");
  for (int y = 130; y < 800; y += 26) painter.drawText(QRect(50, y, 520, 24), Qt::AlignLeft, line);
  painter.end();
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(page.save(QString::fromStdString(path.string())));
}

// The sample pages of the program folder: pages of three kinds in
// "Sample Files" and in two folders of their own.
fs::path makeSampleFiles(const test::TestHome& home) {
  const fs::path samples = home.dataFolder() / "Sample Files";
  writeSamplePage(samples / "会議資料_1.png", QString::fromUtf8("会議資料"));
  writeSamplePage(samples / "請求書_2024.png", QString::fromUtf8("請求書"));
  writeSamplePage(samples / "縦書き見本.jpg", QString::fromUtf8("縦書き見本"));
  writeSamplePage(samples / "scan0001.bmp", QStringLiteral("scan 0001"));
  writeSamplePage(samples / "スキャン" / "scan0002.png", QStringLiteral("scan 0002"));
  writeSamplePage(samples / "帳票" / "注文書.png", QString::fromUtf8("注文書"));
  return samples;
}

// Shows the dialog, waits until its list is filled and returns its picture
// (saved under `name` when pictures are asked for).
QImage showAndGrab(QFileDialog& dialog, const fs::path& folder, const char* name) {
  dialog.setViewMode(QFileDialog::Detail);
  dialog.resize(820, 520);
  auto* model = dialog.findChild<QFileSystemModel*>();
  bool loaded = false;
  QMetaObject::Connection watch;
  if (model != nullptr) {
    watch = QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&](const QString& loadedFolder) {
      if (loadedFolder == QString::fromStdString(folder.string())) loaded = true;
    });
  }
  dialog.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 5000)) << "the folder's list was not filled";
  QObject::disconnect(watch);
  QTest::qWait(50);
  const QImage picture = dialog.grab().toImage();
  test::savePictureIfAsked(picture, name);
  dialog.hide();
  return picture;
}

int rowsIn(QFileDialog& dialog, const fs::path& folder) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  return model == nullptr ? -1 : model->rowCount(model->index(QString::fromStdString(folder.string())));
}

TEST(FileDialogScreenshots, OpenDialogAndFolderBrowserOverSamplePages) {
  test::TestHome home;
  const fs::path samples = makeSampleFiles(home);

  const auto open = makeOpenFileDialog(nullptr, samples.string(), kIdsImageOpenTitle, kIdsImageOpenFilter, false);
  ASSERT_NE(open, nullptr);
  open->selectNameFilter(open->nameFilters().last());  // every supported image
  const QImage openPicture = showAndGrab(*open, samples, "open-file-dialog.png");
  EXPECT_GE(openPicture.width(), 800);
  EXPECT_EQ(rowsIn(*open, samples), 6) << "four pages and two folders";

  const std::string title = utf8ToCp932("画像保存フォルダを指定して下さい。").value();
  const auto browse = makeFolderDialog(nullptr, title, home.dataFolder().string(), samples.string());
  ASSERT_NE(browse, nullptr);
  const QImage browsePicture = showAndGrab(*browse, samples, "browse-folder.png");
  EXPECT_GE(browsePicture.width(), 800);
}

TEST(FileDialogScreenshots, ImageDialogsPreviewingAPage) {
  test::TestHome home;
  home.setVariable("XDG_CACHE_HOME", (home.root() / "cache").string());
  const fs::path samples = makeSampleFiles(home);
  const std::string filter(stringUtf8(kIdsImageOpenFilter));
  CFileOpenDlgEx openModel(filter, kImageKindAllImages);
  ImageOpenDialog open(openModel, std::string(stringUtf8(kIdsImageOpenTitle)), samples.string(), filter);
  const QString page = QString::fromStdString((samples / "請求書_2024.png").string());
  open.selectFile(page);
  emit open.currentChanged(page);
  open.findChild<QCheckBox*>(QString::number(CFileOpenDlgEx::kIdShowPreview))->click();
  const QImage openPicture = showAndGrab(open, samples, "image_open_dialog.png");
  EXPECT_GE(openPicture.width(), 800);

  CDrawFileSaveDlg saveModel(kImageKindTiffLzw);
  saveModel.currentImage = 2;
  ImageSaveDialog save(saveModel, "tif", "請求書_2024.tif", samples.string(),
                       std::string(stringUtf8(kIdsImageSaveFilter)));
  const QImage savePicture = showAndGrab(save, samples, "image_save_dialog.png");
  EXPECT_GE(savePicture.width(), 800);
}

}  // namespace
}  // namespace quvel::app
