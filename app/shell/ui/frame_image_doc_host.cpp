// The image document's requests answered by the main frame
// (frame_image_doc_host.h).

#include "app/shell/ui/frame_image_doc_host.h"

#include <QGuiApplication>

#include "app/document/ocr_file_host.h"
#include "app/shell/frame_host.h"
#include "app/shell/image_intake.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_list_bar.h"
#include "app/shell/ui/page_image_window.h"

namespace quvel::app::shell {

int FrameImageDocHost::GetRunMode() { return frame_.GetRunMode(); }

CDrawListDlg& FrameImageDocHost::PageList() { return frame_.Model().PageList(); }

DialogViews& FrameImageDocHost::Views() { return frame_.Host().OcrHost().Views(); }

ImageIntakeSettings FrameImageDocHost::IntakeSettings() {
  return imageIntakeSettingsOf(frame_.Model().FrameSettings());
}

// Qt keeps override cursors as a stack: each "on" pushes one and each "off" pops one. The count
// holds how many this host pushed, so an "off" without its "on" pops nothing and leaves a cursor
// set elsewhere in place. On, on, off leaves the count at 1 and the wait cursor still showing.
void FrameImageDocHost::SetWaitCursor(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursors_;
  } else if (waitCursors_ > 0) {
    QGuiApplication::restoreOverrideCursor();
    --waitCursors_;
  }
}

// Page numbers start at 1: a count of 3 gives 1, 2, 3. What the caller had in `pages` is dropped
// first; a count of 0 leaves it empty, and the answer is still 1.
int FrameImageDocHost::SelectInputPages(int pageCount, std::vector<int>& pages, const std::string& /*fileName*/) {
  pages.clear();
  for (int page = 1; page <= pageCount; ++page) pages.push_back(page);
  return 1;
}

bool FrameImageDocHost::CheckDiskSpace(int megabytes) { return frame_.Host().OcrHost().CheckDiskSpace(megabytes); }

void FrameImageDocHost::ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) {
  frame_.Host().OcrHost().ShowAlertWithHelp(message, helpTopic);
}

void FrameImageDocHost::SendFrameCommand(int command) { frame_.OnCommand(command); }

int FrameImageDocHost::AddPageToList(const PageImageDescription& page) {
  return frame_.Model().Registration().AddPageFromImage(page);
}

// The id is not needed because the whole bar is refreshed from the page list, which also moves the
// text pages to the current page.
void FrameImageDocHost::AddPageListItem(int /*id*/) { frame_.RefreshPageListBar(); }

// May create the window, unlike SetDocumentTitle and UpdateAllViews, which do nothing while there
// is none.
void FrameImageDocHost::ShowImageFrame() {
  PageImageWindow* window = frame_.EnsureImageWindow();
  if (window == nullptr) return;
  // show() alone would leave a minimized window minimized, so it is restored first.
  if (window->isMinimized()) window->showNormal();
  window->show();
}

void FrameImageDocHost::SetDocumentTitle(const std::string& title) {
  if (PageImageWindow* window = frame_.ImageWindow()) window->setWindowTitle(QString::fromStdString(title));
}

void FrameImageDocHost::UpdateAllViews() {
  if (PageImageWindow* window = frame_.ImageWindow()) window->update();
}

Settings* FrameImageDocHost::FrameSettings() { return &frame_.MainSettings(); }

std::vector<int> FrameImageDocHost::SelectedImagePageIds() {
  CSizingListBar* bar = frame_.ListBar();
  if (bar == nullptr) return {};
  const CDrawListDlg& pages = frame_.Model().PageList();
  std::vector<int> ids;
  for (int id : bar->UsableSelectedIds(pages)) {
    // Pages without an image are left out and the bar's order is kept; the result is empty when
    // nothing fits.
    if (pages.HasPageImage(id) == 1) ids.push_back(id);
  }
  return ids;
}

void FrameImageDocHost::SelectAllPageItems() {
  if (CSizingListBar* bar = frame_.ListBar(); bar != nullptr) bar->SelectAll();
}

void FrameImageDocHost::SelectOnlyPageItem(int id) {
  if (CSizingListBar* bar = frame_.ListBar(); bar != nullptr) bar->SelectPage(id);
}

}  // namespace quvel::app::shell
