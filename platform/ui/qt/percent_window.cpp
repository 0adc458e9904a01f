/*
 * Builds a modeless dialog with a fixed label on the left and a right-aligned percentage on the
 * right, whose text the caller rewrites while the work goes on.
 */
#include "platform/ui/qt/percent_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace quvel::ui {

PercentWindow::PercentWindow(QWidget* owner, const QString& caption, const QString& label)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(caption);
  setModal(false);
  auto* layout = new QHBoxLayout(this);
  label_ = new QLabel(label, this);
  label_->setObjectName(QStringLiteral("label"));
  layout->addWidget(label_);
  percent_ = new QLabel(this);
  percent_->setObjectName(QStringLiteral("percent"));
  percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Keeps room for three digits and the full-width sign from the start, so the window does not
  // grow as the percentage does.
  percent_->setMinimumWidth(percent_->fontMetrics().horizontalAdvance(QStringLiteral("100 ％ ")));
  layout->addWidget(percent_);
}

void PercentWindow::setPercentText(const QString& text) { percent_->setText(text); }

QString PercentWindow::percentText() const { return percent_->text(); }

QString PercentWindow::labelText() const { return label_->text(); }

// Ignoring the event keeps the window open; deleting the window from code does not pass through
// here.
void PercentWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace quvel::ui
