// The main window until its full form comes.

#include "app/main/ui/main_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/document/text_document.h"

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

ImageDocumentPort* CMainFrame::ImageDocument() { return image_.data(); }
ImageWindowPort* CMainFrame::ImageView() { return image_.data(); }
COcrTxDoc* CMainFrame::TextDocument() { return text_ ? &text_->Document() : nullptr; }
TextWindowPort* CMainFrame::TextView() { return text_.data(); }

TextWindowPort* CMainFrame::ActiveTextView() {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  return active != nullptr && active == text_.data() ? text_.data() : nullptr;
}

bool CMainFrame::CreateTextDocument(const std::string& title) {
  if (text_) return true;
  auto* child = new TextChild(model_.FrameSettings(), model_.TextPages(), model_.PageList(), app_, title);
  mdi_->addSubWindow(child);
  child->show();
  text_ = child;
  app_.RequestRetile();
  return true;
}

bool CMainFrame::CreateImageDocument() {
  if (image_) return true;
  auto* child = new ImageChild;
  mdi_->addSubWindow(child);
  child->show();
  image_ = child;
  app_.RequestRetile();
  return true;
}

bool CMainFrame::ActivatePage(int /*id*/) { return false; }
void CMainFrame::ShowPageUseMark(int /*id*/, bool /*used*/) {}
void CMainFrame::RemovePageListItem(int /*id*/) {}
void CMainFrame::SelectAllPages() {}
void CMainFrame::DeleteAllPages() {}
void CMainFrame::DeleteSelectedResults() {}
void CMainFrame::HideTextWindow() {
  if (text_) text_->hide();
}

void CMainFrame::RetileChildren() { mdi_->tileSubWindows(); }
int CMainFrame::RecognizedPageCount() const { return model_.RecognizedCount(); }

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
  // The main frame's end is the end of the event loop.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace quvel::app
