// The page chooser's Qt dialog driven offscreen, and its picture
// (page_chooser.png in $QUVEL_SCREENSHOT_DIR).

#include "app/core/ui/select_item_dialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/core/page_selection.h"
#include "app/core/ui/tests/window_pictures.h"

namespace quvel::app {
namespace {

// Sets up a page chooser over a block of three page entries and checks that the dialog writes the
// new selection back into that block. The struct builds the block and hands its pointer to the
// model, and SelectItemDialog then works on the model. OK becomes available once a page is
// selected after a change, and clicking it updates the flags that the test reads back.
struct Chooser {
  Chooser()
      : block(makePageSelectionBlock(std::vector<SelectedPageEntry>{
            {1, 1, "会議資料_1.png"}, {0, 2, "請求書_2024.png"}, {1, 3, "縦書き見本.jpg"}})) {
    // The count must match the three entries in the block. The model gets a plain pointer, while
    // ownership stays with the handle.
    model.Setup(3, block.get(), true);
  }
  // Declared before the model so that the block is destroyed after it.
  UniqueGHandle block;
  CSelectItem model;
};

TEST(SelectItemDialog, OkWaitsForAChangeAndWritesTheFlags) {
  Chooser c;
  ASSERT_TRUE(c.model.SetTitle("印刷ページの選択"));
  SelectItemDialog dialog(c.model);
  auto* list = dialog.findChild<QListWidget*>(QStringLiteral("20723"));
  auto* label = dialog.findChild<QLabel*>(QStringLiteral("1536"));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
  ASSERT_TRUE(list && label && ok);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷ページの選択"));
  EXPECT_EQ(label->text(), QStringLiteral("画像リスト(&L):"));
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("請求書_2024.png"));
  // Entries 1 and 3 carry the flag 1, so those two rows start out selected.
  EXPECT_EQ(list->selectedItems().size(), 2);
  EXPECT_FALSE(ok->isEnabled());

  // An empty selection is a change too, but it must not enable OK.
  list->clearSelection();
  EXPECT_FALSE(ok->isEnabled());
  list->item(1)->setSelected(true);
  EXPECT_TRUE(ok->isEnabled());
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(c.model.GetSelCount(), 1);
  std::vector<std::uint16_t> flags;
  // Read from the block itself: page 2 is now set, and the flags of pages 1 and 3 have been
  // cleared.
  for (const auto& e : readPageSelectionBlock(3, c.block.get())) flags.push_back(e.selected);
  EXPECT_EQ(flags, (std::vector<std::uint16_t>{0, 1, 0}));
}

TEST(SelectItemDialog, ScreenshotOfThePageChooser) {
  Chooser c;
  SelectItemDialog dialog(c.model);
  dialog.resize(360, 280);
  dialog.show();
  // Lets pending layout and paint events run before the window is grabbed.
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  EXPECT_GE(picture.width(), 300);
  test::savePictureIfAsked(picture, "page_chooser.png");
  dialog.hide();
}

}  // namespace
}  // namespace quvel::app
