// The document information dialogs and file icons (document_info_dialogs.h).

#include "app/core/ui/document_info_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quvel::app {
namespace {

// Passes the length along because a string_view need not end in a zero.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// An editable box, named by its control number so that it can be found. The limit counts UTF-16
// units and is set after the text, so it also cuts an initial text that is longer.
QLineEdit* edit(QWidget* parent, int id, const std::string& text) {
  auto* box = new QLineEdit(qs(text), parent);
  box->setObjectName(QString::number(id));
  box->setMaxLength(static_cast<int>(CFileInfoDlg::kMaxChars));
  return box;
}

// For values that are shown but not edited; accept() does not read them back, so the dialog keeps
// no pointer to the label.
QLabel* shown(QWidget* parent, int id, const std::string& text) {
  auto* label = new QLabel(qs(text), parent);
  label->setObjectName(QString::number(id));
  return label;
}

// The form, then OK and Cancel; the title box has the focus.
void finish(QDialog* dialog, QFormLayout* form, QWidget* extra, QLineEdit* focus) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setText(QStringLiteral("キャンセル"));
  // QDialog::accept is virtual, so OK reaches the dialog's own accept(), which writes the model.
  // Neither dialog overrides reject(), so Cancel leaves the model as it was.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(form);
  if (extra != nullptr) layout->addWidget(extra);
  layout->addWidget(buttons);
  dialog->setMinimumWidth(380);
  focus->setFocus();
}

std::string utf8(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

// Keeps a reference to the model, which must outlive the dialog. The boxes are children of the
// dialog and are deleted with it.
FileInfoDialog::FileInfoDialog(CFileInfoDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
  using F = CFileInfoDlg;
  setWindowTitle(qs(F::kTitle));
  title_ = edit(this, F::kIdTitle, model_.title);
  subtitle_ = edit(this, F::kIdSubtitle, model_.subtitle);
  author_ = edit(this, F::kIdAuthor, model_.author);
  keywords_ = edit(this, F::kIdKeywords, model_.keywords);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("タイトル(&T):"), title_);
  form->addRow(QStringLiteral("サブタイトル(&S):"), subtitle_);
  form->addRow(QStringLiteral("作成者(&A):"), author_);
  form->addRow(QStringLiteral("キーワード(&K):"), keywords_);
  form->addRow(QStringLiteral("作成:"), shown(this, F::kIdCreator, model_.creator));
  form->addRow(QStringLiteral("ファイル変換:"), shown(this, F::kIdConverter, model_.converter));
  finish(this, form, nullptr, title_);
}

// The model is written before the base class closes the dialog, so a caller returning from exec()
// finds the new values in it.
void FileInfoDialog::accept() {
  model_.accept(utf8(title_), utf8(subtitle_), utf8(author_), utf8(keywords_));
  QDialog::accept();
}

EpubInfoDialog::EpubInfoDialog(CEpubInfoDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
  using E = CEpubInfoDlg;
  setWindowTitle(qs(E::kTitle));
  title_ = edit(this, E::kIdTitle, model_.title);
  author_ = edit(this, E::kIdAuthor, model_.author);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("タイトル(&T):"), title_);
  form->addRow(QStringLiteral("著者名(&A):"), author_);
  // Created even when the model does not offer the choice, because accept() reads it
  // unconditionally. It is then hidden and unchecked, and the model is given false.
  cover_ = new QCheckBox(QStringLiteral("1ページ目を表紙にする"), this);
  cover_->setObjectName(QString::number(E::kIdCover));
  cover_->setVisible(model_.coverShown());
  cover_->setChecked(model_.coverShown() && model_.coverPage != 0);
  finish(this, form, cover_, title_);
}

// As in FileInfoDialog, the model takes the values before the dialog closes.
void EpubInfoDialog::accept() {
  model_.accept(utf8(title_), utf8(author_), cover_->isChecked());
  QDialog::accept();
}

// The size is a request: QIcon may return a smaller picture when it has none that large. The
// provider looks the icon up through the file's path, which is taken as UTF-8.
QPixmap fileIcon(const CFileInfo& file, bool large) {
  const int size = large ? 32 : 16;
  return QFileIconProvider().icon(QFileInfo(QString::fromStdString(file.path()))).pixmap(size, size);
}

}  // namespace quvel::app
