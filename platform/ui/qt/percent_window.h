#pragma once
// The percentage window of long image work: a caption, a label and the
// percentage the work has reached. The user cannot close it: the work that
// opened it closes it.

#include <QDialog>
#include <QString>

class QLabel;

namespace quvel::ui {

class PercentWindow : public QDialog {
 public:
  PercentWindow(QWidget* owner, const QString& caption, const QString& label);

  void setPercentText(const QString& text);
  QString percentText() const;
  QString labelText() const;

 protected:
  void reject() override {}  // Escape does nothing
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* label_;
  QLabel* percent_;
};

}  // namespace quvel::ui
