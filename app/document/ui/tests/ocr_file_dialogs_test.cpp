// The OCR document file's save dialog driven offscreen, and its picture
// (ocr_file_save_dialog.png in $QUVEL_SCREENSHOT_DIR).

#include "app/document/ui/ocr_file_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/core/page_selection.h"
#include "app/core/select_item.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/tests/window_pictures.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// The chooser leaves the rows `keep` selected and ends with OK.
class ScriptedSaveDialog : public OcrFileSaveDialog {
 public:
  using OcrFileSaveDialog::OcrFileSaveDialog;
  // One flag per page entry, in entry order. The test fills it before it clicks the choose button,
  // because runChooser hands it over as it stands.
  std::vector<bool> keep;

 protected:
  // Plays the user's part without a modal loop: the selection is replaced between start and
  // accept, and true reports OK. A click on the choose button therefore returns with the selection
  // already made.
  bool runChooser(CSelectItem& chooser) override {
    chooser.start();
    chooser.selectionChanged(keep);
    chooser.accept();
    return true;
  }
};

// Owns the page selection block and a save model that points into it. The block is declared first,
// so it is destroyed after the model. A test declares this before its dialog, since the dialog
// writes its changes into this model.
struct Pages {
  explicit Pages(int mark = 0, bool imageView = false, int range = 0) {
    block.reset(makePageSelectionBlock(std::vector<SelectedPageEntry>{
        {0, 1, "会議資料_1.png"}, {0, 2, "請求書_2024.png"}, {0, 3, "縦書き見本.jpg"}}));
    // Has to match the number of entries put in the block above.
    model.entryCount = 3;
    model.entries = block.get();
    model.curPageMark = mark;
    model.hasImageView = imageView;
    model.rangeChoice = range;
  }
  UniqueGHandle block;
  COcrFileSaveDlg model;
};

// Looks a control up by its numeric id, which the dialog uses in decimal as the object name. The
// result is null when no child has that name and type, so callers assert before use.
template <typename T>
T* control(QWidget& dialog, int id) {
  return dialog.findChild<T*>(QString::number(id));
}

