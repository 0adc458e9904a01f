// The main window until its full form comes.

#include "app/main/ui/main_frame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "app/core/ui/splash_window.h"
#include "app/main/sap_ocr_app.h"

namespace quvel::app {

CMainFrame::CMainFrame(CSapOcrApp& app) : app_(app), model_(app.Profile(), app.Trace()) {
  setObjectName("QUVELClass");
  mdi_ = new QMdiArea(this);
  setCentralWidget(mdi_);
  constructed_ = model_.Construct(app.IsAutomated());
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::LoadFrame(bool /*automated*/) {
  app_.Trace().writeLine("-MainFrame OnCreate start.");
  if (!model_.InitEngine()) return false;
  resize(1024, 768);
  CSplashWnd::EnableSplashScreen(app_.CommandLine().showSplash);
  CSplashWnd::ShowSplashScreen(this);
  app_.Trace().writeLine("-MainFrame Create End.");
  return true;
}

void CMainFrame::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void CMainFrame::ShowFrame() { show(); }

ImageDocumentPort* CMainFrame::ImageDocument() { return nullptr; }
ImageWindowPort* CMainFrame::ImageView() { return nullptr; }
COcrTxDoc* CMainFrame::TextDocument() { return nullptr; }
TextWindowPort* CMainFrame::TextView() { return nullptr; }
TextWindowPort* CMainFrame::ActiveTextView() { return nullptr; }
bool CMainFrame::CreateTextDocument(const std::string& /*title*/) { return false; }
bool CMainFrame::CreateImageDocument() { return false; }
bool CMainFrame::ActivatePage(int /*id*/) { return false; }
void CMainFrame::ShowPageUseMark(int /*id*/, bool /*used*/) {}
void CMainFrame::RemovePageListItem(int /*id*/) {}
void CMainFrame::SelectAllPages() {}
void CMainFrame::DeleteAllPages() {}
void CMainFrame::DeleteSelectedResults() {}
void CMainFrame::RetileChildren() { mdi_->tileSubWindows(); }
int CMainFrame::RecognizedPageCount() const { return 0; }

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (closed_) return;
  if (model_.RunMode() != 0) {
    // Closing waits while anything runs.
    event->ignore();
    return;
  }
  closed_ = true;
  app_.DeleteWorkFiles();
  model_.CloseWork();
  app_.SaveRecentFileList();
  model_.SaveAllSettings();
  event->accept();
}

}  // namespace quvel::app
