#pragma once
// The Qt dialog of the page chooser (CSelectItem, select_item.h): the list
// label, the list of page names with multiple selection, OK and Cancel.
// Object names: the list "20723", its label "1536", the buttons "ok" and
// "cancel".

#include <QDialog>

#include "app/core/select_item.h"

class QListWidget;
class QPushButton;

namespace quvel::app {

class SelectItemDialog : public QDialog {
 public:
  // Shows `model` (set up by the caller), started here; OK writes into
  // its block.
  explicit SelectItemDialog(CSelectItem& model, QWidget* parent = nullptr);

  void accept() override;

 private:
  void selectionChanged();

  CSelectItem& model_;
  QListWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Runs the chooser modally over `model`: true after OK (the block holds
// the new flags, GetSelCount their number).
bool runSelectItem(CSelectItem& model, QWidget* parent = nullptr);

}  // namespace quvel::app
