#pragma once
// The program's dialogs on Qt 6 Widgets: the views of the progress dialogs
// and the modal message dialogs, and the windows around them, for
// everything that shows a dialog. Window references are QWidget pointers.
// A QApplication must exist while the object is used.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/core/dialog_views.h"

class QProgressBar;

namespace quvel::app {

class ProgressBar;

class QtDialogViews : public DialogViews {
 public:
  // `mainWindow` (null until the program has one) is disabled while a
  // progress dialog is up.
  explicit QtDialogViews(QWidget* mainWindow = nullptr);
  ~QtDialogViews() override;

  void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }
  ui::WindowRef mainWindow() const override { return mainWindow_.data(); }

  std::unique_ptr<ProgShowView> makeProgShowView() override;
  std::unique_ptr<Progress2View> makeProgress2View() override;
  ModalDialogView& modalDialogView() override;
  // IpAddressDialog, owned by `parent` or the main window.
  int runIpAddressDialog(CIpaddressDlg& dialog, ui::WindowRef parent) override;
  // The UI port's pumpMessages.
  void pumpMessages() override;

  bool windowEnabled(ui::WindowRef window) const override;
  void enableWindow(ui::WindowRef window, bool enable) override;
  ui::WindowRef safeOwner(ui::WindowRef window) const override;
  std::optional<Rect> clientRectOnScreen(ui::WindowRef window) const override;
  void activateWindow(ui::WindowRef window) override;
  void postCloseWindow(ui::WindowRef window) override;

 private:
  QPointer<QWidget> mainWindow_;
  std::unique_ptr<ModalDialogView> modalView_;
};

// Puts the bar's range, position and colour (the palette's highlight, the
// active caption colour of this platform, when it has none of its own) on
// `widget`.
void showProgressBar(QProgressBar& widget, const ProgressBar& bar);

// Makes `dialog`, a top-level window, stay above `owner`'s window without
// being its child (a child window would be disabled with it).
void keepAboveOwner(QWidget& dialog, QWidget* owner);

}  // namespace quvel::app
