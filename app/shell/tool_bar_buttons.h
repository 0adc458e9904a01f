#pragma once
// The toolbars of the main frame without their widgets: each toolbar
// class's profile section, bitmaps and icon sizes, its buttons with their
// images and styles, the commands' tips, and the shading that makes the
// disabled and hot images of the main toolbar.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quvel::app::shell {

// Icon sizes of the toolbars.
inline constexpr int kIconSmall = 20;
inline constexpr int kIconLarge = 32;

// Bitmaps of the toolbars, by the resource ids the classes name.
inline constexpr int kBitmapMainSmall = 383;
inline constexpr int kBitmapMainLarge = 559;
inline constexpr int kBitmapMainShadedSmall = 385;  // 32 bits, split into normal, hot and disabled
inline constexpr int kBitmapMainShadedLarge = 561;
inline constexpr int kBitmapAttrSmall = 144;  // also the 58 cells of the area labels
inline constexpr int kBitmapAttrLarge = 558;
inline constexpr int kBitmapHelpSmall = 628;
inline constexpr int kBitmapHelpLarge = 629;
inline constexpr int kBitmapKouho = 502;  // 20 x 8 images, for both sizes
inline constexpr int kAttrCells = 58;
inline constexpr int kMainImages = 15;
inline constexpr int kHelpImages = 3;

// Control ids of the frame's toolbars.
inline constexpr int kMainToolBarId = 59392;
inline constexpr int kAttrToolBarId = 59399;
inline constexpr int kAppToolBarId = 59401;
inline constexpr int kNumComboToolBarId = 59408;
inline constexpr int kFaqToolBarId = 59409;
// The area-number combo of the recognition-settings toolbar.
inline constexpr int kAreaNumberComboId = 106;
inline constexpr int kAreaComboSeparatorWidth = 75;
// The hidden last button of the transfer toolbar.
inline constexpr int kCmdTransferDummy = 51740;
// Commands of the toolbars' context menus: the main frame's lock, the
// text frame's and the image frame's.
inline constexpr int kCmdLockToolBars = 33062;
inline constexpr int kCmdLockTextToolBars = 33064;
inline constexpr int kCmdLockPictToolBars = 33063;
inline constexpr int kCmdMainBarText = 33569;

enum class ToolBarKind { kMain, kApp, kAttr, kNumCombo, kFaq, kPict, kPict2, kKouho };

// A toolbar class: where its icon size is kept, its bitmaps and image count,
// its context menu's commands.
struct ToolBarClass {
  ToolBarKind kind;
  const char* section;  // profile section of "IconSize"
  int defaultLarge;     // the stored value when there is none: 1 large, 0 small
  int bitmapSmall;      // 0: none
  int bitmapLarge;
  int imageCount;
  int smallCommand;  // context menu: small icons
  int largeCommand;  // large icons
  int lockCommand;   // the lock of the frame's rebar
};
const ToolBarClass& toolBarClass(ToolBarKind kind);

// The icon size a stored "IconSize" selects, and the value stored for a size.
int iconSizeFromStored(int stored);
int storedFromIconSize(int size);

// A toolbar button's width and height for an image size: image + (7, 6).
struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};
PixelSize buttonSizeFor(PixelSize image);
// The image size of one button of `kind` at `iconSize`: the main toolbar's
// images are 48 x 28 small and 72 x 39 large, the transfer toolbar's 16 or
// 32 pixels square, the others iconSize square.
PixelSize imageSizeFor(ToolBarKind kind, int iconSize);
// The combo boxes' font height in pixels: 13 below 32, 22 from 32.
int comboFontHeight(int iconSize);
// The candidate toolbar: its buttons' width b (41 at size 32, else 29; the
// buttons are b x (b - 1)) and its font's character height (25 at size
// 32, else 13).
int kouhoButtonWidth(int iconSize);
int kouhoFontHeight(int iconSize);

enum class ButtonStyle : std::uint8_t {
  kPlain,
  kWholeDropDown,  // the whole button opens its menu
  kDropDownArrow,  // an arrow beside the button opens its menu
  kSeparator,
};

struct ToolButton {
  int command = 0;  // 0 for a separator
  int image = -1;   // -1: no image
  ButtonStyle style = ButtonStyle::kPlain;
  std::string text;  // shown beside the image (UTF-8); empty: image only
  int width = 0;     // a separator's width; 0: the usual one
  bool operator==(const ToolButton&) const = default;
};

// The attribute toolbar's three sets: Japanese and European, Asian, and
// the Asian extra button.
std::vector<ToolButton> attrButtonsJapaneseEuropean();
std::vector<ToolButton> attrButtonsAsian();
std::vector<ToolButton> attrButtonsAsianExtra();
// The help toolbar's two text buttons.
std::vector<ToolButton> helpButtons();
// The recognition-settings toolbar: one separator under the area combo.
std::vector<ToolButton> numComboButtons();
// The main toolbar for the first-button mode (0 continuous processing, 2
// folder watching; another value counts as 0) and the acquisition source
// (1 scanner, 2 camera, another value image files); `withText` shows the
// buttons' texts.
std::vector<ToolButton> mainToolBarButtons(int firstButtonMode, int acquisitionSource, bool withText);
// The transfer toolbar for the targets' commands, in the manager's order:
// one button per target with its position as image, then the hidden 51740.
// No targets: no buttons.
std::vector<ToolButton> transferButtons(std::span<const int> targetCommands);

// The tip of a toolbar command (UTF-8) as its string keeps it; empty when
// it has none.
std::string commandTip(int command);
// A tip or caption as it is shown: "&&" becomes "&", another "&" is dropped.
std::string withoutMnemonics(std::string_view text);

// The main toolbar's disabled and hot images from its 32-bit normal image
// (BGRA bytes): disabled grey = 255 * sqrt(luminance / 255), hot channel =
// 255 * (c / 255)^1.4, each truncated; the fourth byte stays.
std::uint8_t disabledGrey(std::uint8_t r, std::uint8_t g, std::uint8_t b);
std::uint8_t hotChannel(std::uint8_t c);
std::vector<std::uint8_t> shadeDisabled(std::span<const std::uint8_t> bgra);
std::vector<std::uint8_t> shadeHot(std::span<const std::uint8_t> bgra);

// A loaded bitmap: `height` rows of `width` pixels of `bitsPerPixel`; at 32
// bits four bytes a pixel (blue, green, red, fourth), top row first.
struct BitmapPixels {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<std::uint8_t> bytes;
};
// An image list: images of one cell size, each its 32-bit pixels row by row.
struct ImageList {
  PixelSize cell;
  std::vector<std::vector<std::uint8_t>> images;
};
// Makes the three lists of `cell` images (room for `count`) and, for a
// 32-bit bitmap, adds its cells to them: unchanged to `normal`, shaded
// with shadeDisabled to `disabled` and with shadeHot to `hot`. Another
// depth (or a bitmap whose bytes are short) adds nothing and gives false.
bool BuildShadedImageLists(const BitmapPixels& bitmap, PixelSize cell, int count, ImageList& normal,
                           ImageList& disabled, ImageList& hot);

}  // namespace quvel::app::shell
