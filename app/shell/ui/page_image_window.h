#pragma once
// PageImageWindow (CChildFramePict), the image child frame of the main
// frame's MDI area: the image view (COcrDwView, app/imageview/ui) over the
// current page's packed bitmap, which the window holds, under the window's
// two picture toolbars (and the full-screen toolbar in full-screen text
// mode). The view reaches
// the frame through the window's host: the run mode, the settings and the
// profile, the zoom command, the page commands and the status bar. The
// window also holds the view's recognition-area editor, with the frame as
// its host, and the layer that paints the areas over the page; its mode
// (area setting or image edit), its tools and its commands' states
// (pict_frame_tools.h, pict_frame_rules.h); its close box deletes the
// current image instead of closing. Its files: page_image_window.cpp
// (the view and the page), pict_frame_window.cpp (toolbars, modes and
// commands).

#include <QMdiSubWindow>
#include <QString>
#include <memory>

#include "app/shell/command_routing.h"
#include "app/shell/pict_frame_rules.h"
#include "app/shell/pict_frame_tools.h"
#include "app/shell/pict_tool_bar_buttons.h"
#include "platform/base/global_memory.h"

namespace quvel::app {
class AreaLayer;
class COcrDwView;
class CRecgArea;
class ImageCommands;
}

namespace quvel::app::shell {

class CMainFrame;
class CChevBar;
class CPictFullScreenBar;
class CPictToolBar;
class CPictToolBar2;
class FrameAreaCommands;
class FrameAreaHost;
class FrameImageViewHost;
class PictWindowPort;
class WindowImageCommands;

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
  WindowImageCommands& ImageTools() { return *imageCommands_; }
  // The page's bitmap (owned by the window; null without a page).
  GHandle Dib() const { return dib_; }
  // The handle as the engine's calls borrow it.
  GHandle* DibSlot() { return &dib_; }
  // Shows page `dib` (owned from now on; null empties the window) of
  // `dpi` dots per inch, titled `title` (UTF-8).
  void ShowPage(UniqueGHandle dib, const QString& title, int dpi);
  // The window's commands (its toolbars', its modes' and tools'), then the
  // area commands and 19000-19999 in area mode; false for every other
  // command.
  bool OnCommand(int command) override;

  // ---- Toolbars, modes and tools (pict_frame_window.cpp)
  CPictToolBar& PictToolBar() { return *bar_; }
  CPictToolBar2& PictToolBar2() { return *bar2_; }
  CPictFullScreenBar& FullScreenBar() { return *fullBar_; }
  // The rebar of the two picture toolbars.
  CChevBar& ReBar() { return *rebar_; }
  // The rebar's band layout kept in and taken from the profile.
  void SaveBarLayout();
  void LoadBarLayout();
  const PictFrameTools& Tools() const { return tools_; }
  // kCmdAreaMode or kCmdEditMode.
  int WindowMode() const { return tools_.WindowMode(); }
  // The two modes with their steps (51467, 51466 when nothing runs).
  void EnterImageEditMode();
  void EnterAreaMode();
  // The first toolbar laid out for the window mode (and the combo shown),
  // unless folders are watched or in run mode 1 when not `force`.
  void RebuildPictToolBar(bool force);
  // The unforced rebuild, then the region and separator tools enabled for
  // the application's multi-language mode.
  void RebuildPictToolBarForLanguage();
  void UpdateToolBarTexts();
  // The long operations' greying: the first kind greys the second
  // toolbar's four buttons, the second only its rotation; both the first
  // toolbar's undo, the mode's tools and the combo.
  void DisableToolBarButtons(bool firstKind);
  void EnableToolBarButtons();
  void ResetAreaEditTool();
  // The save-as command of the image (1299).
  void DoSaveImageAs();
  // Full-screen text mode: the picture toolbars hidden, the full-screen
  // toolbar shown; and back.
  void EnterFullScreen();
  void LeaveFullScreen();
  // What the command table reads now, and the table applied to the bars.
  PictSnapshot Snapshot() const;
  void UpdateCommandStates();

 protected:
  // The close box deletes the current image (after its question) when
  // nothing runs; the window stays.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateBars();
  void OnBarCommand(int command);
  bool OnWindowCommand(int command);
  void OnModeCombo();
  void ApplyBarStates(const std::vector<PictCommandUi>& states);
  // The mode's tools, undo, the combo and the second bar's four buttons
  // (or only its rotation).
  void SetModeButtonsEnabled(bool enabled, bool secondBarWhole);
  void SetIconSizes(int size);
  // Both bands sized to their toolbars, their background painted.
  void SizeBands();
  // Commands whose work lives elsewhere and is not reachable yet: each a
  // seam the command calls.
  void OverlayFontSeam();
  void PrintSettings();

  CMainFrame& frame_;
  PictFrameTools tools_;
  // Made and freed in pict_frame_window.cpp, where the port is defined.
  struct PortDeleter {
    void operator()(PictWindowPort* port) const;
  };
  std::unique_ptr<PictWindowPort, PortDeleter> port_;
  CPictToolBar* bar_ = nullptr;
  CPictToolBar2* bar2_ = nullptr;
  CPictFullScreenBar* fullBar_ = nullptr;
  CChevBar* rebar_ = nullptr;
  // The overlay text's colour switch (the frame keeps none yet).
  int overlayColour_ = 0;
  bool barsDisabled_ = false;
  friend class PictWindowPort;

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

// The image child frame by its class name.
using CChildFramePict = PageImageWindow;

}  // namespace quvel::app::shell
