// The recognition-result save dialog and the delimiter dialog driven
// offscreen, and their pictures (result_save_dialog_rtf.png,
// result_save_dialog_pdf.png and delimiter_dialog.png in
// $QUVEL_SCREENSHOT_DIR).

#include "app/document/ui/result_save_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/core/page_selection.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/document_info_dialogs.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/document/result_save_kinds.h"
#include "app/document/ui/delimiter_dialog.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using D = CFileSaveDlgEx;

// The width check catches a widget that was never laid out. Its limit of 300 lies below the
// narrowest dialog pictured here, which is resized to 320.
void savePicture(QWidget& widget, const char* name) {
  const QImage picture = widget.grab().toImage();
  EXPECT_GE(picture.width(), 300);
  test::savePictureIfAsked(picture, name);
}

// Three pages, the current one 2; a layout of three text areas.
struct Pages {
  Pages() {
    block.reset(makePageSelectionBlock(std::vector<SelectedPageEntry>{
        {0, 1, "会議資料_1.png"}, {0, 2, "請求書_2024.png"}, {0, 3, "縦書き見本.jpg"}}));
    // Three areas of the same kind give the field number list its three rows, which the screenshot
    // test counts.
    context.areas.resize(3);
    for (auto& area : context.areas) area.kind = 100;
  }
  // Builds a fresh model for each dialog, all of them pointing to the one block owned here, so
  // this object must outlive them. The name maker turns an area number into a recognisable
  // heading: area 2 gives "見出し2".
  D model(int code) const {
    D dialog("会議資料");
    dialog.pages = block.get();
    dialog.pageCount = 3;
    dialog.currentPage = 2;
    dialog.outputKind = code;
    dialog.nameFromField = [](int area) { return "見出し" + std::to_string(area); };
    return dialog;
  }
  UniqueGHandle block;
  ResultSaveDialogContext context;
};

// Finds a control by its id, written in decimal as the object name; null when the name or the type
// does not match.
template <typename T>
T* control(QWidget& dialog, int id) {
  return dialog.findChild<T*>(QString::number(id));
}

