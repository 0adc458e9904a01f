/*
 * Supplies the data the toolbars are built from: a constant table of toolbar classes, functions
 * that return button lists by value, size rules, and the shading of image strips. A button list is
 * put together from command, image index and style, and the main toolbar's texts come from the
 * same table that commandTip reads. For images, BuildShadedImageLists checks a bitmap, cuts it
 * with bitmapCell and passes each cell through shadeDisabled and shadeHot. The state kept between
 * calls is two static tables, the tips and the hot channel values, which are filled at first use
 * and then just read.
 */
#include "app/shell/tool_bar_buttons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "app/shell/command_enabling.h"

namespace quvel::app::shell {
namespace {

// The values follow the field order of ToolBarClass. The last two rows differ in their kind alone,
// so both kinds share one profile section and with it one stored icon size.
constexpr ToolBarClass kClasses[] = {
    {ToolBarKind::kMain, "MainToolBar", 1, kBitmapMainSmall, kBitmapMainLarge, kMainImages, 33048, 33049,
     kCmdLockToolBars},
    {ToolBarKind::kApp, "AppToolBar", 1, 0, 0, 0, 33040, 33041, kCmdLockToolBars},
    {ToolBarKind::kAttr, "AttrToolBar", 0, kBitmapAttrSmall, kBitmapAttrLarge, 11, 33046, 33047, kCmdLockToolBars},
    {ToolBarKind::kNumCombo, "NumComboToolBar", 0, 0, 0, 0, 33050, 33051, kCmdLockToolBars},
    {ToolBarKind::kFaq, "FaqToolBar", 1, kBitmapHelpSmall, kBitmapHelpLarge, kHelpImages, 33105, 33106,
     kCmdLockToolBars},
    {ToolBarKind::kKouho, "KouhoToolBar", 0, kBitmapKouho, kBitmapKouho, 10, 33038, 33039, kCmdLockTextToolBars},
    // The image window's two toolbars keep one size (pict_tool_bar_buttons.h).
    {ToolBarKind::kPict, "PictToolBar", 0, 152, 557, 44, 33044, 33045, kCmdLockPictToolBars},
    {ToolBarKind::kPict2, "PictToolBar", 0, 152, 557, 44, 33044, 33045, kCmdLockPictToolBars},
};

// The main toolbar's images in its strip.
constexpr int kImageContinuous = 0;
constexpr int kImageWizard = 1;
constexpr int kImageFolderWatch = 2;
constexpr int kImageScan = 3;
constexpr int kImageOpenImage = 4;
constexpr int kImageCapture = 5;
constexpr int kImageCamera = 6;
constexpr int kImageLayout = 7;
constexpr int kImageRecognize = 8;
constexpr int kImageSaveAs = 9;
constexpr int kImageSettings = 10;

ToolButton button(int command, int image, ButtonStyle style, std::string text = {}) {
  return ToolButton{command, image, style, std::move(text), 0};
}

// Command 0 and image -1 mark the entry as no button. A width of 0 asks for the usual one;
// numComboButtons passes 75 to hold room for its combo box.
ToolButton separator(int width = 0) { return ToolButton{0, -1, ButtonStyle::kSeparator, {}, width}; }

constexpr ButtonStyle kDd = ButtonStyle::kWholeDropDown;
constexpr ButtonStyle kPlain = ButtonStyle::kPlain;
constexpr ButtonStyle kArrow = ButtonStyle::kDropDownArrow;

// The map is built on the first call. Texts are kept with their mnemonic marks, so a doubled or
// tripled "&" stays here until withoutMnemonics resolves it for display.
const std::map<int, std::string>& tips() {
  static const std::map<int, std::string> table = {
      {kCmdContinuous, "連続自動処理"},
      {kCmdWizard, "認識ウィザード"},
      {kCmdFolderWatch, "フォルダ監視"},
      {kCmdScan, "スキャナから読み込む"},
      {kCmdOpenImage, "画像ファイルを開く"},
      {kCmdCaptureScreen, "画面を取り込む"},
      {kCmdCamera, "デジカメから読み込む"},
      {kCmdLayout, "レイアウト解析"},
      {kCmdRecognize, "文字認識"},
      {kCmdSaveAs, "名前を付けて保存"},
      {kCmdOperationSettings, "操作設定"},
      {kCmdAreaKind, "領域種別指定"},
      {kCmdLanguage, "認識言語指定"},
      {kCmdTextDirection, "文字方向"},
      {kCmdTextColumns, "文章段数"},
      {kCmdTableColumns, "表の列数"},
      {kCmdLineBreaks, "改行コード挿入指定"},
      {kCmdSpaces, "空白文字挿入指定"},
      {kCmdAsianSettings, "アジア言語設定"},
      {kCmdAsianEnd, "アジア系言語認識終了"},
      {kCmdCharKinds, "認識字種設定"},
      {kCmdRuby, "ルビ認識指定"},
      {kCmdMixingDegree, "日欧混在度"},
      {kCmdFaq, "よくある質問(Q&&&A)"},
      {kCmdHelp, "ヘルプの表示"},
  };
  return table;
}

}  // namespace

// The search result is dereferenced directly, so a kind needs a row in kClasses; each present
// enumerator has one, and a new one must get its row too. The reference stays valid for the whole
// run.
const ToolBarClass& toolBarClass(ToolBarKind kind) {
  return *std::find_if(std::begin(kClasses), std::end(kClasses),
                       [kind](const ToolBarClass& c) { return c.kind == kind; });
}

// Just 1 selects the large size: a stored 0 or 7 both give 20.
int iconSizeFromStored(int stored) { return stored == 1 ? kIconLarge : kIconSmall; }
// Not an exact inverse of iconSizeFromStored: a size of 24 is stored as 1 and comes back as 32.
int storedFromIconSize(int size) { return size != kIconSmall ? 1 : 0; }

PixelSize buttonSizeFor(PixelSize image) { return PixelSize{image.width + 7, image.height + 6}; }

// For the main and transfer toolbars a size other than 32 counts as small, and the candidate
// toolbar ignores it. The default branch passes iconSize through, so 24 gives 24 x 24.
PixelSize imageSizeFor(ToolBarKind kind, int iconSize) {
  const bool large = iconSize == kIconLarge;
  switch (kind) {
    case ToolBarKind::kMain:
      return large ? PixelSize{72, 39} : PixelSize{48, 28};
    case ToolBarKind::kApp:
      return large ? PixelSize{32, 32} : PixelSize{16, 16};
    case ToolBarKind::kKouho:
      return PixelSize{20, 8};
    default:
      return PixelSize{iconSize, iconSize};
  }
}

// A threshold, unlike the two functions below, which test for exactly 32: a size of 40 gives font
// height 22 here but width 29 and height 13 there.
int comboFontHeight(int iconSize) { return iconSize < kIconLarge ? 13 : 22; }

int kouhoButtonWidth(int iconSize) { return iconSize == kIconLarge ? 41 : 29; }

int kouhoFontHeight(int iconSize) { return iconSize == kIconLarge ? 25 : 13; }

std::vector<ToolButton> attrButtonsJapaneseEuropean() {
  return {button(kCmdAreaKind, 0, kDd),       button(kCmdLanguage, 7, kDd),     button(kCmdMixingDegree, 39, kDd),
          button(kCmdTextDirection, 42, kDd), button(kCmdTextColumns, 45, kDd), button(kCmdTableColumns, 49, kDd),
          button(kCmdLineBreaks, 27, kDd),    button(kCmdSpaces, 30, kDd),      button(kCmdSeparators, 32, kPlain),
          button(kCmdCharKinds, 33, kPlain),  button(kCmdRuby, 35, kDd)};
}

// The same commands and images as the Japanese and European set, less mixing degree, line breaks,
// spaces, character kinds and ruby. An image index changed in one list has to change in the other.
std::vector<ToolButton> attrButtonsAsian() {
  return {button(kCmdAreaKind, 0, kDd),     button(kCmdLanguage, 7, kDd),      button(kCmdTextDirection, 42, kDd),
          button(kCmdTextColumns, 45, kDd), button(kCmdTableColumns, 49, kDd), button(kCmdSeparators, 32, kPlain)};
}

std::vector<ToolButton> attrButtonsAsianExtra() { return {button(kCmdAsianSettings, 34, kPlain)}; }

// The texts are written out because they differ from the tips of the same two commands.
std::vector<ToolButton> helpButtons() {
  return {button(kCmdFaq, 0, kPlain, "よくある質問"), button(kCmdHelp, 1, kPlain, "操作説明")};
}

std::vector<ToolButton> numComboButtons() { return {separator(kAreaComboSeparatorWidth)}; }

// The result has eleven entries in each case, eight buttons and three separators. Mode and source
// choose the entries at positions 0 and 3, so the others keep their positions.
std::vector<ToolButton> mainToolBarButtons(int firstButtonMode, int acquisitionSource, bool withText) {
  auto withTip = [withText](int command, int image, ButtonStyle style) {
    return button(command, image, style, withText ? commandTip(command) : std::string());
  };
  std::vector<ToolButton> buttons;
  if (firstButtonMode == 2) {
    buttons.push_back(withTip(kCmdFolderWatch, kImageFolderWatch, kArrow));
  } else {
    buttons.push_back(withTip(kCmdContinuous, kImageContinuous, kArrow));
  }
  buttons.push_back(withTip(kCmdWizard, kImageWizard, kPlain));
  buttons.push_back(separator());
  if (acquisitionSource == 1) {
    buttons.push_back(withTip(kCmdScan, kImageScan, kArrow));
  } else if (acquisitionSource == 2) {
    buttons.push_back(withTip(kCmdCamera, kImageCamera, kArrow));
  } else {
    buttons.push_back(withTip(kCmdOpenImage, kImageOpenImage, kArrow));
  }
  buttons.push_back(withTip(kCmdCaptureScreen, kImageCapture, kPlain));
  buttons.push_back(separator());
  buttons.push_back(withTip(kCmdLayout, kImageLayout, kPlain));
  buttons.push_back(withTip(kCmdRecognize, kImageRecognize, kPlain));
  buttons.push_back(withTip(kCmdSaveAs, kImageSaveAs, kPlain));
  buttons.push_back(separator());
  buttons.push_back(withTip(kCmdOperationSettings, kImageSettings, kPlain));
  return buttons;
}

std::vector<ToolButton> transferButtons(std::span<const int> targetCommands) {
  std::vector<ToolButton> buttons;
  // Leaving here keeps the dummy button from standing alone on an otherwise empty toolbar.
  if (targetCommands.empty()) {
    return buttons;
  }
  int position = 0;
  for (int command : targetCommands) {
    ButtonStyle style = kPlain;
    // The command number alone decides the style. Targets 32977, 33017 and 100 become a whole
    // drop-down with image 0, an arrow button with image 1 and a plain button with image 2.
    if (command >= 32977 && command <= 32983) {
      style = kDd;
    } else if (command == 33017 || command == 33018 || command == 33022 || command == 33026 || command == 33029) {
      style = kArrow;
    }
    buttons.push_back(button(command, position++, style));
  }
  buttons.push_back(button(kCmdTransferDummy, 0, kArrow, "DUMMY"));
  return buttons;
}

std::string commandTip(int command) {
  const auto it = tips().find(command);
  return it == tips().end() ? std::string() : it->second;
}

// Works byte by byte, which UTF-8 allows because the byte of "&" never occurs inside a longer
// character. "Q&&&A" becomes "Q&A": the first pair yields one "&" and the third is dropped. An "&"
// at the very end is dropped as well.
std::string withoutMnemonics(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

// The square root lightens dark colours: grey 64 has luminance 64 and becomes 127. The min keeps a
// rounding error above 255 from overflowing the cast.
std::uint8_t disabledGrey(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const double luminance = 0.299 * r + 0.587 * g + 0.114 * b;
  return static_cast<std::uint8_t>(std::min(255.0, 255.0 * std::sqrt(luminance / 255.0)));
}

// The exponent above 1 darkens the middle values and leaves 0 and 255 as they are: 128 becomes 97.
std::uint8_t hotChannel(std::uint8_t c) { return static_cast<std::uint8_t>(255.0 * std::pow(c / 255.0, 1.4)); }

std::vector<std::uint8_t> shadeDisabled(std::span<const std::uint8_t> bgra) {
  std::vector<std::uint8_t> out(bgra.begin(), bgra.end());
  // The bound i + 3 leaves an incomplete pixel at the end unchanged. Bytes are in blue, green, red
  // order, hence the reversed indices in the call.
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
    const std::uint8_t grey = disabledGrey(out[i + 2], out[i + 1], out[i]);
    out[i] = out[i + 1] = out[i + 2] = grey;
  }
  return out;
}

namespace {

// hotChannel of every byte value, made once: the toolbars shade every cell
// of their strips at the window's creation.
const std::array<std::uint8_t, 256>& hotChannels() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> made{};
    // The counter is wider than a byte on purpose: a std::uint8_t would wrap from 255 to 0 and the
    // loop would not end.
    for (std::size_t c = 0; c < made.size(); ++c) made[c] = hotChannel(static_cast<std::uint8_t>(c));
    return made;
  }();
  return table;
}

}  // namespace

