// The drop-downs' items by button and recognition state, the File menu's
// acquisition and paste-back items, and the frame's context menu.

#include "app/shell/drop_down_menus.h"

#include <gtest/gtest.h>

#include <vector>

namespace quvel::app::shell {
namespace {

// Reduces a menu to its command ids in order, so tests can compare content and order without the
// texts. A separator shows up as 0.
std::vector<int> commandsOf(const MenuItems& items) {
  std::vector<int> commands;
  for (const MenuItem& item : items) commands.push_back(item.command);
  return commands;
}

struct DropDownCase {
  const char* name;
  int button;
  DropDownState state;
  std::vector<int> commands;
};

TEST(DropDownMenus, ItemsByButtonAndState) {
  // The default state is the Japanese one. The states below name just the fields that differ and
  // leave the rest at their defaults.
  const DropDownState japanese{};
  const DropDownState english{.attrLanguage = 35003};
  const DropDownState german{.attrLanguage = 35007};
  const DropDownState mixed{.attrLanguage = 35004};
  const DropDownState englishAsian{.attrLanguage = 35003, .multiLangMode = 2};
  // This state and the next differ in existingAreaChosen alone. With it the column menu loses
  // 51459; layout processing without it keeps all five items.
  const DropDownState areaChosen{.layoutProcessing = true, .existingAreaChosen = true};
  const DropDownState layoutNoArea{.layoutProcessing = true};
  // Order is part of the expectation, as in the spaces row, where 51453 comes before 51452. With
  // an area chosen the area kinds lose both their first and last item, 51730 and 51734, while the
  // text and table columns keep theirs in the same state.
  const std::vector<DropDownCase> cases = {
      {"line breaks, Japanese", kBtnLineBreaks, japanese, {51454, 51455, 51456}},
      {"line breaks, English", kBtnLineBreaks, english, {51454, 51455}},
      {"line breaks, German", kBtnLineBreaks, german, {51454, 51455}},
      {"line breaks, Japanese with European words", kBtnLineBreaks, mixed, {51454, 51455, 51456}},
      {"columns, Japanese", kBtnColumns, japanese, {51459, 51460, 51461, 51462, 51463}},
      {"columns, English", kBtnColumns, english, {51459, 51460, 51461}},
      {"columns, English in Asian mode", kBtnColumns, englishAsian, {51459, 51460, 51461, 51462, 51463}},
      {"columns, area chosen", kBtnColumns, areaChosen, {51460, 51461, 51462, 51463}},
      {"columns, layout without an area", kBtnColumns, layoutNoArea, {51459, 51460, 51461, 51462, 51463}},
      {"area kind, area chosen", kBtnAreaKind, areaChosen, {51731, 51732, 51733}},
      {"area kind", kBtnAreaKind, japanese, {51730, 51731, 51732, 51733, 51734}},
      {"text columns keep automatic", kBtnTextColumns, areaChosen, {51366, 51367}},
      {"table columns keep automatic", kBtnTableColumns, areaChosen, {51372, 51373}},
      {"spaces", kBtnSpaces, english, {51453, 51452}},
      {"automatic processing", 17009, japanese, {33575, 33577}},
      {"acquisition source", 1289, japanese, {33564, 33565, 33568}},
      {"ruby", 3018, japanese, {32962, 32963, 32964}},
      {"field joining", kBtnFieldJoin, japanese, {51380, 51381}},
  };
  for (const DropDownCase& c : cases) {
    const auto items = toolBarDropDownItems(c.button, c.state);
    // The items are dereferenced next, so an empty result has to end the test here; the rows after
    // it are then not run.
    ASSERT_TRUE(items.has_value()) << c.name;
    EXPECT_EQ(commandsOf(*items), c.commands) << c.name;
  }
  EXPECT_FALSE(toolBarDropDownItems(41451, japanese).has_value());
  // 33017 does have a drop-down, but it comes from transferDropDownItems, so the two functions
  // answer for separate buttons.
  EXPECT_FALSE(toolBarDropDownItems(33017, japanese).has_value());
}

TEST(DropDownMenus, EnglishLineBreaksOfferBlockAndEveryLine) {
  const auto items = toolBarDropDownItems(kBtnLineBreaks, {.attrLanguage = 35003});
  ASSERT_TRUE(items.has_value());
  // Compares whole items, so a changed text fails here even when the command ids still match.
  EXPECT_EQ(*items, (MenuItems{{51454, "ブロック改行(&B)"}, {51455, "毎行改行(&R)"}}));
}

TEST(DropDownMenus, TransferButtons) {
  const std::vector<std::pair<int, std::vector<int>>> cases = {
      {33017, {33066, 33068, 33067}}, {33018, {33069, 33070}}, {33022, {33071, 33072, 33074, 33073}},
      {33026, {33075, 33076}}, {33029, {33077, 33078, 33079, 33080}}, {32977, {32984, 32985}},
      {32978, {32986, 32987}}, {32981, {32992, 32993}}, {32983, {32996, 32997}},
  };
  for (const auto& [button, commands] : cases) {
    const auto items = transferDropDownItems(button);
    ASSERT_TRUE(items.has_value()) << button;
    EXPECT_EQ(commandsOf(*items), commands) << button;
  }
  EXPECT_EQ(transferDropDownItems(32983)->at(0).text, "英⇒日翻訳(&E)");
  EXPECT_EQ(transferDropDownItems(32983)->at(1).text, "日⇒英翻訳(&J)");
  // 32984 is a command inside the menu of 32977 and not a button, so it has no drop-down of its
  // own.
  EXPECT_FALSE(transferDropDownItems(32984).has_value());
  EXPECT_FALSE(transferDropDownItems(kBtnLineBreaks).has_value());
}

TEST(DropDownMenus, SubmenuEightIsEmptyAndPositionsAreBounded) {
  EXPECT_TRUE(dropDownSubmenu(8).empty());
  EXPECT_TRUE(dropDownSubmenu(-1).empty());
  // Positions count from zero, so the count itself is the first one past the end. It gives an
  // empty menu, as a negative position does.
  EXPECT_TRUE(dropDownSubmenu(kDropDownSubmenuCount).empty());
  EXPECT_EQ(dropDownSubmenu(5).at(0).command, 32941);
}

TEST(AcquireMenu, PasteBackItemsReplaceAcquisitionAndBack) {
  constexpr int kOcr = 32921;
  // The menu passed in holds a stray paste-back item. Building for mode 0 drops it and puts five
  // acquisition commands and a separator in front of the OCR item, seven entries in all.
  const MenuItems normal = buildAcquireMenuItems(0, {{kOcr, "OCR"}, {kCmdPasteBack, "x"}});
  EXPECT_EQ(commandsOf(normal), (std::vector<int>{32799, 32886, 32833, 0, 32798, 32967, kOcr}));
  // Mode 1 takes those six front entries away again and appends two at the end, leaving three.
  const MenuItems pasteBack = buildAcquireMenuItems(1, normal);
  EXPECT_EQ(commandsOf(pasteBack), (std::vector<int>{kOcr, 32929, 32933}));
  EXPECT_EQ(pasteBack[1].text, "貼付け(&B)");
  EXPECT_EQ(pasteBack[2].text, "キャンセル(&C)");
  // Repeated edits change nothing; the way back restores the menu.
  EXPECT_EQ(buildAcquireMenuItems(1, pasteBack), pasteBack);
  // The builder works from its own earlier output, so going there and back, or asking for the same
  // mode twice, must not pile up items.
  EXPECT_EQ(buildAcquireMenuItems(0, pasteBack), normal);
  EXPECT_EQ(buildAcquireMenuItems(0, normal), normal);
  // A menu without the acquisition items keeps its separators.
  const MenuItems bare = {{kOcr, "OCR"}, {32922, "save"}, {32923, "x"}, {0, ""}, {33000, "recent"}};
  // The 0 here divides other items. With no acquisition items to remove it stays, and the
  // paste-back pair still goes to the very end.
  EXPECT_EQ(commandsOf(buildAcquireMenuItems(1, bare)), (std::vector<int>{kOcr, 32922, 32923, 0, 33000, 32929, 32933}));
}

TEST(FrameContextMenu, ByPlaceAndMode) {
  const MenuItems bars = {{33001, "bar"}};
  // The first argument decides whether there is a menu at all; the second then chooses between the
  // single item and the given bar list, which comes back unchanged.
  EXPECT_FALSE(frameContextMenuItems(false, true, bars).has_value());
  // The same 32941 is the first item of drop-down submenu 5.
  EXPECT_EQ(commandsOf(*frameContextMenuItems(true, true, bars)), std::vector<int>{32941});
  EXPECT_EQ(*frameContextMenuItems(true, false, bars), bars);
}

}  // namespace
}  // namespace quvel::app::shell
