// The page chooser's model over a page-selection block.

#include "app/core/select_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/page_selection.h"

namespace quvel::app {
namespace {

// Checks the page chooser against a page-selection block that the test owns. Setup hands over the
// count and the raw handle, start loads the rows, selectionChanged replaces the whole selection,
// and accept writes the flags back into the block. The helper reads the block afresh, so the tests
// see what was really stored and not the chooser's own state. The block must outlive the chooser's
// use of it.
std::vector<std::uint16_t> flagsOf(std::int16_t count, GHandle block) {
  std::vector<std::uint16_t> flags;
  for (const auto& e : readPageSelectionBlock(count, block)) flags.push_back(e.selected);
  return flags;
}

TEST(SelectItem, RowsFollowTheFlagsAndOkWaitsForAChangeThatLeavesARow) {
  UniqueGHandle block(makePageSelectionBlock(std::vector<SelectedPageEntry>{
      {1, 1, "one.tif"}, {0, 2, "two.tif"}, {1, 3, "three.tif"}}));
  CSelectItem chooser;
  chooser.Setup(3, block.get(), false);
  chooser.start();
  EXPECT_EQ(chooser.rowNames(), (std::vector<std::string>{"one.tif", "two.tif", "three.tif"}));
  EXPECT_EQ(chooser.rowsSelected(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(chooser.GetSelCount(), 2);
  EXPECT_FALSE(chooser.okEnabled()) << "nothing changed yet";

  chooser.selectionChanged({false, false, false});
  EXPECT_FALSE(chooser.okEnabled()) << "no row left";
  chooser.selectionChanged({false, true, false});
  EXPECT_TRUE(chooser.okEnabled());
  // One value per row, in row order. The count stays 2 as at the start, so the flags are what
  // prove that accept wrote.
  chooser.selectionChanged({true, true, false});
  chooser.accept();
  EXPECT_EQ(flagsOf(3, block.get()), (std::vector<std::uint16_t>{1, 1, 0}));
  EXPECT_EQ(chooser.GetSelCount(), 2);
}

TEST(SelectItem, ANullBlockOrNoCountGivesAnEmptyList) {
  UniqueGHandle block(makePageSelectionBlock(std::vector<SelectedPageEntry>{{1, 1, "one.tif"}}));
  const struct {
    std::int16_t count;
    GHandle block;
  } cases[] = {{1, nullptr}, {0, block.get()}, {-1, block.get()}};
  // A negative count is treated like zero, even with a valid block.
  for (const auto& c : cases) {
    CSelectItem chooser;
    chooser.Setup(c.count, c.block, false);
    chooser.start();
    EXPECT_TRUE(chooser.rowNames().empty()) << c.count;
    // One value for a list without rows must not enable OK, and accept, called anyway, must not
    // write it to the block.
    chooser.selectionChanged({true});
    EXPECT_FALSE(chooser.okEnabled()) << c.count;
    chooser.accept();
    EXPECT_EQ(chooser.GetSelCount(), 0);
  }
  EXPECT_EQ(flagsOf(1, block.get()), std::vector<std::uint16_t>{1}) << "the block is untouched";
}

TEST(SelectItem, TextsOfAHundredCharactersAreRefused) {
  CSelectItem chooser;
  EXPECT_EQ(chooser.title(), "保存の選択");
  EXPECT_EQ(chooser.okText(), "OK");
  EXPECT_EQ(chooser.listLabel(), "認識した画像リスト(&L):");
  std::string kanji99;
  // The limit counts characters, not bytes: 99 of these take 297 bytes and pass. A refused text
  // leaves the previous one in place.
  for (int i = 0; i < 99; ++i) kanji99 += "頁";
  EXPECT_TRUE(chooser.SetTitle(kanji99)) << "99 characters, 297 bytes";
  EXPECT_FALSE(chooser.SetTitle(kanji99 + "頁"));
  EXPECT_EQ(chooser.title(), kanji99);
  EXPECT_TRUE(chooser.SetOkText("印刷"));
  EXPECT_FALSE(chooser.SetOkText(std::string(100, 'x')));
  EXPECT_EQ(chooser.okText(), "印刷");
  chooser.Setup(0, nullptr, true);
  EXPECT_EQ(chooser.listLabel(), "画像リスト(&L):");
}

}  // namespace
}  // namespace quvel::app
