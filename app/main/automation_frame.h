#pragma once
// What the automation object asks of the main frame beyond MainFramePort:
// opening a page file, the recognition runs, the current page's mark, the
// window brought forward, the menus and tool bars restored and the frame's
// end. The Qt main frame implements it; the object reaches it through
// MainFramePort::Automation().

#include <string>

namespace quvel::app {

class AutomationFramePort {
 public:
  virtual ~AutomationFramePort() = default;
  // Opens an image file as pages (LoadImageToView, layout-image mode 2,
  // added to the recent files): 0 when it was loaded.
  virtual int OpenImageForAutomation(const std::string& path) = 0;
  // The recognition loop over the selected pages (`allPages` false, run
  // mode 4 around it) or the pages not yet processed (`allPages` true,
  // run mode left alone); its result unchanged: 0, 99 cancelled, -1.
  virtual short RecognizeForAutomation(bool allPages, bool showProgress) = 0;
  // The current page's recognition mark (above 0: it has a result).
  virtual int CurrentPageMark() const = 0;
  // The main window to the top and to the foreground.
  virtual void BringToForeground() = 0;
  // Menus and tool-bar buttons enabled (`enable`) or greyed and disabled.
  virtual void RestoreControls(bool enable) = 0;
  // Closes the main window without its questions; the program then ends.
  virtual void CloseForAutomation() = 0;
};

}  // namespace quvel::app
