#pragma once
// The image commands in the main window: the image window's ImageCommands
// over the frame's image document, with the window and the frame as their
// host (messages, the spread dialog, the reference-line dialog, the run
// mode, the page-list bar); the menu "画像(&I)" with the rotation menu,
// black and white and trimming; the commands routed to them (the rotation
// menu at the application's level over the selected pages, the others at
// the view's).

#include <memory>

#include "app/shell/pict_frame_tools.h"
#include "app/shell/pict_tool_bar_buttons.h"

namespace quvel::app {
class CDrawEdit;
class DorvanePageEngine;
class ImageCommands;
class ViewTouchUpPort;
}

namespace quvel::app::shell {

class CMainFrame;
class CommandRouter;
class PageImageWindow;
class WindowImageCommandHost;

// The image commands and the touch-up tool of one image window.
class WindowImageCommands {
 public:
  // Both are borrowed and outlive the commands.
  WindowImageCommands(CMainFrame& frame, PageImageWindow& window);
  ~WindowImageCommands();
  WindowImageCommands(const WindowImageCommands&) = delete;
  WindowImageCommands& operator=(const WindowImageCommands&) = delete;
  ImageCommands& Commands() { return *commands_; }
  CDrawEdit& TouchUp() { return *touchUp_; }
  // One of the touch-up tool's commands (kCmdTool*).
  void OnToolCommand(int command);
  // The edited page handed to the layout engine again, its ruled lines
  // found, stored in the page list; the edited flag cleared.
  void CommitEdits();
  // The same with the engine's arguments `args`; with `clearAreas` the
  // view's areas cleared (flag 0) after the ruled lines.
  void CommitEdits(const PictCommitArgs& args, bool clearAreas);
  // Every area of the view cleared (flag 1: the page's too).
  void ClearAllAreas(int flag);

 private:
  std::unique_ptr<DorvanePageEngine> engine_;
  std::unique_ptr<WindowImageCommandHost> host_;
  std::unique_ptr<ImageCommands> commands_;
  std::unique_ptr<ViewTouchUpPort> port_;
  std::unique_ptr<CDrawEdit> touchUp_;
  CMainFrame& frame_;
};

// The menu "画像(&I)" on the frame's menu bar.
void addImageMenu(CMainFrame& frame);
// The image commands' handlers on `router`.
void registerImageCommands(CMainFrame& frame, CommandRouter& router);

}  // namespace quvel::app::shell
