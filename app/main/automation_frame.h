#pragma once
// What the automation object asks of the main frame beyond MainFramePort:
// opening a page file, the recognition runs, the current page's mark, the
// window brought forward, the menus and tool bars restored and the frame's
// end. The Qt main frame implements it; the object reaches it through
// MainFramePort::Automation().

#include <string>

#include "platform/base/rect.h"
#include "records/records.h"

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

  // ---- What the properties ask of the frame (the Qt frame's
  // main_frame_automation.cpp)
  // The default recognition attributes (new areas, pages without a view).
  virtual AreaAttributes& DefaultAttributesForAutomation() = 0;
  // The image view's area editor: its current attributes (false without an
  // image view), one attribute item applied as the attribute commands do,
  // the selected area's first character-kind mask.
  virtual bool ViewAttributes(AreaAttributes& out) = 0;
  virtual void SetViewAttribute(int item, int value) = 0;
  virtual void SetViewCharKindMask(int mask) = 0;
  // The selected area's rectangle in image pixels (empty without one);
  // false without an image view. Its replacement: -2 off the page, -1
  // without a selected area, else 0.
  virtual bool ViewAreaRect(Rect& out) = 0;
  virtual int SetViewAreaRect(const Rect& rect) = 0;
  // The areas of the page and the 1-based position of the selected one (-1
  // none); -1 without an image view.
  virtual int ViewAreaCount() = 0;
  virtual int ViewSelectedArea() = 0;
  // Area `n` (1-based) becomes the selected one; 0 deselects every area.
  virtual void SetViewActiveArea(int n) = 0;
  // The page image's resolution; -1 without an image document.
  virtual int PageImageDpi() = 0;
  // Shown normally, brought forward and its current page selected in the
  // page-list bar; or hidden.
  virtual void ShowForAutomation(bool visible) = 0;
};

}  // namespace quvel::app
