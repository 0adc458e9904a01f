/*
 * Checks the tables and helpers behind the toolbars: stored icon sizes, pixel sizes, button lists
 * and shaded image lists. A stored value gives an icon size, which together with the toolbar kind
 * gives the image size, and that gives the button size. Button lists are compared as whole
 * ToolButton values or reduced to their commands. The image tests first fix the shading arithmetic
 * on raw BGRA bytes, then run a bitmap through the builder that fills the normal, disabled and hot
 * lists.
 */
#include "app/shell/tool_bar_buttons.h"

#include <gtest/gtest.h>

#include <array>

#include "app/shell/command_enabling.h"

namespace quvel::app::shell {
namespace {

TEST(ToolBarButtons, ClassesAndSizes) {
  EXPECT_STREQ(toolBarClass(ToolBarKind::kMain).section, "MainToolBar");
  EXPECT_EQ(toolBarClass(ToolBarKind::kMain).defaultLarge, 1);
  EXPECT_EQ(toolBarClass(ToolBarKind::kAttr).defaultLarge, 0);
  EXPECT_EQ(toolBarClass(ToolBarKind::kFaq).bitmapLarge, kBitmapHelpLarge);
  // only 1 selects the large size
  for (auto [stored, size] : std::array<std::pair<int, int>, 4>{{{1, 32}, {0, 20}, {2, 20}, {-1, 20}}}) {
    EXPECT_EQ(iconSizeFromStored(stored), size) << stored;
  }
  EXPECT_EQ(storedFromIconSize(32), 1);
  EXPECT_EQ(storedFromIconSize(20), 0);

  struct Case {
    ToolBarKind kind;
    int iconSize;
    PixelSize image;
    PixelSize button;
  };
  // A button is its image plus 7 pixels in width and 6 in height: 48 x 28 gives 55 x 34.
  const Case cases[] = {
      {ToolBarKind::kAttr, 20, {20, 20}, {27, 26}},
      {ToolBarKind::kAttr, 32, {32, 32}, {39, 38}},
      {ToolBarKind::kMain, 20, {48, 28}, {55, 34}},
      {ToolBarKind::kMain, 32, {72, 39}, {79, 45}},
      // the transfer toolbar's small icons are 16 pixels although it keeps 20
      {ToolBarKind::kApp, 20, {16, 16}, {23, 22}},
      {ToolBarKind::kApp, 32, {32, 32}, {39, 38}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(imageSizeFor(c.kind, c.iconSize), c.image) << static_cast<int>(c.kind) << " " << c.iconSize;
    EXPECT_EQ(buttonSizeFor(c.image), c.button) << static_cast<int>(c.kind) << " " << c.iconSize;
  }
  EXPECT_EQ(comboFontHeight(20), 13);
  EXPECT_EQ(comboFontHeight(32), 22);
}

TEST(ToolBarButtons, AttributeSets) {
  const auto japanese = attrButtonsJapaneseEuropean();
  ASSERT_EQ(japanese.size(), 11u);
  EXPECT_EQ(japanese[2], (ToolButton{kCmdMixingDegree, 39, ButtonStyle::kWholeDropDown, {}, 0}));
  EXPECT_EQ(japanese[8], (ToolButton{kCmdSeparators, 32, ButtonStyle::kPlain, {}, 0}));
  EXPECT_EQ(japanese[10], (ToolButton{kCmdRuby, 35, ButtonStyle::kWholeDropDown, {}, 0}));
  const auto asian = attrButtonsAsian();
  ASSERT_EQ(asian.size(), 6u);
  EXPECT_EQ(asian[5].command, kCmdSeparators);
  EXPECT_EQ(attrButtonsAsianExtra(), (std::vector<ToolButton>{{kCmdAsianSettings, 34, ButtonStyle::kPlain, {}, 0}}));
  for (const auto& set : {japanese, asian}) {
    for (const ToolButton& b : set) {
      // The image number indexes the attribute bitmap's cells, so it must stay below their count.
      EXPECT_LT(b.image, kAttrCells);
    }
  }
}

TEST(ToolBarButtons, MainTransferAndHelpButtons) {
  // Drops the separators, so the indexes used below count commands only and do not shift when a
  // separator is added.
  auto commands = [](const std::vector<ToolButton>& buttons) {
    std::vector<int> out;
    for (const ToolButton& b : buttons) {
      if (b.style != ButtonStyle::kSeparator) {
        out.push_back(b.command);
      }
    }
    return out;
  };
  EXPECT_EQ(commands(mainToolBarButtons(0, 0, false)),
            (std::vector<int>{kCmdContinuous, kCmdWizard, kCmdOpenImage, kCmdCaptureScreen, kCmdLayout, kCmdRecognize,
                              kCmdSaveAs, kCmdOperationSettings}));
  // The first argument picks the command at position 0 and the second the one at position 2; the
  // others keep their places.
  EXPECT_EQ(commands(mainToolBarButtons(2, 1, false))[0], kCmdFolderWatch);
  EXPECT_EQ(commands(mainToolBarButtons(2, 1, false))[2], kCmdScan);
  EXPECT_EQ(commands(mainToolBarButtons(7, 2, false))[0], kCmdContinuous);  // another mode counts as 0
  EXPECT_EQ(commands(mainToolBarButtons(7, 2, false))[2], kCmdCamera);
  EXPECT_EQ(mainToolBarButtons(0, 0, true)[0].text, "連続自動処理");
  EXPECT_EQ(mainToolBarButtons(0, 0, false)[0].text, "");

  // With no targets the list is empty: the dummy button that otherwise ends it is left out too.
  EXPECT_TRUE(transferButtons({}).empty());
  const int targets[] = {32977, 33017, 33100};
  const auto transfer = transferButtons(targets);
  // Three targets and the closing dummy button make four.
  ASSERT_EQ(transfer.size(), 4u);
  EXPECT_EQ(transfer[0].style, ButtonStyle::kWholeDropDown);
  EXPECT_EQ(transfer[1].style, ButtonStyle::kDropDownArrow);
  // The third target gets image 2, its position in the list.
  EXPECT_EQ(transfer[2], (ToolButton{33100, 2, ButtonStyle::kPlain, {}, 0}));
  EXPECT_EQ(transfer[3], (ToolButton{kCmdTransferDummy, 0, ButtonStyle::kDropDownArrow, "DUMMY", 0}));

  EXPECT_EQ(helpButtons(), (std::vector<ToolButton>{{kCmdFaq, 0, ButtonStyle::kPlain, "よくある質問", 0},
                                                    {kCmdHelp, 1, ButtonStyle::kPlain, "操作説明", 0}}));
  EXPECT_EQ(numComboButtons(), (std::vector<ToolButton>{{0, -1, ButtonStyle::kSeparator, {}, 75}}));
  // The ampersand in Q&A is part of the text and has to survive the removal of mnemonics.
  EXPECT_EQ(withoutMnemonics(commandTip(kCmdFaq)), "よくある質問(Q&A)");
  EXPECT_EQ(commandTip(kCmdFieldJoining), "");
}

// Disabled images are lighter than a plain luminance grey, hot images
// darker; the fourth byte stays.
TEST(ToolBarButtons, ShadedImages) {
  // Four pixels in blue, green, red, alpha order. Black and white stay as they are in both
  // shadings. The expected numbers fit a power curve: for the last pixel the luminance is about
  // 124, and 255 * sqrt(124 / 255) cut to a whole number is 177 in all three colours. Hot shading
  // works on each colour by itself, so 50, 100, 200 become 26, 68, 181 and the hue remains.
  const std::vector<std::uint8_t> bgra = {0, 0, 0, 255, 255, 255, 255, 7, 128, 128, 128, 0, 50, 100, 200, 9};
  EXPECT_EQ(shadeDisabled(bgra),
            (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 7, 180, 180, 180, 0, 177, 177, 177, 9}));
  EXPECT_EQ(shadeHot(bgra), (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 7, 97, 97, 97, 0, 26, 68, 181, 9}));
}

// Two 1 x 1 cells of a 32-bit bitmap go into all three lists, shaded; a
// 24-bit bitmap adds nothing.
TEST(ToolBarButtons, BuildShadedImageLists) {
  const BitmapPixels bitmap{2, 1, 32, {128, 128, 128, 77, 0, 0, 0, 255}};
  ImageList normal;
  ImageList disabled;
  ImageList hot;
  ASSERT_TRUE(BuildShadedImageLists(bitmap, {1, 1}, 2, normal, disabled, hot));
  // The normal list keeps the source bytes; only the other two are shaded.
  EXPECT_EQ(normal.images, (std::vector<std::vector<std::uint8_t>>{{128, 128, 128, 77}, {0, 0, 0, 255}}));
  EXPECT_EQ(disabled.images[0], (std::vector<std::uint8_t>{180, 180, 180, 77}));
  EXPECT_EQ(hot.images[0], (std::vector<std::uint8_t>{97, 97, 97, 77}));
  EXPECT_EQ(hot.cell, (PixelSize{1, 1}));
  // Six bytes are the right amount for two 24-bit pixels, so the depth alone causes the refusal.
  const BitmapPixels deep24{2, 1, 24, {128, 128, 128, 0, 0, 0}};
  EXPECT_FALSE(BuildShadedImageLists(deep24, {1, 1}, 2, normal, disabled, hot));
  // The lists still held the images of the first call, so this shows that a refused bitmap also
  // empties them.
  EXPECT_TRUE(normal.images.empty() && disabled.images.empty() && hot.images.empty());
  // Two 32-bit pixels need 8 bytes; with 3 the bitmap is refused although its depth is right.
  const BitmapPixels shortBytes{2, 1, 32, {1, 2, 3}};
  EXPECT_FALSE(BuildShadedImageLists(shortBytes, {1, 1}, 2, normal, disabled, hot));
}

}  // namespace
}  // namespace quvel::app::shell
