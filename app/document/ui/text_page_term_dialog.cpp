// The Qt dialog of the page terminator (text_page_term_dialog.h).

#include "app/document/ui/text_page_term_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quvel::app {
namespace {

// Passes the length along, so the view need not end in a null character.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

// Copies the model, fills the widgets from the copy and only then connects them, so the initial
// values are not written back. From there each user action changes model_ first, and the widgets
// are refreshed from it.
TextPageTermDialog::TextPageTermDialog(const CTextPageTermDlg& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(qs(CTextPageTermDlg::kCaption));
  insert_ = new QCheckBox(qs(CTextPageTermDlg::kInsertText), this);
  insert_->setObjectName(QStringLiteral("insert"));
  insert_->setChecked(model_.insertTerm != 0);
  term_ = new QLineEdit(QString::fromStdString(model_.term), this);
  term_->setObjectName(QStringLiteral("term"));
  term_->setMaxLength(static_cast<int>(CTextPageTermDlg::kMaxTermChars));
  // Room for the default terminator whole.
  term_->setMinimumWidth(term_->fontMetrics().horizontalAdvance(qs(CTextPageTermDlg::kDefaultTerm)) + 24);
  default_ = new QPushButton(qs(CTextPageTermDlg::kDefaultText), this);
  default_->setObjectName(QStringLiteral("default"));
  // Push buttons in a QDialog are auto-default otherwise, and Enter could then restore the default
  // text instead of pressing OK.
  default_->setAutoDefault(false);
  auto* note = new QLabel(qs(CTextPageTermDlg::kNote), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto* termRow = new QHBoxLayout;
  termRow->addWidget(term_, 1);
  termRow->addWidget(default_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(insert_);
  layout->addLayout(termRow);
  layout->addWidget(note);
  layout->addWidget(buttons);

  // The model is updated first because refreshEnabled reads the enabled state from it.
  connect(insert_, &QCheckBox::toggled, this, [this](bool on) {
    model_.setInsert(on);
    refreshEnabled();
  });
  // textEdited fires for the user's typing only, so the setText in the default button's handler
  // does not come back through here.
  connect(term_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.setTerm(text.toStdString()); });
  connect(default_, &QPushButton::clicked, this, [this] {
    model_.restoreDefault();
    term_->setText(QString::fromStdString(model_.term));
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The check box was set before its signal was connected, so the first enabled state has to be
  // applied by hand.
  refreshEnabled();
}

// The edit and the default button share one condition, asked of the model and not of the check
// box.
void TextPageTermDialog::refreshEnabled() {
  term_->setEnabled(model_.termEnabled());
  default_->setEnabled(model_.termEnabled());
}

// The caller's model is assigned only after OK; Cancel or closing the window returns false and
// leaves it as it was.
bool runTextPageTermDialog(CTextPageTermDlg& model, QWidget* parent) {
  TextPageTermDialog dialog(model, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  model = dialog.model();
  return true;
}

}  // namespace quvel::app
