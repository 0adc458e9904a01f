#pragma once
// The Qt dialog of the delimited-text separators (CSelectCustomDelimiterDlg):
// four labelled drop-down lists named by their ids, OK and Cancel. It edits
// a copy of the model and hands it back on OK.

#include <QDialog>

#include "app/document/delimiter_dialog.h"

namespace quvel::app {

class DelimiterDialog : public QDialog {
 public:
  explicit DelimiterDialog(const CSelectCustomDelimiterDlg& model, QWidget* parent = nullptr);
  const CSelectCustomDelimiterDlg& model() const { return model_; }

 private:
  CSelectCustomDelimiterDlg model_;
};

// Runs the dialog over `model`: true, with `model` updated, after OK.
bool runDelimiterDialog(CSelectCustomDelimiterDlg& model, QWidget* parent = nullptr);

}  // namespace quvel::app
