#pragma once
// The image window's command table as one pure function: from a snapshot
// of the run mode, the window's visibility and tools, the overlay, the
// multi-language and layout modes, the areas, the selections and the page
// list to the enabled, ticked and image state of every command the window
// decides.

#include <optional>
#include <vector>

#include "app/shell/pict_tool_bar_buttons.h"

namespace quvel::app::shell {

// What the image window's rules read.
struct PictSnapshot {
  int runMode = 0;
  bool visible = true;          // the image window is shown
  bool overlay = false;         // recognised text shown over the image
  int multiLangMode = 0;        // 0 off, 1 Western, 2 Asian
  bool layoutProcessing = true;  // layout processing (else template creation)
  bool fullScreenText = false;
  // The window's tools.
  int windowMode = kCmdAreaMode;
  int editTool = kCmdToolSelect;
  int zoomTool = 0;  // 0, kCmdZoomTool or kCmdMoveTool
  int areaTool = 0;  // 0 ranges, 1 ignored region / delete range, 2 separator
  int lineWidth = kCmdToolWidth3;
  bool viewEditMode = false;  // the view is in image-edit mode
  // The areas.
  bool hasAreas = false;
  bool areaSelected = false;
  bool canDeleteSubArea = false;  // the editor has a current ignored region
  bool orderMode = false;
  bool cellNumbers = false;
  bool areaNumbers = false;
  int currentAreaKind = 0;  // the frame's area-kind command (kKindTable a table)
  bool undoHistory = false;  // the layout engine can undo
  bool redoHistory = false;  // and redo
  // The touch-up tool and the page.
  bool editSelection = false;      // a touch-up selection
  bool floatingSelection = false;  // the tool holds a lifted piece
  bool clipboardBitmap = false;
  int bitsPerPixel = 1;
  int pageStatus = 0;  // the current page's status (1 recognised)
  int selectedPages = 0;  // pages selected in the page-list bar
  bool previousPage = false;  // a page the previous-image command reaches
  bool nextPage = false;
  int overlayColourFlag = 0;  // the frame's overlay-text colour flag
  int iconSize = kIconSmall;  // the first toolbar's
  bool barsLocked = false;
};

// The state of one command; an unset tick or image is left as it is.
struct PictCommandUi {
  int command = 0;
  bool enabled = false;
  std::optional<bool> checked;
  std::optional<int> image;
  bool operator==(const PictCommandUi&) const = default;
};

// The states `snapshot` gives. A command missing from the list (delete
// while the overlay is on, select-all, save-as) is left alone.
std::vector<PictCommandUi> pictCommandStates(const PictSnapshot& snapshot);
// The state of `command` in `states`; nullopt when it is not there.
std::optional<PictCommandUi> findPictCommand(const std::vector<PictCommandUi>& states, int command);

}  // namespace quvel::app::shell
