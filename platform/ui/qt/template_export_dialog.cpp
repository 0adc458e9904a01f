/*
 * Builds the template export dialog and keeps its widgets in step with the model. Input goes to
 * the model first, and refresh() then copies the model's state back into the widgets, so the model
 * decides what is shown. Since refresh() changes the list selection itself, refreshing_ lets the
 * selection handler tell those changes from the user's. The constructor calls refresh() last, when
 * every widget and connection it needs exists.
 */
#include "platform/ui/qt/template_export_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <vector>

#include "platform/ui/qt/dialog_text.h"

namespace quvel::ui {

namespace {

// Paths come from the model as UTF-8, unlike the template names, which go through textFromCp932().
QString pathText(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// Push buttons in a QDialog are auto-default unless told otherwise; with that left on, Enter would
// press the focused button instead of OK.
QPushButton* button(const QString& text, int id) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::number(id));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TemplateExportDialog::TemplateExportDialog(QWidget* parent, TemplateExportModel& model)
    : ModelDialog<TemplateExportModel>(parent, model) {
  source_ = new QLineEdit;
  source_->setObjectName(QString::number(kExportSource));
  source_->setReadOnly(true);
  names_ = new QListWidget;
  names_->setObjectName(QString::number(kExportNames));
  names_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  destination_ = new QLineEdit;
  destination_->setObjectName(QString::number(kExportDestination));
  destination_->installEventFilter(this);
  QPushButton* sourceBrowse = button(QStringLiteral("参照(&T)..."), kExportSourceBrowse);
  QPushButton* destinationBrowse = button(QStringLiteral("参照(&R)..."), kExportDestinationBrowse);
  ok_ = button(QStringLiteral("OK"), kExportOk);
  ok_->setDefault(true);
  QPushButton* cancel = button(QStringLiteral("キャンセル"), kExportCancel);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("テンプレートフォルダ：")), 0, 0, 1, 2);
  grid->addWidget(source_, 1, 0);
  grid->addWidget(sourceBrowse, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("テンプレートリスト：")), 2, 0, 1, 2);
  grid->addWidget(names_, 3, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("出力先フォルダ：")), 4, 0, 1, 2);
  grid->addWidget(destination_, 5, 0);
  grid->addWidget(destinationBrowse, 5, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  // Adding to a layout already installed on the dialog makes the dialog the parent of the widgets
  // created above, so it deletes them.
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(420, 380);

  connectPress(sourceBrowse, &TemplateExportModel::pressSourceBrowse);
  connectPress(destinationBrowse, &TemplateExportModel::pressDestinationBrowse);
  connect(names_, &QListWidget::itemSelectionChanged, this, [this] {
    if (refreshing_) return;
    std::vector<int> lines;
    for (int i = 0; i < names_->count(); ++i) {
      if (names_->item(i)->isSelected()) lines.push_back(i);
    }
    model_.setSelection(lines);
    refresh();
  });
  // setText() does not emit textEdited, so refresh() needs no guard here. No refresh follows
  // either, which leaves the edit alone while the user types.
  connect(destination_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    model_.setDestinationText(std::string(utf8.constData(), std::size_t(utf8.size())));
  });
  connectPress(ok_, &TemplateExportModel::pressOk);
  connect(cancel, &QPushButton::clicked, this, &TemplateExportDialog::reject);
  refresh();
}

bool TemplateExportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == destination_ && event->type() == QEvent::FocusOut) {
    model_.destinationFocusLost();
    refresh();
  }
  // The event is passed on even after a focus loss, as the edit still has to handle it itself.
  return ModelDialog<TemplateExportModel>::eventFilter(watched, event);
}

void TemplateExportDialog::refresh() {
  if (!stillOpen()) return;
  refreshing_ = true;
  source_->setText(pathText(model_.sourceText()));
  // The list is rebuilt only when a name or the count differs. Selecting a line leads here from
  // within the list's own signal, and clear() would then delete the items in use and lose the
  // current line.
  bool same = names_->count() == model_.nameCount();
  for (int i = 0; same && i < names_->count(); ++i) same = names_->item(i)->text() == textFromCp932(model_.nameText(i));
  if (!same) {
    names_->clear();
    for (int i = 0; i < model_.nameCount(); ++i) names_->addItem(textFromCp932(model_.nameText(i)));
  }
  for (int i = 0; i < names_->count(); ++i) names_->item(i)->setSelected(model_.lineSelected(i));
  const QString destination = pathText(model_.destinationText());
  // setText() moves the cursor to the end and drops the undo history, so equal text is not set
  // again.
  if (destination_->text() != destination) destination_->setText(destination);
  ok_->setEnabled(model_.okEnabled());
  refreshing_ = false;
}

}  // namespace quvel::ui
