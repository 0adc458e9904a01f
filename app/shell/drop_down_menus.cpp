// The frame's pop-up menus without widgets (drop_down_menus.h).

#include "app/shell/drop_down_menus.h"

#include <algorithm>
#include <array>

namespace quvel::app::shell {
namespace {

// An item with command 0 is a separator.
MenuItems languageItems() {
  MenuItems items = {{35002, "日本語(&J)"}, {35003, "英語(&E)"}, {35004, "日本語(欧文混在)(&M)"}, {0, ""}};
  static constexpr std::array<const char*, 11> kEuropean = {
      "ドイツ語(&G)", "フランス語",   "スペイン語",   "イタリア語", "オランダ語", "スウェーデン語",
      "ノルウェー語", "フィンランド語", "デンマーク語", "ポルトガル語", "ロシア語(&R)"};
  // The ids follow from the order of the names: the eleven entries take 35005 to 35015. A name
  // inserted in the middle would shift the commands of those after it.
  int command = 35005;
  for (const char* name : kEuropean) items.push_back({command++, name});
  items.push_back({35060, "欧文マルチ言語"});
  items.push_back({35061, "他の言語（&M)..."});
  items.push_back({0, ""});
  items.push_back({35062, "簡体字(&S)"});
  items.push_back({35063, "繁体字(&T)"});
  items.push_back({35064, "ハングル(&H)"});
  return items;
}

// The position in this list is the number that toolBarSubmenu and the dropDownSubmenu calls use.
// The empty entry at position 8 holds its place so that the later ones keep their numbers.
std::array<MenuItems, kDropDownSubmenuCount> makeSubmenus() {
  return {{
      {{51730, "自動判定(&A)"}, {51731, "文章領域(&X)"}, {51732, "表領域(&T)"}, {51733, "図領域(&P)"},
       {51734, "文章+図領域(&M)"}},
      languageItems(),
      {{51459, "自動(&A)"}, {51460, "横一段(&B)"}, {51461, "横多段(&C)"}, {51462, "縦一段(&D)"}, {51463, "縦多段(&E)"}},
      {{51454, "ブロック改行(&B)"}, {51455, "毎行改行(&R)"}, {51456, "自然改行(&N)"}},
      {{51453, "出力なし(&N)"}, {51452, "空白出力(&Y)"}},
      {{32941, "通常画面表示に戻る(&R)\tCtrl+M"}},
      {{32962, "削除(&D)"}, {32963, "文章中に挿入(&I)"}, {32964, "そのまま(&N)"}},
      {{33055, "主に日本語(&J)"}, {33056, "日欧同程度(&H)"}, {33057, "主に欧米語(&E)"}},
      {},
      {{33564, "スキャナ読込(&S)"}, {33565, "ファイル読込(&F)"}, {33568, "デジカメ読込(&D)"}},
      {{33066, "レイアウト転送(&L)"}, {33068, "段組み転送(&D)"}, {33067, "テキスト転送(&T)"}},
      {{33069, "レイアウト転送(&L)"}, {33070, "テキスト転送(&T)"}},
      {{33071, "認識結果PDF(&T)"}, {33072, "高圧縮PDF画像（透明テキスト付き）(&S)"}, {33074, "透明テキスト付きPDF(&I)"},
       {33073, "画像PDF(&P)"}},
      {{32984, "英⇒日翻訳(&E)"}, {32985, "日⇒英翻訳(&J)"}},
      {{33091, "自動判定(&A)"}, {33092, "横書き(&H)"}, {33093, "縦書き(&V)"}},
      {{51366, "自動(&A)"}, {51367, "一段(&O)"}},
      {{51372, "自動(&A)"}, {51373, "1列(&O)"}},
      {{51380, "統合しない(&U)"}, {51381, "統合する(&J)"}},
      {{33575, "連続自動処理(&A)"}, {33577, "フォルダ監視(&O)"}},
      {{33075, "認識結果の転送(&R)"}, {33076, "キーワード検索(&K)"}},
      {{33077, "Evernote転送(&E)"}, {33078, "SugarSync転送(&S)"}, {33079, "Dropbox転送(&D)"},
       {33080, "OneDrive転送(&K)"}},
  }};
}

void removeCommand(MenuItems& items, int command) {
  // Every match goes, so passing 0 would remove all the separators at once.
  std::erase_if(items, [command](const MenuItem& item) { return item.command == command; });
}

// English (35003) and the European and other languages (35005 on).
bool europeanLanguage(int language) { return language == 35003 || language >= 35005; }

int toolBarSubmenu(int button) {
  switch (button) {
    case 1280: case 17009: case 32938: return 18;
    case 1286: case 1289: case 1292: return 9;
    case 3018: return 6;
    case 3035: return 7;
    case kBtnLanguage: return 1;
    case kBtnColumns: return 2;
    case kBtnAreaKind: return 0;
    case kBtnLineBreaks: return 3;
    case kBtnSpaces: return 4;
    case kBtnDirection: return 14;
    case kBtnTextColumns: return 15;
    case kBtnTableColumns: return 16;
    case kBtnFieldJoin: return 17;
    default: return -1;
  }
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. A position out of range gives an empty menu, not an error.
const MenuItems& dropDownSubmenu(int position) {
  static const std::array<MenuItems, kDropDownSubmenuCount> kSubmenus = makeSubmenus();
  static const MenuItems kNone;
  if (position < 0 || position >= kDropDownSubmenuCount) return kNone;
  return kSubmenus[static_cast<std::size_t>(position)];
}

std::optional<MenuItems> toolBarDropDownItems(int button, const DropDownState& state) {
  const int position = toolBarSubmenu(button);
  if (position < 0) return std::nullopt;
  // A copy, so the removals below do not touch the shared table.
  MenuItems items = dropDownSubmenu(position);
  // With one existing area chosen in layout processing, "automatic" is no
  // choice for the column layout and the area kind. The text and table
  // columns keep theirs: there it means the area's own analysis.
  const bool areaChosen = state.layoutProcessing && state.existingAreaChosen;
  if (button == kBtnColumns) {
    // Every id from 35005 up counts as European here, 35062 to 35064 included; mode 2 skips the
    // test. In mode 0, English (35003) loses both vertical layouts, while 35004 keeps them.
    if (state.multiLangMode != 2 && europeanLanguage(state.attrLanguage)) {
      removeCommand(items, 51462);
      removeCommand(items, 51463);
    }
    // Both removals can apply: English with an area chosen leaves only 51460 and 51461.
    if (areaChosen) removeCommand(items, 51459);
  } else if (button == kBtnAreaKind && areaChosen) {
    // The mixed text and picture kind goes together with "automatic", leaving text, table and
    // picture.
    removeCommand(items, 51730);
    removeCommand(items, 51734);
  } else if (button == kBtnLineBreaks && europeanLanguage(state.attrLanguage)) {
    // Unlike the column layouts, natural line breaks go whatever the multi-language mode.
    removeCommand(items, 51456);
  }
  return items;
}

std::optional<MenuItems> transferDropDownItems(int button) {
  switch (button) {
    case 33017: return dropDownSubmenu(10);
    case 33018: return dropDownSubmenu(11);
    case 33022: return dropDownSubmenu(12);
    case 33026: return dropDownSubmenu(19);
    case 33029: return dropDownSubmenu(20);
    case 32977: return dropDownSubmenu(13);
    default: break;
  }
  if (button < 32978 || button > 32983) return std::nullopt;
  // Each translation target has its own pair of commands, English to
  // Japanese first.
  MenuItems items = dropDownSubmenu(13);
  // Button 32980 gives 32986 + 2 * 2 = 32990 and 32991; the last one, 32983, gives 32996 and
  // 32997. Button 32977 was handled above and keeps the table's own pair, 32984 and 32985.
  const int first = 32986 + 2 * (button - 32978);
  items[0] = {first, "英⇒日翻訳(&E)"};
  items[1] = {first + 1, "日⇒英翻訳(&J)"};
  return items;
}

namespace {

bool hasCommand(const MenuItems& items, int command) {
  return std::any_of(items.begin(), items.end(), [command](const MenuItem& item) { return item.command == command; });
}

}  // namespace

// Flag 1 turns the file menu into its paste-back form, any other value turns it back. The menu is
// taken by value, so the caller's list stays unchanged. The paste command and the open-image
// command serve as marks of the form the menu is in, so a repeated call neither adds the items
// twice nor removes a separator twice.
MenuItems buildAcquireMenuItems(int flag, MenuItems fileMenu) {
  const bool pasteBack = hasCommand(fileMenu, kCmdPasteBack);
  if (flag == 1) {
    if (pasteBack) return fileMenu;
    // Read before the removals, because the item it looks for is gone two lines later.
    const bool acquisition = hasCommand(fileMenu, kCmdFileOpenImage);
    removeCommand(fileMenu, kCmdFileOpenFolder);
    removeCommand(fileMenu, kCmdFileOpenImage);
    // The acquisition group's separator is at position 3 once the two
    // file items have gone.
    if (acquisition && fileMenu.size() > 3 && fileMenu[3].command == 0) fileMenu.erase(fileMenu.begin() + 3);
    // The scanner items may only go now: the three of them stand in front of the separator, and
    // removing them earlier would leave something else at position 3.
    removeCommand(fileMenu, kCmdFileSelectScanner);
    removeCommand(fileMenu, kCmdFileScanDuplex);
    removeCommand(fileMenu, kCmdFileScan);
    fileMenu.push_back({kCmdPasteBack, "貼付け(&B)"});
    fileMenu.push_back({kCmdPasteBackCancel, "キャンセル(&C)"});
    return fileMenu;
  }
  if (!hasCommand(fileMenu, kCmdFileOpenImage)) {
    const MenuItems acquisition = {{kCmdFileScan, "スキャナから読み込む(&C)\tF5"},
                                   {kCmdFileScanDuplex, "スキャナから両面を読み込む(&H)..."},
                                   {kCmdFileSelectScanner, "スキャナの選択(&S)..."},
                                   {0, ""},
                                   {kCmdFileOpenImage, "画像ファイルを開く(&F)..."},
                                   {kCmdFileOpenFolder, "フォルダを指定して画像ファイルを開く(&L)..."}};
    // The group goes to the front, which puts its separator at position 3, where the paste-back
    // branch looks for it.
    fileMenu.insert(fileMenu.begin(), acquisition.begin(), acquisition.end());
  }
  removeCommand(fileMenu, kCmdPasteBack);
  removeCommand(fileMenu, kCmdPasteBackCancel);
  return fileMenu;
}

std::optional<MenuItems> frameContextMenuItems(bool inClientArea, bool fullScreenText, const MenuItems& toolBarMenu) {
  if (!inClientArea) return std::nullopt;
  // Full-screen text display takes precedence over the toolbar menu and offers the single command
  // that returns to the normal display.
  if (fullScreenText) return dropDownSubmenu(5);
  return toolBarMenu;
}

}  // namespace quvel::app::shell
