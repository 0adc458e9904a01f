// The delimiter dialog (delimiter_dialog.h).

#include "app/document/ui/delimiter_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quvel::app {
namespace {

// Builds one labelled drop-down list for each separator list of the model and edits a private copy
// of that model. Each selection goes straight into the copy through choose, so no values need
// collecting when the dialog closes. runDelimiterDialog copies the result back after OK; after
// Cancel the caller's model is unchanged.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

DelimiterDialog::DelimiterDialog(const CSelectCustomDelimiterDlg& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(qs(CSelectCustomDelimiterDlg::kCaption));
  auto* form = new QFormLayout;
  const auto& lists = CSelectCustomDelimiterDlg::lists();
  for (std::size_t i = 0; i < lists.size(); ++i) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::number(lists[i].id));
    for (std::string_view entry : lists[i].entries) combo->addItem(qs(entry));
    // The index is read back after choose, so the list shows what choose left in the model.
    model_.choose(i, model_.indices[i]);
    combo->setCurrentIndex(model_.indices[i]);
    // Connected only after filling: the first addItem selects entry 0, and an earlier connection
    // would have written that 0 over the stored index.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, i](int index) { model_.choose(i, index); });
    auto* label = new QLabel(qs(lists[i].label), this);
    label->setBuddy(combo);
    form->addRow(label, combo);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool runDelimiterDialog(CSelectCustomDelimiterDlg& model, QWidget* parent) {
  DelimiterDialog dialog(model, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  model = dialog.model();
  return true;
}

}  // namespace quvel::app
