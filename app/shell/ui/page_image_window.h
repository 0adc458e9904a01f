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

#include "platform/base/global_memory.h"

namespace quvel::app {
class AreaLayer;
class COcrDwView;
class CRecgArea;
class ImageCommands;
}

namespace quvel::app::shell {

class CMainFrame;
class FrameAreaHost;
class FrameImageViewHost;
class WindowImageCommands;

class PageImageWindow : public QMdiSubWindow {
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

 private:
  // Owned: freed by ShowPage and the destructor; the view borrows it.
  GHandle dib_ = nullptr;
  FrameImageViewHost* host_;
  // The area editor and its layer outlive the view, which borrows both.
  std::unique_ptr<FrameAreaHost> areaHost_;
  std::unique_ptr<CRecgArea> areas_;
  std::unique_ptr<AreaLayer> areaLayer_;
  COcrDwView* view_;
  std::unique_ptr<WindowImageCommands> imageCommands_;
};

}  // namespace quvel::app::shell
