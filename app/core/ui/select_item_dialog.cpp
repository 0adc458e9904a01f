// The page chooser's Qt dialog (select_item_dialog.h).

#include "app/core/ui/select_item_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quvel::app {
namespace {

// Shows the chooser model as a modal list and keeps the two in step. The constructor starts the
// model and fills the list from it; after that each selection change is sent to the model, which
// decides whether OK is enabled. OK lets the model store its result before the dialog closes. The
// model is held by reference and must outlive the dialog.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

SelectItemDialog::SelectItemDialog(CSelectItem& model, QWidget* parent) : QDialog(parent), model_(model) {
  model_.start();
  setWindowTitle(qs(model_.title()));
  auto* label = new QLabel(qs(model_.listLabel()), this);
  label->setObjectName(QString::number(CSelectItem::kIdListLabel));
  list_ = new QListWidget(this);
  list_->setObjectName(QString::number(CSelectItem::kIdList));
  // Set before the rows are selected, as single selection would keep just the last one.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  label->setBuddy(list_);
  for (std::size_t i = 0; i < model_.rowNames().size(); ++i) {
    auto* item = new QListWidgetItem(qs(model_.rowNames()[i]), list_);
    // The selection signal is connected further down, so these initial selections are not reported
    // back to the model.
    item->setSelected(model_.rowsSelected()[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName(QStringLiteral("ok"));
  ok_->setText(qs(model_.okText()));
  ok_->setEnabled(model_.okEnabled());
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setText(QStringLiteral("キャンセル"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_, 1);
  layout->addWidget(buttons);
  connect(list_, &QListWidget::itemSelectionChanged, this, &SelectItemDialog::selectionChanged);
  connect(buttons, &QDialogButtonBox::accepted, this, &SelectItemDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SelectItemDialog::selectionChanged() {
  // The whole list is sent each time, one flag per row in row order: with rows 0 and 2 of three
  // selected the model gets true, false, true.
  std::vector<bool> rows(static_cast<std::size_t>(list_->count()));
  for (int i = 0; i < list_->count(); ++i) rows[static_cast<std::size_t>(i)] = list_->item(i)->isSelected();
  model_.selectionChanged(rows);
  ok_->setEnabled(model_.okEnabled());
}

void SelectItemDialog::accept() {
  if (!model_.okEnabled()) return;  // Enter on a disabled OK
  // The model goes first, because QDialog::accept ends exec() and the caller then reads the
  // result.
  model_.accept();
  QDialog::accept();
}

bool runSelectItem(CSelectItem& model, QWidget* parent) {
  SelectItemDialog dialog(model, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace quvel::app
