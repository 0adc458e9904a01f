#pragma once
// The image commands in the main window: the image window's ImageCommands
// over the frame's image document, with the window and the frame as their
// host (messages, the spread dialog, the reference-line dialog, the run
// mode, the page-list bar); the menu "画像(&I)" with the rotation menu,
// black and white and trimming; the commands routed to them (the rotation
// menu at the application's level over the selected pages, the others at
// the view's).

#include <memory>

namespace quvel::app {
class CDrawEdit;
class DorvanePageEngine;
class ImageCommands;
class MergeTwoPages;
class PageCorrections;
class ViewTouchUpPort;
}

namespace quvel::app::shell {

class CMainFrame;
class CommandRouter;
class FrameMergeHost;
class PageImageWindow;
class WindowImageCommandHost;

// The frame's commands for the touch-up tool: tools, inversion, undo and
// the pen widths 1, 3, 5, 7, 15.
inline constexpr int kCmdToolSelect = 33534;
inline constexpr int kCmdToolLine = 33535;
inline constexpr int kCmdToolEraser = 33536;
inline constexpr int kCmdToolPencil = 33537;
inline constexpr int kCmdToolInvert = 33540;
inline constexpr int kCmdToolUndo = 33541;
inline constexpr int kCmdToolWidth1 = 33543;
inline constexpr int kCmdToolWidth15 = 33547;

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
  // The page corrections (paper direction, noise, heading extraction,
  // the automatic colour and shake correction) and the merge of two pages.
  PageCorrections& Corrections() { return *corrections_; }
  MergeTwoPages& Merge() { return *merge_; }
  // The message of a command whose window this system does not have yet
  // (`caption` UTF-8).
  void SayNotAvailable(const char* caption);
  // A tool of the view (PageCorrections::SelectEditTool) after the mouse
  // tool is reset.
  void SelectEditTool(int tool);
  // The partial image window ("部分画像") is not part of this system yet:
  // showing it says so, and closing finds none open (0).
  void ShowLayoutImageWindow() { SayNotAvailable("部分画像"); }
  int CloseLayoutImageWindow() { return 0; }
  // One of the touch-up tool's commands (kCmdTool*).
  void OnToolCommand(int command);
  // The edited page handed to the layout engine again, its ruled lines
  // found, stored in the page list; the edited flag cleared.
  void CommitEdits();

 private:
  std::unique_ptr<DorvanePageEngine> engine_;
  std::unique_ptr<WindowImageCommandHost> host_;
  std::unique_ptr<ImageCommands> commands_;
  std::unique_ptr<ViewTouchUpPort> port_;
  std::unique_ptr<CDrawEdit> touchUp_;
  std::unique_ptr<PageCorrections> corrections_;
  std::unique_ptr<FrameMergeHost> mergeHost_;
  std::unique_ptr<MergeTwoPages> merge_;
  CMainFrame& frame_;
};

// The menu "画像(&I)" on the frame's menu bar.
void addImageMenu(CMainFrame& frame);
// The image commands' handlers on `router`.
void registerImageCommands(CMainFrame& frame, CommandRouter& router);

}  // namespace quvel::app::shell
