// The progress dialog of long operations on Qt (prog_show_dialog.h).

#include "app/core/ui/prog_show_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/core/ui/qt_dialog_views.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {

// Shows the progress of long work in a modeless window and lets the model drive it through a view
// object. Calls run from the model into the view, which converts CP932 text and passes it to the
// window; only a Cancel click runs back, as OnCancel. The model is held by reference, so it must
// outlive the window. create must come before the calls that touch the window.
ProgShowDialog::ProgShowDialog(CProgShow& model) {
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName(QString::number(CProgShow::kIdText));
  text_->setFixedWidth(kTextWidth);
  text_->setTextFormat(Qt::PlainText);
  layout->addWidget(text_);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QString::number(CProgShow::kIdBar));
  bar_->setTextVisible(false);
  bar_->setFixedWidth(kTextWidth);
  layout->addWidget(bar_);
  QPushButton* cancel = makeCancelButton(QStringLiteral("キャンセル"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(cancel);
  row->addStretch();
  layout->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, this, [&model] { model.OnCancel(); });
}

void ProgShowDialog::setLineText(const QString& text, TextFit fit) {
  // A shortened path stays readable in full as a tooltip; other text clears the last one.
  text_->setToolTip(fit == TextFit::Path ? text : QString());
  text_->setText(fit == TextFit::Path ? text_->fontMetrics().elidedText(text, Qt::ElideMiddle, kTextWidth) : text);
}

QtProgShowView::~QtProgShowView() { destroy(); }

bool QtProgShowView::create(CProgShow& dialog) {
  dialog_ = new ProgShowDialog(dialog);
  keepAboveOwner(*dialog_, mainWindow_.data());
  dialog_->adjustSize();
  return true;
}

// The QPointer is null before create and again after the delete, so the destructor may repeat this
// call.
void QtProgShowView::destroy() { delete dialog_.data(); }

void QtProgShowView::setCaption(const std::string& caption) { dialog_->setWindowTitle(ui::textFromCp932(caption)); }

void QtProgShowView::setText(const std::string& text, TextFit fit) {
  dialog_->setLineText(ui::textFromCp932(text), fit);
}

void QtProgShowView::showBar(const ProgressBar& bar) { showProgressBar(*dialog_->bar(), bar); }

void QtProgShowView::showCancelButton(bool show) { dialog_->cancelButton()->setVisible(show); }

void QtProgShowView::enableCancelButton(bool enable) { dialog_->cancelButton()->setEnabled(enable); }

Rect QtProgShowView::frame() const {
  const QRect frame = dialog_->frameGeometry();
  // Right and bottom lie one past the frame: x 100 and width 400 give 500, where QRect::right()
  // would give 499.
  return Rect{frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height()};
}

void QtProgShowView::move(int x, int y) { dialog_->move(x, y); }

void QtProgShowView::centerOnScreen() {
  const QScreen* screen = dialog_->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = dialog_->frameGeometry();
  dialog_->move(area.x() + area.width() / 2 - frame.width() / 2, area.y() + area.height() / 2 - frame.height() / 2);
}

void QtProgShowView::show() {
  dialog_->show();
  // Paints at once, without waiting for the event loop, which busy work may not reach soon.
  dialog_->repaint();
}

}  // namespace quvel::app
