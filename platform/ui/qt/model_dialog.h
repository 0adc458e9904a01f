#pragma once
// A modal dialog that shows a model of the engine (charkind_dialogs.h): the
// caption comes from the model, Escape and closing hand the model Cancel,
// and the dialog ends as soon as the model is finished.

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

 protected:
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
