// The OCR document file's requests, answered by the application object and
// its main frame.

#include "app/main/app_ocr_file_host.h"

#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "app/main/sap_ocr_app.h"

namespace quvel::app {

// Answers what the OCR document file asks while it loads or saves, by forwarding to the
// application object and its main frame. Requests for the frame itself use it unchecked, so it has
// to exist throughout. Requests for the image or text side look up the document or view on each
// call and mostly do nothing when it is absent, because either window may be closed. The window
// arrangement is read and applied with the application's sync mode values.
DialogViews& AppOcrFileHost::Views() { return app_.Views(); }
void AppOcrFileHost::SendFrameCommand(int command) { app_.MainFrame()->SendCommand(command); }
void AppOcrFileHost::UpdateMainWindow() { app_.MainFrame()->UpdateWindow(); }
bool AppOcrFileHost::ReduceColourPages() { return app_.MainFrame()->ReduceColourPages(); }

void AppOcrFileHost::StoreCurrentImagePage() {
  // Without an image document the page's fields are not saved either.
  if (app_.GetImageDoc() == nullptr) return;
  app_.SaveCurrentPageImage();
  (void)app_.MainFrame()->PageList().SaveCurPageFld();
}

void AppOcrFileHost::SaveTextViewPage() {
  COcrTxDoc* doc = app_.GetTextDoc();
  // The text is saved through the document's first view, but only while the frame also has a text
  // view.
  if (doc == nullptr || doc->GetFirstView() == nullptr || app_.GetTextView() == nullptr) return;
  doc->GetFirstView()->SavePageText();
}

bool AppOcrFileHost::CheckDiskSpace(int megabytes) { return app_.CheckDiskSpace(megabytes, true) != 0; }

void AppOcrFileHost::ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) {
  app_.ShowAlertWithHelp(message, helpTopic);
}

void AppOcrFileHost::AddToRecentFiles(const std::string& path) { app_.AddToRecentFileList(path); }
void AppOcrFileHost::BackupWorkState() { app_.BackupWorkState(); }
CDrawListDlg& AppOcrFileHost::PageList() { return app_.MainFrame()->PageList(); }

bool AppOcrFileHost::PrepareImageDocument() {
  // The order matters: the document is created first if needed, and only then is its view looked
  // for.
  return app_.GetOrCreateImageDoc() != nullptr && app_.GetImageView() != nullptr;
}

void AppOcrFileHost::AddPageListItem(std::uint16_t id) { app_.MainFrame()->AddPageListItem(id); }

void AppOcrFileHost::SetImageDocumentPath(const std::string& path) {
  if (ImageDocumentPort* doc = app_.GetImageDoc()) doc->SetPathName(path);
}

bool AppOcrFileHost::ActivatePage(std::uint16_t id) { return app_.MainFrame()->ActivatePage(id); }

void AppOcrFileHost::SetLayoutImage(const OcrEnginePage& page) {
  if (ImageDocumentPort* doc = app_.GetImageDoc()) doc->HandToEngine(page);
}

void AppOcrFileHost::ClearImageAreas() {
  if (ImageWindowPort* view = app_.GetImageView()) view->ClearAreas();
}

// Passing true raises the window of a text document that is already open.
COcrTxDoc* AppOcrFileHost::GetOrCreateTextDoc() { return app_.GetOrCreateTextDoc(true); }
CTextPage& AppOcrFileHost::TextPages() { return app_.MainFrame()->TextPages(); }
bool AppOcrFileHost::HasTextView() { return app_.GetTextView() != nullptr; }

void AppOcrFileHost::RedisplayTextView() {
  if (TextWindowPort* view = app_.GetTextView()) view->Redisplay();
}

void AppOcrFileHost::TileChildWindows() { app_.MainFrame()->RetileChildren(); }
void AppOcrFileHost::HideTextWindow() { app_.MainFrame()->HideTextWindow(); }
int AppOcrFileHost::CurrentArrangement() { return app_.SyncMode(); }

bool AppOcrFileHost::ImageFrameVisible() {
  ImageWindowPort* view = app_.GetImageView();
  return view != nullptr && view->IsVisible();
}

// Takes the values CurrentArrangement returns, so an arrangement read earlier can be restored. Any
// value other than the two tiled ones ends the linked display.
void AppOcrFileHost::ApplyArrangement(int arrangement) {
  if (arrangement == kSyncSideBySide) {
    app_.OnTileSideBySide();
  } else if (arrangement == kSyncStacked) {
    app_.OnTileStacked();
  } else {
    app_.OnSyncDisplayOff();
  }
}

void AppOcrFileHost::SyncImageToTextCursor() { (void)app_.SyncImageToTextCursor(); }

void AppOcrFileHost::RefreshViewsAfterPage() {
  TextWindowPort* view = app_.GetTextView();
  if (view == nullptr) return;
  // The view is brought up to date before its frame takes the focus.
  view->Update();
  view->FocusFrame();
}

}  // namespace quvel::app
