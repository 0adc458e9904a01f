// The program's dialogs on Qt 6 Widgets (qt_dialog_views.h).

#include "app/core/ui/qt_dialog_views.h"

#include <QApplication>
#include <QProgressBar>
#include <QWindow>

#include "app/core/progress_bar.h"
#include "app/core/ui/message_dialog.h"
#include "app/core/ui/prog_show_dialog.h"
#include "app/core/ui/progress2_dialog.h"
#include "app/core/ui/small_dialogs.h"

namespace quvel::app {
namespace {

// Answers the program's dialog requests with Qt windows: it makes progress views, lends out the
// one modal view it keeps, runs the IP address dialog and acts on the windows around them. Window
// references arrive untyped and are cast back here, so a reference must have come from a QWidget
// pointer. The window methods accept null, each with its own meaning for it.
QWidget* widget(ui::WindowRef window) { return static_cast<QWidget*>(window); }

}  // namespace

QtDialogViews::QtDialogViews(QWidget* mainWindow)
    : mainWindow_(mainWindow), modalView_(std::make_unique<QtModalDialogView>(*this)) {}

QtDialogViews::~QtDialogViews() = default;

std::unique_ptr<ProgShowView> QtDialogViews::makeProgShowView() {
  return std::make_unique<QtProgShowView>(mainWindow_.data());
}

std::unique_ptr<Progress2View> QtDialogViews::makeProgress2View() { return std::make_unique<QtProgress2View>(); }

ModalDialogView& QtDialogViews::modalDialogView() { return *modalView_; }

int QtDialogViews::runIpAddressDialog(CIpaddressDlg& dialog, ui::WindowRef parent) {
  // The main window's QPointer reads null once that window is destroyed, which leaves the dialog
  // without an owner.
  QWidget* owner = parent != nullptr ? static_cast<QWidget*>(parent) : mainWindow_.data();
  IpAddressDialog window(dialog, owner);
  return window.exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void QtDialogViews::pumpMessages() { ui::engineUi().pumpMessages(); }

bool QtDialogViews::windowEnabled(ui::WindowRef window) const {
  return window == nullptr || widget(window)->isEnabled();
}

void QtDialogViews::enableWindow(ui::WindowRef window, bool enable) {
  if (window != nullptr) widget(window)->setEnabled(enable);
}

ui::WindowRef QtDialogViews::safeOwner(ui::WindowRef window) const {
  return window == nullptr ? mainWindow_.data() : widget(window)->window();
}

void QtDialogViews::activateWindow(ui::WindowRef window) {
  if (window == nullptr) return;
  QWidget* shown = widget(window);
  // showNormal would also undo a maximized state, so only a minimized window gets it.
  if (shown->isMinimized()) {
    shown->showNormal();
  } else {
    shown->show();
  }
  shown->raise();
  shown->activateWindow();
}

void QtDialogViews::postCloseWindow(ui::WindowRef window) {
  if (window == nullptr) return;
  // Queued, so the close runs from the event loop rather than inside this call, and is dropped if
  // the widget is destroyed first.
  QMetaObject::invokeMethod(widget(window), &QWidget::close, Qt::QueuedConnection);
}

std::optional<Rect> QtDialogViews::clientRectOnScreen(ui::WindowRef window) const {
  if (window == nullptr) return std::nullopt;
  const QWidget* w = widget(window);
  const QPoint topLeft = w->mapToGlobal(QPoint(0, 0));
  // Right and bottom are exclusive: a 300 by 200 widget at (100, 50) gives 100, 50, 400, 250.
  return Rect{topLeft.x(), topLeft.y(), topLeft.x() + w->width(), topLeft.y() + w->height()};
}

void showProgressBar(QProgressBar& widget, const ProgressBar& bar) {
  // The range goes first because QProgressBar ignores a value outside its current range.
  widget.setRange(bar.low(), bar.high());
  widget.setValue(bar.pos());
  QPalette palette = widget.palette();
  // The fallback comes from the application's palette, since the widget's own may still hold an
  // earlier bar's colour.
  const QColor colour = bar.colour() ? QColor(bar.colour()->r, bar.colour()->g, bar.colour()->b)
                                     : QApplication::palette().color(QPalette::Active, QPalette::Highlight);
  palette.setColor(QPalette::Highlight, colour);
  widget.setPalette(palette);
}

void keepAboveOwner(QWidget& dialog, QWidget* owner) {
  if (owner == nullptr) return;
  dialog.winId();  // makes the window handles
  QWidget* top = owner->window();
  // The owner's window needs its native handle too, or the transient parent set below would be
  // null.
  top->winId();
  if (dialog.windowHandle() != nullptr) dialog.windowHandle()->setTransientParent(top->windowHandle());
}

}  // namespace quvel::app
