#pragma once
// The character-pattern registration dialog's window (template 211) over
// CPatRgst: the pattern preview, the text box, the dictionary in use and
// its count.

#include <QDialog>

#include "app/main/pat_rgst.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quvel::app {

class PatRgstDialog : public QDialog {
 public:
  // `model` (borrowed) has been initialised and is open.
  explicit PatRgstDialog(CPatRgst& model, QWidget* parent = nullptr);

  void accept() override;
  void reject() override;

  QLineEdit* textEdit() const { return text_; }
  QPushButton* okButton() const { return ok_; }
  QLineEdit* pathEdit() const { return path_; }
  QLineEdit* countEdit() const { return count_; }
  QLabel* preview() const { return preview_; }

 private:
  void textEdited(const QString& text);
  void changeDictionary();
  void showState();

  CPatRgst& model_;
  QLabel* preview_;
  QLineEdit* text_;
  QLineEdit* path_;
  QLineEdit* count_;
  QPushButton* ok_;
};

}  // namespace quvel::app
