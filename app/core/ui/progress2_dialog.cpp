// The percent-showing progress dialog on Qt (progress2_dialog.h).

#include "app/core/ui/progress2_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/core/ui/qt_dialog_views.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {

// Shows a progress bar with a percent text beside it, and connects the window to its model through
// a view. The view's create builds the window and shows it at once, so captions, bar and percent
// set later change a visible window. A Cancel click is only reported to the model, which is held
// by reference and must outlive the window.
Progress2Dialog::Progress2Dialog(CDlgProgress2& model) {
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(this);
  label->setObjectName(QString::number(CDlgProgress2::kIdStatic));
  layout->addWidget(label, 0, 0, 1, 2);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QString::number(CDlgProgress2::kIdBar));
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(260);
  layout->addWidget(bar_, 1, 0);
  percent_ = new QLabel(this);
  percent_->setObjectName(QString::number(CDlgProgress2::kIdPercent));
  percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Reserves room for the longest text, so the bar beside it keeps its width as "5 %" grows to
  // "100 %".
  percent_->setMinimumWidth(percent_->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
  layout->addWidget(percent_, 1, 1);
  QPushButton* cancel = makeCancelButton(QStringLiteral("ｷｬﾝｾﾙ"));
  layout->addWidget(cancel, 2, 0, 1, 2, Qt::AlignHCenter);
  QObject::connect(cancel, &QPushButton::clicked, this, [&model] { model.OnCancel(); });
}

QtProgress2View::~QtProgress2View() { destroy(); }

bool QtProgress2View::create(CDlgProgress2& dialog, ui::WindowRef owner) {
  dialog_ = new Progress2Dialog(dialog);
  keepAboveOwner(*dialog_, static_cast<QWidget*>(owner));
  dialog_->show();
  return true;
}

// Deleting clears the QPointer, so a second call, such as the destructor's after an explicit
// destroy, deletes null and does nothing.
void QtProgress2View::destroy() { delete dialog_.data(); }

void QtProgress2View::setCaption(const std::string& caption) {
  dialog_->setWindowTitle(ui::textFromCp932(caption));
}

void QtProgress2View::showBar(const ProgressBar& bar) { showProgressBar(*dialog_->bar(), bar); }

void QtProgress2View::setPercentText(const std::string& text) {
  dialog_->percentText()->setText(ui::textFromCp932(text));
}

}  // namespace quvel::app
