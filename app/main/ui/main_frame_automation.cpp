// What the automation object's properties ask of the program's main frame
// (main_frame.h): the default attributes, the image view's area editor and
// page image, the window shown or hidden.

#include "app/imageview/ui/ocr_dw_view.h"
#include "app/main/ui/main_frame.h"

namespace quvel::app {

// Answers automation properties from the image window's view and its area editor, looking the
// window up afresh on each call because there may be none. Without a window the setters do
// nothing, the queries that return a number give -1 and those that return a flag give false. The
// default attributes come from the model and need no window.
AreaAttributes& AppMainFrame::DefaultAttributesForAutomation() { return Model().DefaultAreaAttributes(); }

bool AppMainFrame::ViewAttributes(AreaAttributes& out) {
  shell::PageImageWindow* window = ImageWindow();
  return window != nullptr && window->View().GetAreaAttr(out);
}

void AppMainFrame::SetViewAttribute(int item, int value) {
  if (shell::PageImageWindow* window = ImageWindow()) (void)window->View().SetAreaAttr(item, value);
}

void AppMainFrame::SetViewCharKindMask(int mask) {
  shell::PageImageWindow* window = ImageWindow();
  // Both the editor and a selected area are needed; when either is missing the masks stay as they
  // are.
  CRecgArea* editor = window != nullptr ? window->View().AreaEditor() : nullptr;
  const Fld* selected = editor != nullptr ? editor->GetSelectedArea() : nullptr;
  // The first mask of the selected area; the second stays.
  if (selected != nullptr) window->View().SetSelectedAreaCharKinds(mask, selected->attr.charKindMask2);
}

bool AppMainFrame::ViewAreaRect(Rect& out) {
  shell::PageImageWindow* window = ImageWindow();
  if (window == nullptr) return false;
  // The rectangle is emptied first, so a window without a selected area gives true with an empty
  // rectangle; false means there is no window.
  out = Rect{};
  if (CRecgArea* editor = window->View().AreaEditor()) (void)editor->GetSelectedRect(out);
  return true;
}

int AppMainFrame::SetViewAreaRect(const Rect& rect) {
  shell::PageImageWindow* window = ImageWindow();
  return window != nullptr ? window->View().SetCurrentAreaRect(rect) : -1;
}

int AppMainFrame::ViewAreaCount() {
  shell::PageImageWindow* window = ImageWindow();
  return window != nullptr ? window->View().GetAreaCount() : -1;
}

int AppMainFrame::ViewSelectedArea() {
  shell::PageImageWindow* window = ImageWindow();
  return window != nullptr ? window->View().GetSelectedAreaIndex() : -1;
}

void AppMainFrame::SetViewActiveArea(int n) {
  shell::PageImageWindow* window = ImageWindow();
  if (window == nullptr) return;
  COcrDwView& view = window->View();
  (void)view.SelectArea(nullptr);
  // The old selection is already dropped here, so 0 leaves no area selected.
  if (n != 0) (void)view.SelectAreaByNo(n);
}

int AppMainFrame::PageImageDpi() {
  shell::PageImageWindow* window = ImageWindow();
  if (window == nullptr) return -1;
  const ImageSummary summary = window->View().GetImageSummary();
  // A window without an image gives -1, the same as no window at all.
  return summary.image != nullptr ? summary.resolution : -1;
}

void AppMainFrame::ShowForAutomation(bool visible) {
  if (!visible) {
    hide();
    return;
  }
  // showNormal also brings the window back from a minimised or maximised state, which raising
  // alone would not do.
  showNormal();
  BringToForeground();
  RefreshPageListBar();
}

}  // namespace quvel::app
