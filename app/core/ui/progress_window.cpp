// The window both progress dialogs share (progress_window.h).

#include "app/core/ui/progress_window.h"

#include <QCloseEvent>
#include <QPushButton>

#include "app/core/modal_dialog.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {

ProgressWindow::ProgressWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setFont(ui::dialogGothicFont(9));
  setModal(false);
}

QPushButton* ProgressWindow::makeCancelButton(const QString& text) {
  cancel_ = new QPushButton(text, this);
  cancel_->setObjectName(QString::number(kIdCancel));
  cancel_->setAutoDefault(false);
  // A hidden Cancel keeps its place, so the dialog keeps its size.
  QSizePolicy policy = cancel_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  cancel_->setSizePolicy(policy);
  return cancel_;
}

void ProgressWindow::pressCancel() {
  if (cancel_ != nullptr && !cancel_->isHidden() && cancel_->isEnabled()) cancel_->click();
}

void ProgressWindow::reject() { pressCancel(); }

void ProgressWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  pressCancel();
}

}  // namespace quvel::app
