#pragma once
// The frame's pop-up menus without their widgets: menu 432 with its 21
// submenus, the items a toolbar drop-down shows for its button and the
// state of the recognition settings, the File menu's acquisition items
// swapped for the paste-back ones and back, and the frame's context menu.

#include <optional>
#include <string>
#include <vector>

namespace quvel::app::shell {

// One item of a pop-up menu; command 0 is a separator, `submenu` a nested
// menu (the toolbar menu of the View menu).
struct MenuItem {
  int command = 0;
  std::string text;  // UTF-8
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};
using MenuItems = std::vector<MenuItem>;

inline constexpr int kDropDownMenuId = 432;
inline constexpr int kDropDownSubmenuCount = 21;

// Submenu `position` (0-20) of menu 432; empty for 8 and out-of-range
// positions.
const MenuItems& dropDownSubmenu(int position);

// What the recognition-settings drop-downs depend on.
struct DropDownState {
  int attrLanguage = 35002;        // the language command of the attributes
  int multiLangMode = 0;           // 0 off, 1 Western, 2 Asian
  bool layoutProcessing = false;   // layout-processing mode
  bool existingAreaChosen = false; // the area-number combo names an area
};

// Toolbar buttons with drop-downs (main, attribute and help toolbars).
inline constexpr int kBtnColumns = 41447;
inline constexpr int kBtnAreaKind = 41448;
inline constexpr int kBtnLineBreaks = 41449;
inline constexpr int kBtnSpaces = 41450;
inline constexpr int kBtnDirection = 41452;
inline constexpr int kBtnTextColumns = 41453;
inline constexpr int kBtnTableColumns = 41454;
inline constexpr int kBtnFieldJoin = 41455;
inline constexpr int kBtnLanguage = 35001;

// The items the drop-down of `button` shows; none for a button without one.
std::optional<MenuItems> toolBarDropDownItems(int button, const DropDownState& state);
// The items the transfer toolbar's drop-down of `button` shows; none for a
// button without one.
std::optional<MenuItems> transferDropDownItems(int button);

// The File menu's acquisition items and the paste-back commands.
inline constexpr int kCmdPasteBack = 32929;
inline constexpr int kCmdPasteBackCancel = 32933;
// 32929's text when a calling program waits for the user to go back.
inline constexpr const char* kBackCommandText = "戻る(&B)";
inline constexpr int kCmdFileScan = 32799;
inline constexpr int kCmdFileScanDuplex = 32886;
inline constexpr int kCmdFileSelectScanner = 32833;
inline constexpr int kCmdFileOpenImage = 32798;
inline constexpr int kCmdFileOpenFolder = 32967;

// The File menu's items after BuildAcquireMenu(`flag`): with 1 the
// acquisition items and their separator (position 3) go and the paste-back
// commands are appended; with 0 the acquisition items come back at
// positions 0-5 and the paste-back commands go. Items already in the
// wanted state are left alone, so the edit may be repeated.
MenuItems buildAcquireMenuItems(int flag, MenuItems fileMenu);

// The frame's context menu at a point: none outside the client area (the
// default handling), the full-screen pop-up in full-screen text mode, else
// the View menu's toolbar menu `toolBarMenu`.
std::optional<MenuItems> frameContextMenuItems(bool inClientArea, bool fullScreenText, const MenuItems& toolBarMenu);

}  // namespace quvel::app::shell
