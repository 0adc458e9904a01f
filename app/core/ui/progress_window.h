#pragma once
// The window both progress dialogs share: modeless, with a Cancel button
// that Escape and the close box press too, and closed only by the work that
// opened it.

#include <QDialog>

class QPushButton;

namespace quvel::app {

class ProgressWindow : public QDialog {
 public:
  ProgressWindow();

  QPushButton* cancelButton() const { return cancel_; }

 protected:
  // Makes the Cancel button with `text` and object name "2"; the subclass
  // places it.
  QPushButton* makeCancelButton(const QString& text);
  void reject() override;  // Escape
  void closeEvent(QCloseEvent* event) override;

 private:
  // Clicks Cancel while the user could: shown and enabled.
  void pressCancel();

  QPushButton* cancel_ = nullptr;
};

}  // namespace quvel::app
