// The main frame's close, minimise and restore, and its bars' stored
// state.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QTimer>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include "app/core/window_placement.h"
#include "app/shell/bar_state.h"
#include "app/shell/frame_host.h"
#include "app/shell/ui/chev_bar.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kShowMaximized = 3;

}  // namespace

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The window system's close (the close box) is the user's; a close the
  // program asks for (the session's end) is not.
  const CloseRequest request = sessionEnding_        ? CloseRequest::kSessionEnd
                               : event->spontaneous() ? CloseRequest::kCloseBox
                                                      : CloseRequest::kProgram;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const bool closes = closer_->Close(request);
  QGuiApplication::restoreOverrideCursor();
  if (!closes) {
    event->ignore();
    return;
  }
  if (idleTimer_ != nullptr) idleTimer_->stop();
  if (frameServices() == this) setFrameServices(nullptr);
  event->accept();
  // The main frame's end is the end of the event loop.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool CMainFrame::CloseForSessionEnd() {
  sessionEnding_ = true;
  const bool closed = close();
  sessionEnding_ = false;
  return closed;
}

// A minimised window keeps its bars' state; the restored one takes it
// back.
void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const bool minimized = (windowState() & Qt::WindowMinimized) != 0;
  if (minimized == minimized_) return;
  minimized_ = minimized;
  const bool toTray = model_->FrameSettings().intOf("WatchFolder", "MinimizeToSystemTray") != 0 && HasTrayIcon();
  if (minimized) {
    SaveBarStates();
    if (toTray) hide();
  } else {
    if (toTray) show();
    LoadBarStates();
  }
}

namespace {

// The names of the bars the frame places itself: its toolbars and docked
// bars (the rebar's bands keep their own layout).
std::vector<std::string> placedBars(const QMainWindow& frame) {
  std::vector<std::string> bars;
  for (const QObject* child : frame.children()) {
    if (qobject_cast<const QToolBar*>(child) != nullptr || qobject_cast<const QDockWidget*>(child) != nullptr)
      bars.push_back(child->objectName().toStdString());
  }
  return bars;
}

}  // namespace

void CMainFrame::SaveBarStates() {
  if (rebar_ != nullptr) (void)rebar_->SaveLayout();
  const QByteArray state = saveState(kBarStateVersion);
  (void)saveBarState(host_.Profile(), kMainBarStateName, std::vector<std::uint8_t>(state.begin(), state.end()),
                     placedBars(*this));
  if (image_ != nullptr) image_->SaveBarLayout();
}

bool CMainFrame::LoadBarStates() {
  profile::ProfileStore& store = host_.Profile();
  // Both checks run: the version check writes the current version.
  const int current = CheckBarStateVersion(store, kMainBarStateName);
  if (current == 0 || VerifyBarState(store, kMainBarStateName, placedBars(*this)) == 0) return false;
  const auto layout = loadBarState(store, kMainBarStateName);
  const bool restored = layout && restoreState(QByteArray(reinterpret_cast<const char*>(layout->data()),
                                                          static_cast<qsizetype>(layout->size())),
                                               kBarStateVersion);
  if (rebar_ != nullptr) rebar_->LoadLayout();
  if (image_ != nullptr) image_->LoadBarLayout();
  return restored;
}

void CMainFrame::StoreCurrentPageState() {
  // The field file keeps the current page's areas for the next start.
  if (GetCurPageId() > 0) (void)model_->PageList().SaveCurPageFld();
}

void CMainFrame::SaveWindowState() {
  const QRect normal = normalGeometry();
  WindowPlacement placement;
  placement.showCommand = isMaximized() ? kShowMaximized : kShowNormal;
  placement.normalLeft = normal.left();
  placement.normalTop = normal.top();
  placement.normalRight = normal.left() + normal.width();
  placement.normalBottom = normal.top() + normal.height();
  (void)SaveWindowPlacement(placement);
  SaveBarStates();
}

bool CMainFrame::SaveSettings(std::string& reason) {
  if (model_->SaveAllSettings()) return true;
  reason = host_.Profile().lastError();
  return false;
}

}  // namespace quvel::app::shell