std::vector<std::uint8_t> shadeHot(std::span<const std::uint8_t> bgra) {
  const std::array<std::uint8_t, 256>& hot = hotChannels();
  std::vector<std::uint8_t> out(bgra.begin(), bgra.end());
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
    // Stops before the fourth byte, which keeps its value. The table has 256 entries, so a byte is
    // always a valid index.
    for (std::size_t c = 0; c < 3; ++c) {
      out[i + c] = hot[out[i + c]];
    }
  }
  return out;
}

namespace {

// Cell `index` of a 32-bit bitmap cut into `cell` images side by side.
std::vector<std::uint8_t> bitmapCell(const BitmapPixels& bitmap, PixelSize cell, int index) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(cell.width) * cell.height * 4);
  const std::size_t stride = static_cast<std::size_t>(bitmap.width) * 4;
  for (int y = 0; y < cell.height; ++y) {
    // Nothing is checked here; the caller must make sure the cell lies inside the bitmap. In a
    // bitmap 60 wide with cells 20 wide, row 1 of cell 2 starts at byte 240 + 160 = 400.
    const auto* row = bitmap.bytes.data() + y * stride + static_cast<std::size_t>(index) * cell.width * 4;
    out.insert(out.end(), row, row + static_cast<std::size_t>(cell.width) * 4);
  }
  return out;
}

}  // namespace

