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
class DorvanePageEngine;
class ImageCommands;
}

namespace quvel::app::shell {

class CMainFrame;
class CommandRouter;
class PageImageWindow;
class WindowImageCommandHost;

// The image commands of one image window.
class WindowImageCommands {
 public:
  // Both are borrowed and outlive the commands.
  WindowImageCommands(CMainFrame& frame, PageImageWindow& window);
  ~WindowImageCommands();
  WindowImageCommands(const WindowImageCommands&) = delete;
  WindowImageCommands& operator=(const WindowImageCommands&) = delete;
  ImageCommands& Commands() { return *commands_; }

 private:
  std::unique_ptr<DorvanePageEngine> engine_;
  std::unique_ptr<WindowImageCommandHost> host_;
  std::unique_ptr<ImageCommands> commands_;
};

// The menu "画像(&I)" on the frame's menu bar.
void addImageMenu(CMainFrame& frame);
// The image commands' handlers on `router`.
void registerImageCommands(CMainFrame& frame, CommandRouter& router);

}  // namespace quvel::app::shell
