// The image window's command table (pict_frame_rules.h).

#include "app/shell/pict_frame_rules.h"

#include <algorithm>

#include "app/imageview/image_commands.h"
#include "app/shell/attr_state.h"
#include "app/shell/command_enabling.h"

namespace quvel::app::shell {
namespace {

// Builds the list: each rule adds one command.
class Table {
 public:
  // An omitted tick or image stays unset, which differs from false: false removes the tick, unset
  // leaves it.
  void add(int command, bool enabled, std::optional<bool> checked = std::nullopt,
           std::optional<int> image = std::nullopt) {
    out_.push_back({command, enabled, checked, image});
  }
  // Moves the list out, so it is called once, after the last rule.
  std::vector<PictCommandUi> take() { return std::move(out_); }

 private:
  std::vector<PictCommandUi> out_;
};

bool busy(const PictSnapshot& s) { return s.runMode != kRunIdle; }
bool runModeIn(int mode, std::initializer_list<int> modes) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Both modes are locked during a run, but their ticks still follow the window mode.
void modeRules(const PictSnapshot& s, Table& t) {
  // The ticks are left alone while the view is in recognition-order mode.
  auto tick = [&s](int mode) { return s.orderMode ? std::nullopt : std::optional<bool>(s.windowMode == mode); };
  t.add(kCmdAreaMode, !busy(s), tick(kCmdAreaMode));
  t.add(kCmdEditMode, !busy(s), tick(kCmdEditMode));
}

// Ranges, regions and separator are ticked by the area tool, and none of them while order mode or
// a zoom tool is on. Ignored region and delete range share tool 1, so they get the same state.
void areaToolRules(const PictSnapshot& s, Table& t) {
  const bool free = !busy(s) && !s.overlay && s.visible;
  auto tool = [&s](int areaTool) { return !s.orderMode && s.zoomTool == 0 && s.areaTool == areaTool; };
  t.add(kCmdRangeSetting, free, tool(0));
  // In layout processing it is enough that the page has areas; in template creation one must be
  // selected.
  const bool regionTarget = s.layoutProcessing ? s.hasAreas : s.areaSelected;
  const bool region = regionTarget && free && s.multiLangMode == 0;
  t.add(kCmdIgnoredRegion, region, tool(1));
  t.add(kCmdDeleteRange, region, tool(1));
  // The separator exists for layout processing only, so a selected area in template creation does
  // not enable it.
  t.add(kCmdSeparatorInsert, s.layoutProcessing && s.hasAreas && free && s.multiLangMode == 0, tool(2));
  // Without areas there is no order to change.
  const bool order = s.hasAreas && free && s.multiLangMode != 1;
  t.add(kCmdAreaOrder, order, s.hasAreas && s.orderMode && s.zoomTool == 0);
  // The overlay is not asked here, unlike for the tools above; the selected area must be a table.
  t.add(kCmdAuxLines,
        s.areaSelected && s.visible && !busy(s) && s.currentAreaKind == kKindTable);
}

void layoutRules(const PictSnapshot& s, Table& t) {
  const bool layout = s.layoutProcessing && !busy(s) && s.multiLangMode == 0 && !s.overlay && s.visible;
  t.add(kCmdLayoutSort, layout && !s.orderMode);
  t.add(kCmdLayoutUndo, layout && s.undoHistory);
  t.add(kCmdLayoutRedo, layout && s.redoHistory);
  // With several pages selected the command walks them all, so neither the shown page's areas nor
  // the window's visibility matters. Three selected pages enable it with the window hidden; a
  // single page needs both areas and a visible window.
  const bool pages = s.hasAreas || s.selectedPages > 1;
  const bool shown = s.visible || s.selectedPages > 1;
  t.add(kCmdLayoutCancel, pages && shown && !busy(s) && s.multiLangMode != 1 && !s.overlay);
  t.add(kCmdOverlayFont, s.overlay && !busy(s) && s.visible);
  // Asian mode (2) still allows the numbers, Western (1) does not. The ticks are given even when
  // the commands are grey.
  const bool numbers = s.hasAreas && s.visible && !busy(s) && s.multiLangMode != 1 && !s.overlay;
  t.add(kCmdCellNumbers, numbers, s.cellNumbers);
  t.add(kCmdAreaNumbers, numbers, s.areaNumbers);
}

// The drop-down and the two tools differ in one mode: reanalysis greys the drop-down but leaves
// the tools usable. Rotation is stricter and needs an idle program.
void viewToolRules(const PictSnapshot& s, Table& t) {
  const bool zoomBlocked = runModeIn(s.runMode, {kRunContinuous, kRunBusy, kRunScanning, kRunReanalysis,
                                                 kRunAutoProcessing});
  t.add(kCmdZoomDropDown, !zoomBlocked && s.visible);
  const bool tools =
      !runModeIn(s.runMode, {kRunContinuous, kRunBusy, kRunScanning, kRunAutoProcessing}) && s.visible;
  t.add(kCmdZoomTool, tools, s.zoomTool == kCmdZoomTool);
  t.add(kCmdMoveTool, tools, s.zoomTool == kCmdMoveTool);
  t.add(kCmdRotationDropDown, !busy(s) && !s.overlay && s.visible);
}

void editRules(const PictSnapshot& s, Table& t) {
  const bool idle = !busy(s) && s.visible;
  // Walks the command numbers from select to pencil, so these must stay consecutive; the same
  // holds for the widths below. A zoom tool takes the tick away from the touch-up tool.
  for (int tool = kCmdToolSelect; tool <= kCmdToolPencil; ++tool) {
    t.add(tool, idle, s.editTool == tool && s.zoomTool == 0);
  }
  t.add(kCmdLineWidthDropDown, idle);
  // Widths are enabled even during a run or with the window hidden; only the tick varies.
  for (int width = kCmdToolWidth1; width <= kCmdToolWidth15; ++width) t.add(width, true, s.lineWidth == width);
  const bool oneBit = s.bitsPerPixel == 1;
  t.add(kCmdToolInvert, idle && s.editSelection && oneBit);
  t.add(kCmdCharImage, idle && s.editSelection && oneBit);
  // Noise removal needs a 1-bit image. The button's image depends on whether there is a selection;
  // when grey, no image is given and the last one stays.
  if (idle && oneBit) {
    t.add(kCmdNoiseDropDown, true, std::nullopt, s.editSelection ? 29 : 25);
  } else {
    t.add(kCmdNoiseDropDown, false);
  }
  // The counterpart of the 1-bit commands: at 8 bits per pixel this is enabled while invert and
  // noise removal are grey.
  t.add(kCmdReduceToBlackAndWhite, idle && !oneBit);
  // A recognised page (status 1) cannot be trimmed.
  t.add(kCmdTrimToSelection, idle && s.windowMode == kCmdEditMode && s.editSelection && s.pageStatus != 1);
  // Every supported system counts as Windows 2000 or later.
  t.add(kCmdImageMerge, idle && s.selectedPages == 2);
  // These follow the view's own edit mode, a separate fact from the window mode used for trimming.
  for (const int command : {kCmdColourShakeAuto, kCmdColourManual, kCmdShakeManual}) {
    t.add(command, idle && s.viewEditMode);
  }
}

void clipboardRules(const PictSnapshot& s, Table& t) {
  const bool idle = !busy(s) && s.visible;
  t.add(kCmdImageCopy, idle && s.editSelection);
  t.add(kCmdImageCut, idle && s.editSelection);
  // With the overlay on no entry is added at all, so delete keeps its earlier state instead of
  // turning grey.
  if (!s.overlay) {
    bool canDelete = false;
    if (s.windowMode == kCmdEditMode) {
      canDelete = s.editSelection;
    } else {
      // Tool 1 deletes an ignored region, so a selected area alone is not enough: it also needs a
      // current region. Tools 0 and 2 need only the area.
      canDelete = s.areaSelected && (s.areaTool != 1 || s.canDeleteSubArea);
    }
    t.add(kCmdImageDelete, idle && canDelete);
  }
  t.add(kCmdImagePaste, idle && s.editSelection && s.clipboardBitmap);
  // Depends on the lifted piece and visibility, not on the run mode; the tool's own undo also
  // waits for idle.
  t.add(kCmdImageUndo, s.floatingSelection && s.visible);
  t.add(kCmdToolUndo, idle && s.floatingSelection);
}

void frameRules(const PictSnapshot& s, Table& t) {
  t.add(kCmdSaveSelection, s.editSelection && s.visible);
  t.add(kCmdPrintSettings, s.visible);
  t.add(kCmdOverlayColour, !busy(s) && s.multiLangMode == 0 && s.overlay && s.visible, s.overlayColourFlag == 1);
  t.add(kCmdLeaveFullScreen, s.fullScreenText);
  t.add(kCmdImageList, s.fullScreenText);
  // Page stepping does not need the image window to be visible.
  t.add(kCmdPreviousPage, s.previousPage && !busy(s));
  t.add(kCmdNextPage, s.nextPage && !busy(s));
  // The two icon ticks are opposites, so exactly one is set.
  t.add(kCmdPictSmallIcons, true, s.iconSize == kIconSmall);
  t.add(kCmdPictLargeIcons, true, s.iconSize != kIconSmall);
  t.add(kCmdPictLock, true, s.barsLocked);
}

}  // namespace

// The groups are independent of each other; their order only sets the order of the list.
std::vector<PictCommandUi> pictCommandStates(const PictSnapshot& snapshot) {
  Table table;
  modeRules(snapshot, table);
  areaToolRules(snapshot, table);
  layoutRules(snapshot, table);
  viewToolRules(snapshot, table);
  editRules(snapshot, table);
  clipboardRules(snapshot, table);
  frameRules(snapshot, table);
  return table.take();
}

// Returns a copy of the first match. An empty result means leave the command alone, not disable
// it.
std::optional<PictCommandUi> findPictCommand(const std::vector<PictCommandUi>& states, int command) {
  const auto found =
      std::find_if(states.begin(), states.end(), [command](const PictCommandUi& ui) { return ui.command == command; });
  if (found == states.end()) return std::nullopt;
  return *found;
}

}  // namespace quvel::app::shell
