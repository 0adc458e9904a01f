// The image window's tools and modes (pict_frame_tools.h).

#include "app/shell/pict_frame_tools.h"

#include "app/shell/command_enabling.h"

namespace quvel::app::shell {

// Tells the view even when no zoom tool was on, so both sides agree afterwards.
void PictFrameTools::zoomToolOff(PictViewPort& view) {
  zoomTool_ = 0;
  view.SetMouseTool(0);
}

// An unchanged tool is not sent again, which means the view's draw mode must be changed only
// through here.
void PictFrameTools::setAreaTool(int tool, PictViewPort& view) {
  if (areaTool_ == tool) return;
  areaTool_ = tool;
  view.SetAreaDrawMode(tool);
}

void PictFrameTools::selectEditTool(int command, PictViewPort& view) {
  editTool_ = command;
  view.SelectTouchUpTool(command);
  zoomToolOff(view);
}

bool PictFrameTools::OnToolCommand(int command, PictViewPort& view) {
  switch (command) {
    case kCmdRangeSetting:
    case kCmdIgnoredRegion:
    case kCmdDeleteRange:
    case kCmdSeparatorInsert: {
      zoomToolOff(view);
      // Range setting gives 0, separator 2, and ignored region and delete range both 1.
      setAreaTool(command == kCmdRangeSetting ? 0 : command == kCmdSeparatorInsert ? 2 : 1, view);
      if (view.OrderMode()) view.EndOrderMode();
      if (command != kCmdRangeSetting && view.LayoutProcessing()) view.ClearCurrentArea();
      return true;
    }
    // A toggle with one extra step: in order mode with the zoom tool on, the first click drops the
    // zoom tool and the second ends order mode. Without areas, order mode does not start.
    case kCmdAreaOrder:
      if (!view.OrderMode()) {
        zoomToolOff(view);
        if (view.HasAreas()) view.StartOrderMode();
      } else if (zoomTool_ != 0) {
        zoomToolOff(view);  // the first click only puts the zoom tool away
      } else {
        view.EndOrderMode();
      }
      return true;
    case kCmdZoomTool:
    case kCmdMoveTool:
      // Choosing the active tool again turns it off; choosing the other one switches directly.
      zoomTool_ = zoomTool_ == command ? 0 : command;
      view.SetMouseTool(zoomTool_ == kCmdZoomTool ? kMouseToolZoom : zoomTool_ == kCmdMoveTool ? kMouseToolHand : 0);
      return true;
    case kCmdToolSelect:
    case kCmdToolLine:
    case kCmdToolEraser:
    case kCmdToolPencil:
      selectEditTool(command, view);
      return true;
    default:
      // The width commands are a consecutive range. After the width is set the current touch-up
      // tool is selected again, which also puts the zoom tool away.
      if (command < kCmdToolWidth1 || command > kCmdToolWidth15) return false;
      lineWidth_ = command;
      view.SetPenWidth(penWidthOfCommand(command));
      selectEditTool(editTool_, view);
      return true;
  }
}

void PictFrameTools::ResetAreaEditTool(PictViewPort& view) { setAreaTool(0, view); }

void PictFrameTools::EnterImageEditMode(PictModePort& port) {
  if (windowMode_ == kCmdEditMode) return;
  // Set before the toolbar is rebuilt at the end, since its layout depends on the window mode.
  windowMode_ = kCmdEditMode;
  port.SetViewMode(1);
  zoomToolOff(port);
  port.TextOverlayOff();
  port.HideTextFrame();
  port.TileChildren();
  // The width applied again selects the range tool.
  editTool_ = kCmdToolSelect;
  (void)OnToolCommand(lineWidth_, port);
  port.RebuildToolBar();
}

void PictFrameTools::EnterAreaMode(PictModePort& port) {
  // The commit comes first, while the view is still in edit mode. There is no early return: in
  // area mode only the commit is skipped, and the windows and toolbar are still arranged.
  if (windowMode_ == kCmdEditMode && port.ImageEdited()) port.CommitEditedImage();
  port.SetViewMode(0);
  zoomToolOff(port);
  windowMode_ = kCmdAreaMode;
  port.ArrangeForPage();
  port.RebuildToolBar();
}

bool pictToolBarRebuildAllowed(bool force, bool folderWatching, int runMode) {
  return force || (!folderWatching && runMode != kRunContinuous);
}

// Any value other than 1 and 2 counts as off and enables both tools.
PictLanguageTools pictLanguageTools(int multiLangMode) {
  switch (multiLangMode) {
    case 1: return {false, false};
    case 2: return {true, false};
    default: return {true, true};
  }
}

// Layout mode 99 with source 2 and shake setting 3 gives mode 0, camera flag 1 and shake 3; with
// source 3 the shake is 0. Only the low 16 bits of the setting are passed.
PictCommitArgs pictCommitArgs(bool recordRead, int layoutImageMode, int sourceType, int valueA, int valueB,
                              int shakeSetting) {
  if (!recordRead) return {};
  constexpr int kCameraLayoutMode = 99;
  const bool camera = layoutImageMode == kCameraLayoutMode;
  const bool shakeSource = sourceType == 1 || sourceType == 2;
  return {camera ? 0 : layoutImageMode, camera ? 1 : 0, valueA, valueB, shakeSource ? (shakeSetting & 0xFFFF) : 0};
}

}  // namespace quvel::app::shell