bool BuildShadedImageLists(const BitmapPixels& bitmap, PixelSize cell, int count, ImageList& normal,
                           ImageList& disabled, ImageList& hot) {
  // The lists are reset before the bitmap is checked, so a call that fails leaves them empty but
  // with their cell size set. The count just reserves room and does not limit the images added.
  for (ImageList* list : {&normal, &disabled, &hot}) {
    list->cell = cell;
    list->images.clear();
    list->images.reserve(static_cast<std::size_t>(std::max(0, count)));
  }
  // The max calls keep a negative dimension from turning into a huge unsigned number.
  const std::size_t needed = static_cast<std::size_t>(std::max(0, bitmap.width)) * std::max(0, bitmap.height) * 4;
  // These tests guard the code below: a cell width of 0 would divide by zero, and short bytes or a
  // bitmap lower than the cell would make bitmapCell read past the end.
  if (bitmap.bitsPerPixel != 32 || bitmap.bytes.size() < needed || cell.width <= 0 || cell.height <= 0 ||
      bitmap.height < cell.height) {
    return false;
  }
  // Whole cells only: a width of 100 with cells of 48 gives 2 images, and the last 4 columns are
  // left out.
  const int cells = bitmap.width / cell.width;
  for (int i = 0; i < cells; ++i) {
    std::vector<std::uint8_t> image = bitmapCell(bitmap, cell, i);
    disabled.images.push_back(shadeDisabled(image));
    hot.images.push_back(shadeHot(image));
    // Moved last, since both shading calls still read the image.
    normal.images.push_back(std::move(image));
  }
  return true;
}

}  // namespace quvel::app::shell
