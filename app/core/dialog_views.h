#pragma once
// Where the program's dialogs meet the screen: one object that makes the
// views of the progress dialogs, shows the modal message dialogs and does
// what the dialogs ask of the windows around them. The program hands its Qt
// implementation (app/core/ui/qt_dialog_views.h) to everything that shows a
// dialog; tests hand the headless one (headless_dialog_views.h).
//
// Windows are the UI port's window references (null: no window). Texts are
// CP932.

#include <memory>
#include <optional>

#include "platform/base/rect.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

class CIpaddressDlg;
class ProgShowView;
class Progress2View;
class ModalDialogView;

class DialogViews {
 public:
  virtual ~DialogViews();

  // The program's main window, which a progress dialog disables while it is
  // up; null while there is none (then nothing is disabled).
  virtual ui::WindowRef mainWindow() const = 0;

  // A new, windowless view for one progress dialog of each kind.
  virtual std::unique_ptr<ProgShowView> makeProgShowView() = 0;
  virtual std::unique_ptr<Progress2View> makeProgress2View() = 0;
  // The view that shows the modal message dialogs.
  virtual ModalDialogView& modalDialogView() = 0;
  // Runs the IP address dialog owned by `parent` (null: the main window):
  // kIdOk or kIdCancel. Without a screen: kIdCancel, the dialog untouched.
  virtual int runIpAddressDialog(CIpaddressDlg& dialog, ui::WindowRef parent);

  // Hands every waiting event of the thread to its window, through the UI
  // port's pump. The progress dialogs call it when they poll for Cancel.
  virtual void pumpMessages() = 0;

  // Whether `window` takes input; a null window counts as enabled.
  virtual bool windowEnabled(ui::WindowRef window) const = 0;
  // Lets `window` take input or not; nothing for a null window.
  virtual void enableWindow(ui::WindowRef window, bool enable) = 0;
  // The top-level window that owns `window` (itself when it is one); the
  // main window when `window` is null.
  virtual ui::WindowRef safeOwner(ui::WindowRef window) const = 0;
  // The client area of `window` in screen coordinates (right and bottom
  // exclusive); nullopt for a null window.
  virtual std::optional<Rect> clientRectOnScreen(ui::WindowRef window) const = 0;
  // Shows `window` (restored when minimised), raises it and makes it the
  // active window; nothing for a null window.
  virtual void activateWindow(ui::WindowRef window) = 0;
  // Asks `window` to close, as its close box would, once the events waiting
  // now are handled; nothing for a null window.
  virtual void postCloseWindow(ui::WindowRef window) = 0;
};

}  // namespace quvel::app
