// The image window's toolbars without their widgets (pict_tool_bar_buttons.h).

#include "app/shell/pict_tool_bar_buttons.h"

#include <map>

#include "app/imageview/image_commands.h"
#include "app/imageview/rotate_selected_images.h"
#include "app/shell/command_enabling.h"

namespace quvel::app::shell {
namespace {

constexpr ButtonStyle kPlain = ButtonStyle::kPlain;
constexpr ButtonStyle kDrop = ButtonStyle::kWholeDropDown;

// The braces follow ToolButton's field order: command, image, style, an empty field, then a width,
// which stays 0 here because only separators are given one.
ToolButton button(int command, int image, ButtonStyle style = kPlain) {
  return ToolButton{command, image, style, {}, 0};
}
// Command 0 and image -1 stand for no command and no picture. pictEditButtons passes a width of 8
// to set the tools off from the combo's place.
ToolButton separator(int width = 0) { return ToolButton{0, -1, ButtonStyle::kSeparator, {}, width}; }
// The combo's place: a separator as wide as the combo.
ToolButton comboPlace() { return ToolButton{kPictModeComboId, -1, ButtonStyle::kSeparator, {}, kPictComboWidth}; }

// The table is a function-local static, built on the first call and handed out by reference
// afterwards. Texts may hold a line break: pictCommandText gives only the part after it, so the
// image-list entry comes out as "画像リストの表示 (Ctrl+L)". List a command once only, since a map keeps a
// single text per key.
const std::map<int, std::string>& shortTexts() {
  static const std::map<int, std::string> table = {
      {kPictModeComboId, "範囲設定、画像修正の切り替え"},
      {kCmdAreaMode, "範囲設定"},
      {kCmdEditMode, "画像修正"},
      {kCmdRangeSetting, "範囲設定"},
      {kCmdIgnoredRegion, "無効領域"},
      {kCmdDeleteRange, "削除範囲設定"},
      {kCmdSeparatorInsert, "セパレータ挿入"},
      {kCmdAreaOrder, "認識順変更"},
      {kCmdAuxLines, "補助線設定"},
      {kCmdLayoutSort, "レイアウト枠のソート"},
      {kCmdLayoutUndo, "レイアウトを元に戻す(&U)"},
      {kCmdLayoutRedo, "レイアウトをやり直す(&R)"},
      {kCmdLayoutCancel, "レイアウト取消"},
      {kCmdOverlayFont, "重ね合わせフォントの設定"},
      {kCmdCellNumbers, "セル番号表示"},
      {kCmdAreaNumbers, "認識領域番号表示"},
      {kCmdZoomDropDown, "表示縮尺"},
      {kCmdZoomTool, "拡大縮小"},
      {kCmdMoveTool, "移動"},
      {kCmdRotationDropDown, "回転"},
      {kCmdToolSelect, "範囲選択"},
      {kCmdToolLine, "直線"},
      {kCmdToolEraser, "消しゴム"},
      {kCmdToolPencil, "鉛筆"},
      {kCmdLineWidthDropDown, "線の太さ"},
      {kCmdToolInvert, "反転表示"},
      {kCmdToolUndo, "取消"},
      {kCmdCharImage, "文字画像抽出"},
      {kCmdNoiseDropDown, "ノイズ除去"},
      {kCmdReduceToBlackAndWhite, "白黒に減色"},
      {kCmdTrimToSelection, "トリミング"},
      {kCmdRectCorrection, "矩形補正"},
      {kCmdBarrelCorrection, "樽型補正"},
      {kCmdImageMerge, "画像結合"},
      {kCmdColourShakeAuto, "色合い・手ぶれ自動補整(&A)"},
      {kCmdColourManual, "色合い手動補整(&C)"},
      {kCmdShakeManual, "手ぶれ・ピンぼけ手動補整(&P)"},
      {kCmdSaveSelection, "画像－選択範囲の保存(&G)..."},
      {kCmdSaveAs, "名前を付けて保存"},
      {kCmdPrintSettings, "印刷設定(&U)..."},
      {kCmdOverlayColour, "テキスト表示色の選択"},
      {kCmdLeaveFullScreen, "通常画面表示に戻る(&R)"},
      {kCmdImageList, "画像リストを表示します。\n画像リストの表示 (Ctrl+L)"},
      {kCmdPreviousPage, "前画像へ (PageUp)"},
      {kCmdNextPage, "次画像へ (PageDown)"},
  };
  return table;
}

}  // namespace

// This layout and pictAreaButtons both begin with comboPlace(), so the mode combo has its gap at
// the same spot whichever layout the bar shows.
std::vector<ToolButton> pictEditButtons() {
  return {comboPlace(),
          separator(8),
          button(kCmdToolSelect, 19),
          separator(),
          button(kCmdLineWidthDropDown, 15, kDrop),
          button(kCmdToolLine, 16),
          button(kCmdToolEraser, 18),
          separator(),
          button(kCmdTrimToSelection, 42),
          button(kCmdReduceToBlackAndWhite, 41),
          button(kCmdToolInvert, 21),
          button(kCmdNoiseDropDown, 25, kDrop),
          button(kCmdCharImage, 35),
          separator(),
          button(kCmdRectCorrection, 44),
          button(kCmdBarrelCorrection, 45),
          button(kCmdColourShakeAuto, 47),
          button(kCmdColourManual, 48),
          button(kCmdShakeManual, 49),
          separator(),
          button(kCmdToolUndo, 22),
          button(kCmdImageMerge, 46)};
}

// The fourth button changes its command with the mode but keeps image 24, so delete range and
// ignored region look alike on the bar.
std::vector<ToolButton> pictAreaButtons(bool layoutProcessing) {
  std::vector<ToolButton> buttons = {comboPlace(), separator(), button(kCmdRangeSetting, 0),
                                     button(layoutProcessing ? kCmdDeleteRange : kCmdIgnoredRegion, 24)};
  // Only layout processing gets this button, which makes 4 + 1 + 15 = 20 entries against 4 + 15 =
  // 19 without it.
  if (layoutProcessing) buttons.push_back(button(kCmdSeparatorInsert, 36));
  // The braced list is a temporary array that lives until the loop ends, so the references stay
  // valid while each button is copied.
  for (const ToolButton& b : {button(kCmdAuxLines, 39), separator(), button(kCmdAreaOrder, 26),
                              button(kCmdLayoutSort, 34, kDrop), separator(), button(kCmdLayoutUndo, 32),
                              button(kCmdLayoutRedo, 33), separator(), button(kCmdLayoutCancel, 14), separator(),
                              button(kCmdOverlayFont, 23), button(kCmdCellNumbers, 27), button(kCmdAreaNumbers, 43),
                              separator(), button(kCmdToolUndo, 22)}) {
    buttons.push_back(b);
  }
  return buttons;
}

std::vector<ToolButton> pictBar2Buttons() {
  return {button(kCmdZoomDropDown, 3, kDrop), button(kCmdZoomTool, 13), separator(), button(kCmdMoveTool, 12),
          button(kCmdRotationDropDown, 20, kDrop)};
}

// Move and zoom carry the same commands and images (12 and 13) as in pictBar2Buttons, so a change
// to either belongs in both lists.
std::vector<ToolButton> pictFullScreenButtons() {
  return {button(kCmdImageList, 31),     separator(),
          button(kCmdPreviousPage, 37), button(kCmdNextPage, 38),
          separator(),                   button(kCmdMoveTool, 12),
          button(kCmdZoomTool, 13),      separator(),
          button(kCmdOverlayFont, 23),   separator(),
          button(kCmdLeaveFullScreen, 30)};
}

// The captions point at string literals, so they outlive the returned vector and must not be
// freed.
std::vector<PictMenuItem> pictDropDownItems(int button) {
  switch (button) {
    case kCmdLayoutSort:
      return {{32953, "自動ソート(&S)"}, {32954, "横書き(&H)"}, {32955, "縦書き(&V)"}, {32956, "後付追加(&A)"}};
    // These ids are consecutive, and zoomButtonImage relies on that to turn the chosen item into
    // the button's picture.
    case kCmdZoomDropDown:
      return {{32855, "1/1(&F)"},  {32856, "1/2(&H)"},  {32857, "1/3(&3)"},
              {32858, "1/4(&Q)"},  {32859, "1/5(&5)"},  {32860, "1/6(&6)"},
              {32861, "1/8(&O)"},  {32862, "1/12(&2)"}, {32863, "1/16(&L)"}};
    case kCmdRotationDropDown:
      return {{kCmdRotateLeft, "左90度(&L)"},
              {kCmdRotateRight, "右90度(&R)"},
              {kCmdRotateHalf, "180度(&C)"},
              {kCmdSkewAuto, "自動補正(&A)"},
              {kCmdSkewAutoLines, "自動補正_行補正あり(&D)"},
              {kCmdSkewReferenceLine, "手動補正(&M)..."},
              {kCmdSkewSpreadAuto, "見開き自動補正(&J)"},
              {kCmdSkewSpreadLines, "見開き自動補正_行補正あり(&K)"},
              {kCmdSkewSpreadManual, "見開き手動補正(&B)..."},
              {kCmdSkewSelection, "選択範囲の補正(&H)"}};
    case kCmdLineWidthDropDown:
      // The captions repeat the widths in penWidthOfCommand's table in the same order; change both
      // together, or the menu will promise a width the pen does not get.
      return {{33543, "1"}, {33544, "3"}, {33545, "5"}, {33546, "7"}, {33547, "15"}};
    case kCmdNoiseDropDown:
      // The items go from weak to strong while their ids run down from 51701 to 51699, so an
      // item's position cannot be worked out from its command.
      return {{kCmdNoiseAuto, "ノイズ除去（自動）"},
              {kCmdNoiseWeak, "ノイズ除去（弱）"},
              {kCmdNoiseMedium, "ノイズ除去（中）"},
              {kCmdNoiseStrong, "ノイズ除去（強）"}};
    default:
      return {};
  }
}

int GetDrawToolCursor(int editTool) {
  switch (editTool) {
    case kCmdToolLine: return 261;
    case kCmdToolEraser: return 258;
    case kCmdToolPencil: return 257;
    // The select tool (33534) has no case of its own and lands here, so 259 does not tell it apart
    // from an unknown command.
    default: return 259;
  }
}

// The tool states are the cursor numbers.
int touchUpToolCode(int editTool) { return GetDrawToolCursor(editTool); }

int penWidthOfCommand(int widthCommand) {
  static constexpr int kWidths[] = {1, 3, 5, 7, 15};
  // This check keeps the index below inside the table; anything outside the five commands draws
  // with width 3.
  if (widthCommand < kCmdToolWidth1 || widthCommand > kCmdToolWidth15) return 3;
  // Relies on the five width commands being consecutive: 33546 - 33543 = 3 picks the fourth entry,
  // 7.
  return kWidths[widthCommand - kCmdToolWidth1];
}

std::string textAfterLineBreak(std::string_view resource) {
  const std::size_t at = resource.find('\n');
  // Only the first line break counts, so later ones stay in the text, and a string that ends in
  // its only break gives an empty text.
  return std::string(at == std::string_view::npos ? resource : resource.substr(at + 1));
}

std::string pictCommandText(int command) {
  const auto found = shortTexts().find(command);
  return found == shortTexts().end() ? std::string() : textAfterLineBreak(found->second);
}

// Command 32855 (1/1) gives 3, the image pictBar2Buttons starts the zoom button with, and 32863
// (1/16) gives 11. There is no range check, so the caller must pass a zoom command.
int zoomButtonImage(int zoomCommand) { return zoomCommand - 32852; }

// Any mode other than 51467 gets the area-setting list. The lists are written out apart from the
// bar layouts, so a button added to pictEditButtons or pictAreaButtons is not greyed until it is
// added here too.
std::vector<int> pictModeTools(int windowMode, bool layoutProcessing) {
  if (windowMode == kCmdEditMode) {
    return {kCmdToolUndo,      kCmdLineWidthDropDown, kCmdToolLine,        kCmdToolEraser,
            kCmdToolSelect,    kCmdToolInvert,        kCmdNoiseDropDown,   kCmdRectCorrection,
            kCmdBarrelCorrection, kCmdReduceToBlackAndWhite, kCmdColourShakeAuto, kCmdColourManual,
            kCmdShakeManual,   kCmdImageMerge};
  }
  return {kCmdToolUndo,      kCmdRangeSetting, layoutProcessing ? kCmdDeleteRange : kCmdIgnoredRegion,
          kCmdSeparatorInsert, kCmdLayoutCancel, kCmdAreaOrder, kCmdOverlayFont, kCmdCellNumbers,
          kCmdAreaNumbers,   kCmdAuxLines,     kCmdLayoutSort, kCmdLayoutUndo, kCmdLayoutRedo};
}

// The flag matches the kinds of pictDisablingForRunMode: kRunBusy gives 1, the first kind, and
// greys four buttons; kRunManualRotation gives 2 and greys rotation alone.
std::vector<int> pictBar2DisabledButtons(bool firstKind) {
  if (!firstKind) return {kCmdRotationDropDown};
  return {kCmdZoomDropDown, kCmdMoveTool, kCmdZoomTool, kCmdRotationDropDown};
}

std::optional<int> pictDisablingForRunMode(int runMode) {
  switch (runMode) {
    case kRunIdle: return 0;
    case kRunContinuous:
    case kRunBusy:
    case kRunScanning:
    case kRunReanalysis:
    case kRunAutoProcessing: return 1;
    case kRunCharKindPick:
    case kRunManualRotation: return 2;
    // Kept distinct from 0, which asks for the buttons to be enabled: an unlisted mode asks for no
    // change at all.
    default: return std::nullopt;
  }
}

}  // namespace quvel::app::shell
