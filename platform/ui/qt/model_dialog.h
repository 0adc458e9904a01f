#pragma once
// A modal dialog that shows a model of the engine (charkind_dialogs.h): the
// caption comes from the model, Escape and closing hand the model Cancel,
// buttons hand the model their press and show it again, and the dialog ends
// as soon as the model is finished.

#include <QAbstractButton>
#include <QDialog>

#include "platform/ui/qt/dialog_text.h"

namespace quvel::ui {

template <typename Model>
class ModelDialog : public QDialog {
 public:
  ModelDialog(QWidget* parent, Model& model) : QDialog(parent), model_(model) {
    setFont(dialogGothicFont(9));
    setWindowTitle(textFromCp932(model_.caption()));
  }

  // Shows the model's state; ends the dialog when the model is finished.
  virtual void refresh() = 0;

 protected:
  // A click of `button` hands the model `press`, then refreshes the dialog.
  void connectPress(QAbstractButton* button, void (Model::*press)()) {
    connect(button, &QAbstractButton::clicked, this, [this, press] {
      (model_.*press)();
      refresh();
    });
  }
  // Ends the dialog when the model is finished; true while it goes on.
  bool stillOpen() {
    if (!model_.finished()) return true;
    done(0);
    return false;
  }
  void reject() override {
    if (!model_.finished()) model_.pressCancel();
    QDialog::reject();
  }

  Model& model_;
};

}  // namespace quvel::ui
