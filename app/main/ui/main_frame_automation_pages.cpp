// The main frame's side of the automation object's page, area and
// page-image methods (AutomationFramePort, main_frame.h).

#include <QMetaObject>

#include "app/imageview/ui/ocr_dw_view.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/ui/main_frame.h"
#include "app/recognition/recg_area.h"
#include "app/shell/ui/frame_image_commands.h"
#include "app/shell/ui/page_image_window.h"

namespace quvel::app {

// This frame's text view has no text analysis: there is nothing to run
// again.
bool AppMainFrame::ReanalyzeTextForAutomation() { return false; }

void AppMainFrame::PostCommandForAutomation(int command) {
  SetPasteBackResult(0);
  QMetaObject::invokeMethod(
      this, [this, command] { (void)OnCommand(command); }, Qt::QueuedConnection);
}

ImageCommands* AppMainFrame::PageImageCommands() {
  shell::PageImageWindow* window = ImageWindow();
  return window != nullptr ? &window->Commands() : nullptr;
}

PageCorrections* AppMainFrame::PageImageCorrections() {
  shell::PageImageWindow* window = ImageWindow();
  return window != nullptr ? &window->ImageTools().Corrections() : nullptr;
}

COcrDwDoc* AppMainFrame::PageImageDocument() { return ImageWindow() != nullptr ? &ImageDoc() : nullptr; }

int AppMainFrame::AddAreaForAutomation(const Rect& rect) {
  shell::PageImageWindow* window = ImageWindow();
  return window != nullptr ? window->View().CreateAreaFromRect(rect) : -1;
}

int AppMainFrame::DeleteCurrentArea() {
  shell::PageImageWindow* window = ImageWindow();
  return window != nullptr ? window->View().DeleteSelectedAreas() : -1;
}

int AppMainFrame::ClearPageAreas() {
  shell::PageImageWindow* window = ImageWindow();
  if (window == nullptr) return -1;
  // Flag 0: the layout history goes with the areas.
  window->ImageTools().ClearAllAreas(0);
  return 0;
}

void AppMainFrame::RepaintImageView() {
  if (shell::PageImageWindow* window = ImageWindow(); window != nullptr) window->View().viewport()->repaint();
}

bool AppMainFrame::DeleteCurrentPageForAutomation(bool ask) { return DeleteCurrentPage(ask) == 1; }

}  // namespace quvel::app
