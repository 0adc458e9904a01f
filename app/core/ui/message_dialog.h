#pragma once
// The program's modal message dialogs on Qt: one dialog that lays out a
// dialog's face (icon and message, notice, the column of choices with their
// explanations, check boxes, the row of buttons) and hands every click to
// the model. Controls carry their ids as object names.

#include <QDialog>

#include "app/core/dialog_views.h"
#include "app/core/modal_dialog.h"

namespace quvel::app {

class MessageDialog : public QDialog {
 public:
  MessageDialog(QWidget* parent, ModalDialog& model);

  // The widget of control `id`, or null.
  QWidget* control(int id) const;

 protected:
  void reject() override;  // Escape
  void closeEvent(QCloseEvent* event) override;
  // Enter presses the button that has the focus, elsewhere the default
  // button, even a hidden one.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void press(int id);
  QWidget* makeControl(const DialogControl& control);

  ModalDialog& model_;
};

class QtModalDialogView : public ModalDialogView {
 public:
  // Dialogs without a parent are owned by `views`' main window.
  explicit QtModalDialogView(DialogViews& views) : views_(views) {}

  // Shows the dialog owned by its parent, plays the sound the face asks for
  // and runs it until the model ends it.
  void run(ModalDialog& dialog) override;
  // QDesktopServices::openUrl: the desktop's handler of file URLs, with no
  // shell in between.
  void openHelpPage(const std::string& url) override;

 private:
  DialogViews& views_;
};

}  // namespace quvel::app
