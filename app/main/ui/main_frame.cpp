// The program's main frame (main_frame.h).

#include "app/main/ui/main_frame.h"

#include <QDBusConnection>
#include <QListWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/core/ui/splash_window.h"
#include "app/document/text_document.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/ui/app_command_windows.h"
#include "app/shell/ui/frame_bus.h"
#include "app/shell/ui/page_list_bar.h"

namespace quvel::app {

// Joins the shell's frame to the application object: it makes the image and text children on
// demand, hands out their ports, and sends zoom, pattern manager and retiling requests back to the
// application. LoadFrame has to succeed before commands work, because it creates the window,
// registers the recognition commands and gives the application its command windows. The text child
// is held by a QPointer that turns null when the child is closed, so its users test it first.
AppMainFrame::AppMainFrame(CSapOcrApp& app) : CMainFrame(app.FrameHostOf()), app_(app) {}

AppMainFrame::~AppMainFrame() {
  // The application drops its pointer before commands_ is destroyed with the frame's members.
  app_.SetCommandWindows(nullptr);
  ReleaseStoredAreas();
}

bool AppMainFrame::LoadFrame(bool /*automated*/) {
  // Any result but 0 is a failed creation; nothing is registered then, and the application gets no
  // command windows.
  if (OnCreate() != 0) return false;
  RegisterRecognitionCommands();
  commands_ = std::make_unique<AppCommandWindows>(*this, app_);
  commands_->RegisterCommands();
  app_.SetCommandWindows(commands_.get());
  return true;
}

void AppMainFrame::openPatternManager() { app_.ShowUserPatternManager(); }

void AppMainFrame::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

bool AppMainFrame::OpenBusChannel() {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  // The bus name comes first: when it is refused, the channel is not registered.
  return shell::requestApplicationBusName(bus) && RegisterBusChannel(bus);
}

int AppMainFrame::OpenImageForAutomation(const std::string& path) {
  // Layout-image mode 2, as an image file of the open command.
  constexpr int kLayoutImageModeFile = 2;
  return LoadImageToView(path, kLayoutImageModeFile, true);
}

void AppMainFrame::BringToForeground() {
  raise();
  activateWindow();
}

void AppMainFrame::RestoreControls(bool enable) {
  for (QAction* item : menuBar()->actions()) item->setEnabled(enable);
  // Only the top-level menu entries and the tool bars' buttons are switched; the items inside the
  // menus keep their own state.
  for (QToolBar* bar : findChildren<QToolBar*>()) {
    for (QAction* button : bar->actions()) button->setEnabled(enable);
  }
}

void AppMainFrame::ShowSplash() {
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(this);
}

ImageChild* AppMainFrame::imageChild() const { return dynamic_cast<ImageChild*>(ImageWindow()); }

shell::PageImageWindow* AppMainFrame::MakeImageWindow() {
  auto* window = new ImageChild(*this, app_.GetZoomDivisor());
  // The watch goes on while the window is being made, so a template dialog's closing command
  // reaches the frame from the start.
  WatchTemplateCommands(*window);
  return window;
}

void AppMainFrame::OnViewZoom(int command) { app_.OnViewZoom(command); }

COcrTxDoc* AppMainFrame::TextDocument() { return text_ ? &text_->Document() : nullptr; }

TextWindowPort* AppMainFrame::ActiveTextView() {
  // A hidden main window (started for automation) activates no child in
  // Qt: there the text window counts as the active view while it is shown.
  if (!isVisible()) return text_ && !text_->isHidden() ? text_.data() : nullptr;
  QMdiSubWindow* active = MdiArea()->activeSubWindow();
  return active != nullptr && active == text_.data() ? text_.data() : nullptr;
}

bool AppMainFrame::CreateTextDocument(const std::string& title) {
  // An open text child counts as success and keeps its title; the new one is not used.
  if (text_) return true;
  auto* child = new TextChild(Model().FrameSettings(), Model().TextPages(), Model().PageList(), app_, title);
  MdiArea()->addSubWindow(child);
  child->show();
  text_ = child;
  app_.RequestRetile();
  return true;
}

bool AppMainFrame::CreateImageDocument() {
  const bool existed = ImageWindow() != nullptr;
  shell::PageImageWindow* window = EnsureImageWindow();
  if (window == nullptr) return false;
  window->show();
  // Only a newly made window changes the layout, so showing an existing one asks for no retiling.
  if (!existed) app_.RequestRetile();
  return true;
}

void AppMainFrame::HideTextChild() {
  if (text_) text_->hide();
}

bool AppMainFrame::ShowTextViewPage(int order, int count) {
  if (!text_) return false;
  // The document takes the count before the order, the reverse of this method's parameters.
  return text_->Document().RestorePageText(count, order) != nullptr;
}

void AppMainFrame::ShowTextChild() {
  if (!text_) return;
  text_->RaiseFrame();
  // The child is activated in the MDI area before it takes the focus, so that ActiveTextView finds
  // it.
  MdiArea()->setActiveSubWindow(text_.data());
  text_->FocusFrame();
  text_->Redisplay();
}

void AppMainFrame::TileChildren() { app_.RequestRetile(); }

void AppMainFrame::SelectAllPages() {
  if (ListBar() != nullptr) ListBar()->List().selectAll();
}

void AppMainFrame::DeleteAllPages() {
  (void)Model().PageList().DeleteAllPages();
  RefreshPageListBar();
}

int AppMainFrame::RecognizedPageCount() const {
  return Model().RecognizedCount();
}

}  // namespace quvel::app
