#pragma once
// The main window as the folders below it reach it: the run mode, the
// current page, the status bar's panes, the message pump, the system menu,
// the title and the opening of image files into the image window. The main
// window registers itself here once it is made and unregisters when it
// goes; tests register a fake. Without a registered frame the callers do
// without (see frameServices()).
//
// Main thread only, like every caller.

#include <string>

namespace quvel::app {

class FrameServices {
 public:
  virtual ~FrameServices();

  // ---- Run mode: 0 idle, else the running operation (1 continuous
  // processing, 4 busy, 16 scanning, 32 automatic processing, ...).
  virtual int GetRunMode() const = 0;
  // Stores the mode and greys or enables the menus and bars by it.
  virtual void SetRunMode(int mode) = 0;

  // ---- Pages
  // The page list's current page id; 0 when none.
  virtual int GetCurPageId() const = 0;
  // The current page's recognised mark (above 0 while a result refers to
  // it); 0 when there is no current page.
  virtual int GetCurPageMark() const = 0;
  virtual bool HasPage(int id) const = 0;

  // ---- Status bar. Pane 0 is the message pane, 1 the page pane, 2 the
  // learning-dictionary pane; texts are CP932.
  virtual void SetStatusPageNumber(int current, int total) = 0;
  virtual void SetStatusResolution(int dpi) = 0;
  virtual void UpdateStatusDictionary() = 0;
  // The pane's text; empty for an index without a pane.
  virtual std::string GetStatusPaneText(int index) const = 0;
  virtual void SetStatusPaneText(int index, const std::string& text) = 0;

  // ---- Window
  // Dispatches every waiting event of the thread; 0.
  virtual int PumpWaitingMessages() = 0;
  // Sets (flag non-zero) or clears the close item of the window's system
  // menu; while cleared the window refuses its close box.
  virtual void EnableSystemMenu(int flag) = 0;
  // Stores `text` (CP932) as the window's title string.
  virtual void SetTitleText(const std::string& text) = 0;

  // Opens the image file `path` (UTF-8) into the image window: every page
  // of it registered, the first shown. `layoutImageMode` 2 or 4; with
  // `addToRecent` the file goes into the recent-file list. 0 on success, 2
  // when no image window could be had, a negative value when the file could
  // not be read (after its message) or the page list is full.
  virtual int LoadImageToView(const std::string& path, int layoutImageMode, bool addToRecent) = 0;
};

// The registered main window; null when none is.
FrameServices* frameServices();
// Registers `frame` (borrowed: it must outlive its registration; null
// unregisters) and returns the one registered before.
FrameServices* setFrameServices(FrameServices* frame);

}  // namespace quvel::app
