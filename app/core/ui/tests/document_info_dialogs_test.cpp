// The document information dialogs clicked through offscreen, the file
// icons, and the dialogs' pictures (file_information.png,
// epub_information.png in $QUVEL_SCREENSHOT_DIR).

#include "app/core/ui/document_info_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/core/ui/tests/dialog_controls.h"
#include "app/core/ui/tests/dialog_picture.h"

namespace quvel::app {
namespace {

using test::child;
using test::button;

// Drives the file information and EPUB information dialogs over plain model objects. A dialog
// fills its widgets from the model when it is built and writes them back when OK is clicked, so a
// test sets the model first, builds the dialog, edits the widgets by control id and reads the
// model again. File icons are checked for their size limits, and both dialogs are saved as
// pictures.
TEST(DocumentInfoDialogs, FileInfoEditsFourTextsAndShowsTwo) {
  CFileInfoDlg model;
  model.title = "旧題";
  model.creator = "Quorvel PRO";
  model.converter = "quvel";
  FileInfoDialog dialog(model);
  auto* title = child<QLineEdit>(dialog, CFileInfoDlg::kIdTitle);
  EXPECT_EQ(title->text(), QStringLiteral("旧題"));
  EXPECT_EQ(title->maxLength(), 255);
  EXPECT_EQ(child<QLabel>(dialog, CFileInfoDlg::kIdCreator)->text(), QStringLiteral("Quorvel PRO"));
  title->setText(QStringLiteral("会議録"));
  child<QLineEdit>(dialog, CFileInfoDlg::kIdKeywords)->setText(QStringLiteral("議事,2026"));
  // Cancel leaves the model alone, but the dialog object and its edited texts live on, so the OK
  // click after it still stores them.
  button(dialog, "cancel")->click();
  EXPECT_EQ(model.title, "旧題");
  button(dialog, "ok")->click();
  EXPECT_EQ(model.title, "会議録");
  EXPECT_EQ(model.keywords, "議事,2026");
  EXPECT_EQ(model.converter, "quvel");
}

TEST(DocumentInfoDialogs, EpubCoverBoxOnlyForEpub) {
  // Kind 106 has the cover box. For 105 the box is hidden and unticked although coverPage starts
  // at 1, and OK then writes 0 back.
  for (int kind : {106, 105}) {
    CEpubInfoDlg model;
    model.outputKind = kind;
    model.coverPage = 1;
    EpubInfoDialog dialog(model);
    // A child widget counts as visible only when its window is shown, so this must come before the
    // isVisible() check.
    dialog.show();
    auto* cover = child<QCheckBox>(dialog, CEpubInfoDlg::kIdCover);
    EXPECT_EQ(cover->isVisible(), kind == 106);
    EXPECT_EQ(cover->isChecked(), kind == 106);
    child<QLineEdit>(dialog, CEpubInfoDlg::kIdAuthor)->setText(QStringLiteral("夏目"));
    button(dialog, "ok")->click();
    EXPECT_EQ(model.coverPage, kind == 106 ? 1 : 0);
    EXPECT_EQ(model.author, "夏目");
  }
}

TEST(DocumentInfoDialogs, FileIconsHaveTheirSizes) {
  const CFileInfo file("/bin/sh");
  EXPECT_EQ(file.GetFileName(), "sh");
  const QPixmap large = fileIcon(file, true);
  const QPixmap small = fileIcon(file, false);
  EXPECT_LE(large.width(), 32);
  EXPECT_LE(small.width(), 16);
}

TEST(DocumentInfoDialogs, Screenshots) {
  CFileInfoDlg info;
  info.title = "第3回 企画会議 議事録";
  info.subtitle = "2026年12月";
  info.author = "総務部";
  info.keywords = "会議,議事録";
  info.creator = "Quorvel PRO";
  info.converter = "quvel PDF";
  FileInfoDialog infoDialog(info);
  test::saveDialogPicture(infoDialog, "file_information.png");

  CEpubInfoDlg epub;
  // With this kind the cover box appears in the picture, ticked by coverPage.
  epub.outputKind = 106;
  epub.title = "吾輩は猫である";
  epub.author = "夏目漱石";
  epub.coverPage = 1;
  EpubInfoDialog epubDialog(epub);
  test::saveDialogPicture(epubDialog, "epub_information.png");
}

}  // namespace
}  // namespace quvel::app
