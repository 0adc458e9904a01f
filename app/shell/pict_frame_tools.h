#pragma once
// The image window's tool state and what its tool and mode commands do,
// without widgets: the touch-up tool, the zoom and move tools, the area
// editor's drawing mode, the pen width and the window mode (area setting
// or image edit), over a port to the image view and the main frame.

#include "app/shell/pict_tool_bar_buttons.h"

namespace quvel::app::shell {

// What the tools reach: the image view, its area editor and touch-up tool.
class PictViewPort {
 public:
  virtual ~PictViewPort() = default;
  // The view's mouse tool: 0, kMouseToolZoom or kMouseToolHand.
  virtual void SetMouseTool(int tool) = 0;
  // The area editor's drawing mode: 0 ranges, 1 ignored region or delete
  // range, 2 separator.
  virtual void SetAreaDrawMode(int mode) = 0;
  virtual bool OrderMode() = 0;
  virtual void StartOrderMode() = 0;
  virtual void EndOrderMode() = 0;
  virtual bool HasAreas() = 0;
  // No current area any more, the view repainted.
  virtual void ClearCurrentArea() = 0;
  // The touch-up tool takes tool command `editTool` (33534..33537).
  virtual void SelectTouchUpTool(int editTool) = 0;
  virtual void SetPenWidth(int dots) = 0;
  virtual bool LayoutProcessing() = 0;
};

// What the mode switches reach besides the view.
class PictModePort : public PictViewPort {
 public:
  // The view's mode: 0 area setting, 1 image edit.
  virtual void SetViewMode(int mode) = 0;
  // The application's text-on-image display turned off.
  virtual void TextOverlayOff() = 0;
  virtual void HideTextFrame() = 0;
  virtual void TileChildren() = 0;
  // The view's image edited since it entered image-edit mode.
  virtual bool ImageEdited() = 0;
  // The edited image to the engine, its ruled lines, the areas cleared,
  // the page list and its item, the edited flag cleared.
  virtual void CommitEditedImage() = 0;
  // The page's windows: the text frame in the page's arrangement when it
  // has a recognised text, else the children tiled.
  virtual void ArrangeForPage() = 0;
  // The first toolbar laid out for the window mode, unless forbidden now
  // (unforced RebuildPictToolBar).
  virtual void RebuildToolBar() = 0;
};

class PictFrameTools {
 public:
  int EditTool() const { return editTool_; }
  int ZoomTool() const { return zoomTool_; }
  int AreaTool() const { return areaTool_; }
  int LineWidth() const { return lineWidth_; }
  int WindowMode() const { return windowMode_; }

  // Runs a tool command (41460, 51626, 51735, 51627, 33553, 33532, 33533,
  // 33534..33537, 33543..33547); false for another command.
  bool OnToolCommand(int command, PictViewPort& view);
  // Area tool 0 again, the view told; nothing when it is 0.
  void ResetAreaEditTool(PictViewPort& view);
  // The window modes (51467, 51466); nothing when already in the mode.
  void EnterImageEditMode(PictModePort& port);
  void EnterAreaMode(PictModePort& port);

 private:
  void zoomToolOff(PictViewPort& view);
  void setAreaTool(int tool, PictViewPort& view);
  void selectEditTool(int command, PictViewPort& view);

  int editTool_ = kCmdToolSelect;
  int zoomTool_ = 0;
  int areaTool_ = 0;
  int lineWidth_ = kCmdToolWidth3;
  int windowMode_ = kCmdAreaMode;
};

// Whether RebuildPictToolBar lays the toolbar out: always when forced,
// else not while folders are watched or in continuous processing.
bool pictToolBarRebuildAllowed(bool force, bool folderWatching, int runMode);

// The enabled state of the ignored-region (or delete-range) and separator
// tools for the multi-language mode: 1 Western greys both, 2 Asian the
// separator only, 0 neither.
struct PictLanguageTools {
  bool region = true;
  bool separator = true;
};
PictLanguageTools pictLanguageTools(int multiLangMode);

// The layout engine's arguments when area-setting mode commits an edited
// page: mode, camera flag, the page's two extra values and the shake
// correction. A layout-image mode of 99 (a camera page) is laid out as
// mode 0 with the camera flag 1, as every other path that hands an edited
// image back does; the shake correction only for scanner and image-file
// pages (sources 1 and 2).
struct PictCommitArgs {
  int mode = 0;
  int cameraFlag = 0;
  int valueA = 0;
  int valueB = 0;
  int shake = 0;
  bool operator==(const PictCommitArgs&) const = default;
};
// `recordRead` false: the page's record could not be read (everything 0).
PictCommitArgs pictCommitArgs(bool recordRead, int layoutImageMode, int sourceType, int valueA, int valueB,
                              int shakeSetting);

}  // namespace quvel::app::shell
