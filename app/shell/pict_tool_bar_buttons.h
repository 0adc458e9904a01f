#pragma once
// The image window's toolbars without their widgets: the commands of the
// image window, the first picture toolbar's two layouts (image edit, area
// setting), the second toolbar's five buttons, the full-screen toolbar's
// eleven, the drop-down menus' items, the touch-up tools' cursors, the
// button texts after the line break, and the buttons that long operations
// grey.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/imageview/image_view_host.h"
#include "app/imageview/image_view_state.h"
#include "app/shell/tool_bar_buttons.h"

namespace quvel::app::shell {

// Bars of the image window and the mode combo over the first toolbar's
// first button.
inline constexpr int kPictToolBarId = 59404;
inline constexpr int kPictToolBar2Id = 59405;
inline constexpr int kPictFullScreenBarId = 59402;
inline constexpr int kPictModeComboId = 105;
inline constexpr int kPictComboWidth = 120;
// The picture strips: 44 cells of 20 x 20 (small) or 32 x 32 (large).
inline constexpr int kBitmapPictSmall = 152;
inline constexpr int kBitmapPictLarge = 557;
inline constexpr int kPictImages = 44;

// Window modes.
inline constexpr int kCmdAreaMode = 51466;  // "範囲設定"
inline constexpr int kCmdEditMode = 51467;  // "画像修正"

// Area-setting tools and commands.
inline constexpr int kCmdRangeSetting = 41460;
inline constexpr int kCmdIgnoredRegion = 51626;
inline constexpr int kCmdDeleteRange = 51735;
inline constexpr int kCmdSeparatorInsert = 51627;
inline constexpr int kCmdAuxLines = 33574;
inline constexpr int kCmdDeleteAreas = 32785;
inline constexpr int kCmdAreaOrder = 33553;
inline constexpr int kCmdLayoutSort = 32961;
inline constexpr int kCmdLayoutUndo = 32952;
inline constexpr int kCmdLayoutRedo = 32960;
inline constexpr int kCmdLayoutCancel = 33542;
inline constexpr int kCmdOverlayFont = 51629;
inline constexpr int kCmdCellNumbers = 51630;
inline constexpr int kCmdAreaNumbers = 51658;
inline constexpr int kCmdSelectAllAreas = 33584;

// The second toolbar.
inline constexpr int kCmdZoomDropDown = 33531;
inline constexpr int kCmdZoomTool = 33532;
inline constexpr int kCmdMoveTool = 33533;
inline constexpr int kCmdRotationDropDown = 33538;

// The touch-up tools: select, line, eraser, pencil; inversion, undo and
// the pen widths 1, 3, 5, 7, 15.
inline constexpr int kCmdToolSelect = 33534;
inline constexpr int kCmdToolLine = 33535;
inline constexpr int kCmdToolEraser = 33536;
inline constexpr int kCmdToolPencil = 33537;
inline constexpr int kCmdLineWidthDropDown = 33539;
inline constexpr int kCmdToolInvert = 33540;
inline constexpr int kCmdToolUndo = 33541;
inline constexpr int kCmdToolWidth1 = 33543;
inline constexpr int kCmdToolWidth3 = 33544;
inline constexpr int kCmdToolWidth15 = 33547;

// Image-edit commands.
inline constexpr int kCmdNoiseDropDown = 51723;
inline constexpr int kCmdNoiseAuto = 51698;
inline constexpr int kCmdNoiseStrong = 51699;
inline constexpr int kCmdNoiseMedium = 51700;
inline constexpr int kCmdNoiseWeak = 51701;
inline constexpr int kCmdCharImage = 1500;
inline constexpr int kCmdRectCorrection = 33059;
inline constexpr int kCmdBarrelCorrection = 33061;
inline constexpr int kCmdColourShakeAuto = 33142;
inline constexpr int kCmdColourManual = 33143;
inline constexpr int kCmdShakeManual = 33144;
inline constexpr int kCmdImageMerge = 33614;

// Files, printing, the overlay and full screen (with the page commands
// kCmdPreviousPage and kCmdNextPage).
inline constexpr int kCmdSaveSelection = 32775;
inline constexpr int kCmdPrintSettings = 33036;
inline constexpr int kCmdOverlayColour = 331;
inline constexpr int kCmdLeaveFullScreen = 32941;
inline constexpr int kCmdImageList = 32944;
// The toolbars' context menu.
inline constexpr int kCmdPictSmallIcons = 33044;
inline constexpr int kCmdPictLargeIcons = 33045;
inline constexpr int kCmdPictLock = 33063;

// The first toolbar in image-edit mode (22 buttons, the combo's
// placeholder first).
std::vector<ToolButton> pictEditButtons();
// The first toolbar in area-setting mode: 20 buttons in layout-processing
// mode (delete range and separator insertion), 19 otherwise (ignored
// region).
std::vector<ToolButton> pictAreaButtons(bool layoutProcessing);
// The second toolbar's five buttons.
std::vector<ToolButton> pictBar2Buttons();
// The full-screen toolbar's eleven buttons.
std::vector<ToolButton> pictFullScreenButtons();

// One item of a drop-down menu: command and caption (UTF-8); command 0 is
// a separator.
struct PictMenuItem {
  int command = 0;
  const char* text = nullptr;
};
// The items of drop-down button `button` (32961, 33531, 33538, 33539,
// 51723); empty for another button.
std::vector<PictMenuItem> pictDropDownItems(int button);

// The cursor of the edit tool: 33535 -> 261, 33536 -> 258, 33537 -> 257,
// any other -> 259.
int GetDrawToolCursor(int editTool);
// The touch-up tool's state for a tool command (33534..33537); 259 for
// another.
int touchUpToolCode(int editTool);
// The pen width in dots of a width command (33543..33547); 3 for another.
int penWidthOfCommand(int widthCommand);
// A button's text: the part of `resource` after its line break, the whole
// string without one.
std::string textAfterLineBreak(std::string_view resource);
// The short text of a picture command (UTF-8); empty when it has none.
std::string pictCommandText(int command);
// The zoom drop-down's image for the application's zoom command
// (kCmdViewZoom1..kCmdViewZoom16): command - 32852.
int zoomButtonImage(int zoomCommand);

// The first toolbar's buttons a long operation greys for the window mode
// (51467 image edit, else area setting), with undo; `layoutProcessing`
// picks delete range or ignored region.
std::vector<int> pictModeTools(int windowMode, bool layoutProcessing);
// The second toolbar's buttons greyed by the first kind (every one) or the
// second (rotation only: zoom and move stay usable).
std::vector<int> pictBar2DisabledButtons(bool firstKind);
// Which disabling a run mode asks for after a relayout: 0 enable, 1 the
// first kind, 2 the second, nullopt nothing.
std::optional<int> pictDisablingForRunMode(int runMode);

}  // namespace quvel::app::shell
