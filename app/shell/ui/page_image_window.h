#pragma once
// The image window of the main frame's MDI area: the image view
// (COcrDwView, app/imageview/ui) over the current page's packed bitmap,
// which the window holds. The view reaches the frame through the window's
// host: the run mode, the settings and the profile, the zoom command, the
// page commands and the status bar. The window also holds the view's
// recognition-area editor, with the frame as its host, and the layer that
// paints the areas over the page.

#include <QMdiSubWindow>
#include <QString>
#include <memory>

#include "app/shell/command_routing.h"
#include "platform/base/global_memory.h"

namespace quvel::app {
class AreaLayer;
class COcrDwView;
class CRecgArea;
class ImageCommands;
}

namespace quvel::app::shell {

class CMainFrame;
class FrameAreaCommands;
class FrameAreaHost;
class FrameImageViewHost;
class WindowImageCommands;

// Commands of the image window: delete the selected areas, order mode, the
// area numbers and the reorder sub-menu's choices.
inline constexpr int kCmdDeleteAreas = 32785;
inline constexpr int kCmdAreaOrder = 33553;
inline constexpr int kCmdAreaNumbers = 51658;

class PageImageWindow : public QMdiSubWindow, public CommandTarget {
 public:
  // The view starts at `divisor` (the application's zoom).
  PageImageWindow(CMainFrame& frame, int divisor);
  ~PageImageWindow() override;
  PageImageWindow(const PageImageWindow&) = delete;
  PageImageWindow& operator=(const PageImageWindow&) = delete;

  COcrDwView& View() { return *view_; }
  const COcrDwView& View() const { return *view_; }
  // The view's area editor, attached for the window's life.
  CRecgArea& AreaEditor() { return *areas_; }
  // The image commands over the frame's image document, for the window's
  // life (frame_image_commands.h).
  ImageCommands& Commands();
  // The page's bitmap (owned by the window; null without a page).
  GHandle Dib() const { return dib_; }
  // The handle as the engine's calls borrow it.
  GHandle* DibSlot() { return &dib_; }
  // Shows page `dib` (owned from now on; null empties the window) of
  // `dpi` dots per inch, titled `title` (UTF-8).
  void ShowPage(UniqueGHandle dib, const QString& title, int dpi);
  // The area commands above and 19000-19999 in area mode; false for
  // every other command.
  bool OnCommand(int command) override;

 private:
  // Owned: freed by ShowPage and the destructor; the view borrows it.
  GHandle dib_ = nullptr;
  FrameImageViewHost* host_;
  // The area editor and its layer outlive the view, which borrows both.
  std::unique_ptr<FrameAreaHost> areaHost_;
  std::unique_ptr<CRecgArea> areas_;
  std::unique_ptr<AreaLayer> areaLayer_;
  COcrDwView* view_;
  std::unique_ptr<FrameAreaCommands> areaCommands_;
  std::unique_ptr<WindowImageCommands> imageCommands_;
};

}  // namespace quvel::app::shell