// One dialog is taken through a whole session: the corrected start range, an OK refused for want
// of pages, the choice of two pages, and an OK that succeeds. Each step relies on the state the
// one before it left.
TEST(OcrFileSaveDialog, PanelRangesChooserAndTheEmptyRangeVeto) {
  test::TestHome home;
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scope(ui);
  // Starts on the current page with mark 0 and no image view, the combination in which that range
  // is not available. The dialog has to fall back to range 0, all pages.
  Pages pages(0, false, COcrFileSaveDlg::kRangeCurrent);
  pages.model.monochrome = 1;
  ScriptedSaveDialog dialog(pages.model, home.root().string());
  dialog.keep = {true, false, true};
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("OCRファイルの保存"));
  EXPECT_EQ(dialog.labelText(QFileDialog::Reject), QStringLiteral("キャンセル"));
  EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("quv"));
  auto* all = control<QRadioButton>(dialog, 20702);
  auto* current = control<QRadioButton>(dialog, 20703);
  auto* chosen = control<QRadioButton>(dialog, 20704);
  auto* choose = control<QPushButton>(dialog, 20722);
  auto* countLabel = control<QLabel>(dialog, 1568);
  auto* count = control<QLabel>(dialog, 20724);
  auto* monochrome = control<QCheckBox>(dialog, 1677);
  ASSERT_TRUE(all && current && chosen && choose && countLabel && count && monochrome);
  EXPECT_EQ(monochrome->text(), QStringLiteral("カラー画像を白黒に減色して保存(&M)"));
  EXPECT_EQ(countLabel->text(), QStringLiteral("選択数："));
  EXPECT_TRUE(monochrome->isChecked());
  // Not recognised and no image view: the current page cannot be chosen.
  EXPECT_FALSE(current->isEnabled());
  EXPECT_TRUE(all->isChecked());
  EXPECT_EQ(pages.model.rangeChoice, 0);
  // The three controls belong to the chosen range, so one of them being enabled under another
  // range fails the check.
  EXPECT_FALSE(choose->isEnabled() || countLabel->isEnabled() || count->isEnabled());

  dialog.show();
  // The focus check further down needs an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  chosen->click();
  EXPECT_TRUE(choose->isEnabled() && countLabel->isEnabled() && count->isEnabled());
  // No entry in the block is selected yet, which is what makes the first OK fail.
  EXPECT_EQ(count->text(), QStringLiteral("0"));
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("Untitled"));
  name->setText(QStringLiteral("作業"));
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible()) << "nothing chosen";
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(ui.messages()[0].text).value_or(""), "保存範囲が指定されていません。");
  // The refusal leads the user to the remedy: the choose button takes both the default role and
  // the focus from the accept button, and the typed name stays.
  EXPECT_TRUE(choose->isDefault());
  EXPECT_FALSE(dialog.acceptButton()->isDefault());
  EXPECT_TRUE(choose->hasFocus());
  EXPECT_EQ(name->text(), QStringLiteral("作業"));

  // Runs the scripted chooser with {true, false, true}, so two of the three pages count as chosen.
  choose->click();
  EXPECT_EQ(count->text(), QStringLiteral("2"));
  monochrome->click();
  // The model follows the check box at the click, before OK.
  EXPECT_EQ(pages.model.monochrome, 0);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(pages.model.chosenCount, 2);
  EXPECT_EQ(pages.model.rangeChoice, COcrFileSaveDlg::kRangeChosen);
  // The name was typed without an extension, so the default suffix completes it.
  EXPECT_EQ(dialog.chosenFiles(), std::vector<std::string>{(home.root() / "作業.quv").string()});
  // The selection is kept in the shared block itself, where the code that saves can read it.
  EXPECT_EQ(CountSelectedPageEntries(3, pages.block.get()), 2);
}

// An empty title gives the standard caption, and the file mode permits several existing files at
// once.
TEST(OcrFileSaveDialog, TheOpenDialogTakesSeveralOcrFiles) {
  const auto dialog = makeOcrFileOpenDialog(nullptr, "");
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("OCRファイルを開く"));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("OCRファイル (*.quv, *.qve) (*.quv *.qve)")});
}

// Shows the dialog over a folder with three files and a selection made in advance, so that the
// picture has both a filled list and a count of 2.
TEST(OcrFileSaveDialog, ScreenshotOfTheSaveDialog) {
  test::TestHome home;
  const fs::path folder = home.documents() / "OCR";
  for (const char* file : {"会議資料.quv", "請求書_2024.quv", "作業ファイル.quv"}) test::writeFile(folder / file, "q");
  Pages pages(1, true, COcrFileSaveDlg::kRangeChosen);
  SetPageEntrySelections(3, pages.block.get(), {true, false, true});  // as the chooser left them
  OcrFileSaveDialog dialog(pages.model, folder.string());
  dialog.setViewMode(QFileDialog::Detail);
  dialog.resize(760, 560);
  auto* model = dialog.findChild<QFileSystemModel*>();
  // QFileSystemModel reads folders in the background, so the picture has to wait for its signal.
  // Without such a model the flag stays false and the wait below fails after five seconds.
  bool loaded = false;
  if (model != nullptr) {
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&](const QString& f) {
      if (f == QString::fromStdString(folder.string())) loaded = true;
    });
  }
  dialog.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 5000));
  // Lets the events that follow the load, such as layout and painting, run before the grab.
  QTest::qWait(50);
  EXPECT_EQ(control<QLabel>(dialog, 20724)->text(), QStringLiteral("2"));
  const QImage picture = dialog.grab().toImage();
  EXPECT_GE(picture.width(), 700);
  test::savePictureIfAsked(picture, "ocr_file_save_dialog.png");
  dialog.hide();
}

}  // namespace
}  // namespace quvel::app