// Follows one dialog from output kind 2 to kind 5, through the information dialog, a refused
// overwrite and an accepted name. The order matters: the message count of 1 holds only if nothing
// before the overwrite question has put up a message.
TEST(ResultSaveDialog, TheTypeChangeAndTheOkVeto) {
  test::TestHome home;
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scope(ui);
  // The target that the later change of extension runs into.
  test::writeFile(home.root() / "report.pdf", "kept");
  Pages pages;
  D model = pages.model(2);
  ResultSaveDialog dialog(model, pages.context, "", home.root().string());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("名前を付けて保存"));
  auto* layout = control<QComboBox>(dialog, D::kIdLayout);
  auto* style = control<QCheckBox>(dialog, D::kIdStyle);
  auto* docInfo = control<QPushButton>(dialog, D::kIdDocInfo);
  ASSERT_TRUE(layout && style && docInfo);
  EXPECT_TRUE(layout->isVisible());
  EXPECT_FALSE(style->isVisible());
  EXPECT_EQ(layout->count(), 3);

  // The user picks PDF: the name follows, the layout list goes, the
  // document information comes.
  dialog.setNameText(QStringLiteral("report.rtf"));
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  // Setting the index from code does not emit the activated signals, which Qt keeps for a user's
  // choice. They are emitted by hand below so that the dialog sees a real pick. The row is
  // computed from the kind because list positions and kinds are different numbers.
  types->setCurrentIndex(ListPositionFromKind(5, 0));
  emit types->activated(types->currentIndex());
  emit types->textActivated(types->currentText());
  // Only the extension changes; the stem "report" is kept.
  EXPECT_EQ(dialog.nameText(), QStringLiteral("report.pdf"));
  EXPECT_FALSE(layout->isVisible());
  EXPECT_TRUE(model.control(D::kIdDocInfo).enabled);
  ASSERT_TRUE(docInfo->isEnabled());
  // Its saved-file dialog, the title typed and OK: the model takes it.
  QTimer::singleShot(50, [] {
    // Runs inside the modal loop that the click below starts, so the active modal widget should be
    // the information dialog.
    auto* info = dynamic_cast<FileInfoDialog*>(QApplication::activeModalWidget());
    if (info == nullptr) {
      ADD_FAILURE() << "no saved-file information dialog";
      // Closing an unexpected dialog lets the click return, so the test fails instead of hanging.
      if (QWidget* other = QApplication::activeModalWidget(); other != nullptr) other->close();
      return;
    }
    info->findChild<QLineEdit*>(QStringLiteral("1503"))->setText(QStringLiteral("四半期報告"));
    info->accept();
  });
  // Returns only when the information dialog has closed, which is why the timer had to be set
  // beforehand.
  docInfo->click();
  EXPECT_EQ(model.title, "四半期報告");

  // An existing target, answered No: the dialog stays with the name.
  ui.setAnswer(ui::MessageResult::No);
  // The name matches the file written at the start, so OK asks its question and the No keeps the
  // dialog open.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(dialog.nameText(), QStringLiteral("report.pdf"));
  // Withdraws the scripted No. The next name has no existing file to collide with.
  ui.setAnswer(std::nullopt);
  dialog.setNameText(QStringLiteral("x"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // "x" was typed bare; the extension comes from the PDF kind chosen above.
  EXPECT_EQ(dialog.acceptedPath(), (home.root() / "x.pdf").string());
  EXPECT_EQ(model.outputKind, 5);
}

// The dialog edits a copy of the delimiter model. A change shows in the dialog's own model at
// once, while the model passed in keeps its starting indices.
TEST(ResultSaveDialog, TheDelimiterDialogWritesBackOnlyAfterOk) {
  CSelectCustomDelimiterDlg model;
  DelimiterDialog dialog(model);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("区切り文字設定"));
  auto* page = control<QComboBox>(dialog, 1669);
  auto* cell = control<QComboBox>(dialog, 1666);
  ASSERT_TRUE(page && cell);
  EXPECT_EQ(page->count(), 4);
  EXPECT_EQ(page->currentText(), QStringLiteral("なし"));
  EXPECT_EQ(cell->currentText(), QStringLiteral("タブ"));
  cell->setCurrentIndex(0);
  // The cell list feeds the first of the four indices, which goes from 1 to 0; the other three are
  // untouched.
  EXPECT_EQ(dialog.model().indices, (std::array<int, 4>{0, 2, 2, 3}));
  EXPECT_EQ(model.indices, (std::array<int, 4>{1, 2, 2, 3})) << "the caller's copy waits for OK";
}

TEST(ResultSaveDialog, ScreenshotsOfTheSaveDialogAndTheDelimiters) {
  test::TestHome home;
  const fs::path folder = home.documents() / "認識結果";
  for (const char* file : {"会議資料.rtf", "請求書_2024.pdf", "議事録.txt", "売上表.xls"}) {
    test::writeFile(folder / file, "saved");
  }
  Pages pages;
  // Each kind gets its own model and dialog, so nothing set for the first picture carries over
  // into the second.
  for (const int code : {2, 5}) {
    D model = pages.model(code);
    model.pictureOutput = 1;
    model.layoutChoice = 0;
    ResultSaveDialog dialog(model, pages.context, "", folder.string());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(820, 640);
    auto* files = dialog.findChild<QFileSystemModel*>();
    // Set once the folder has been read in the background; a grab before that could show an empty
    // file list.
    bool loaded = false;
    if (files != nullptr) {
      QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog, [&](const QString& f) {
        if (f == QString::fromStdString(folder.string())) loaded = true;
      });
    }
    dialog.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 5000));
    QTest::qWait(50);
    // One row for each layout area in the context.
    EXPECT_EQ(control<QComboBox>(dialog, D::kIdFieldNumber)->count(), 3);
    savePicture(dialog, code == 2 ? "result_save_dialog_rtf.png" : "result_save_dialog_pdf.png");
    dialog.hide();
  }
  CSelectCustomDelimiterDlg delimiters;
  DelimiterDialog dialog(delimiters);
  // Fixes the width for a steady picture and leaves the height to the layout.
  dialog.resize(320, dialog.sizeHint().height());
  dialog.show();
  QTest::qWait(20);
  savePicture(dialog, "delimiter_dialog.png");
  dialog.hide();
}

}  // namespace
}  // namespace quvel::app
