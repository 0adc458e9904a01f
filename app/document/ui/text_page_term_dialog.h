#pragma once
// The Qt dialog of the page terminator (CTextPageTermDlg): a check box, the
// terminator's edit, the default button, the note, OK and Cancel. It edits
// a copy of the model and hands it back on OK.

#include <QDialog>

#include "app/document/text_page_term_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace quvel::app {

class TextPageTermDialog : public QDialog {
 public:
  TextPageTermDialog(const CTextPageTermDlg& model, QWidget* parent = nullptr);

  // The model as the dialog holds it (the caller's copy is untouched until
  // it takes this after OK).
  const CTextPageTermDlg& model() const { return model_; }

 private:
  void refreshEnabled();

  CTextPageTermDlg model_;
  QCheckBox* insert_ = nullptr;
  QLineEdit* term_ = nullptr;
  QPushButton* default_ = nullptr;
};

// Runs the dialog modally over `model`: true, with `model` updated, after OK.
bool runTextPageTermDialog(CTextPageTermDlg& model, QWidget* parent = nullptr);

}  // namespace quvel::app
