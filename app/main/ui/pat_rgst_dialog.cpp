/*
 * Shows a model's pattern, text and dictionary in a modal-style form and passes the user's edits
 * back to that model, which decides what is kept and whether registering is possible. Edits go to
 * the model first and the widgets are then refilled from it, so the two stay in step. The model is
 * held by reference and must outlive the dialog.
 */
#include "app/main/ui/pat_rgst_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/userpattern/ui/upat_man_dialog.h"
#include "app/core/ui/cp932_qstring.h"

namespace quvel::app {
namespace {


constexpr int kPreviewSide = 72;

}  // namespace

PatRgstDialog::PatRgstDialog(CPatRgst& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("文字パターン辞書登録"));
  auto* group = new QGroupBox(QStringLiteral("登録文字"), this);
  preview_ = new QLabel(group);
  preview_->setObjectName(QString::number(CPatRgst::kIdPreview));
  preview_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  preview_->setFixedSize(kPreviewSide, kPreviewSide);
  text_ = new QLineEdit(group);
  text_->setObjectName(QString::number(CPatRgst::kIdText));
  auto* textLabel = new QLabel(QStringLiteral("文字(&C):"), group);
  textLabel->setBuddy(text_);
  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->addWidget(preview_);
  groupLayout->addWidget(textLabel);
  groupLayout->addWidget(text_, 1);

  path_ = new QLineEdit(this);
  path_->setObjectName(QString::number(CPatRgst::kIdPath));
  path_->setReadOnly(true);
  auto* change = new QPushButton(QStringLiteral("辞書変更(&R)..."), this);
  change->setObjectName(QString::number(CPatRgst::kIdChange));
  count_ = new QLineEdit(this);
  count_->setObjectName(QString::number(CPatRgst::kIdCount));
  count_->setReadOnly(true);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("学習辞書:"), this), 0, 0);
  fields->addWidget(path_, 0, 1);
  fields->addWidget(change, 0, 2);
  fields->addWidget(new QLabel(QStringLiteral("登録数:"), this), 1, 0);
  fields->addWidget(count_, 1, 1);

  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("登録"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(fields);
  layout->addWidget(buttons);

  // Connected before the first text is set below, so a non-empty initial text also passes through
  // textEdited.
  connect(text_, &QLineEdit::textChanged, this, &PatRgstDialog::textEdited);
  connect(change, &QPushButton::clicked, this, &PatRgstDialog::changeDictionary);
  connect(buttons, &QDialogButtonBox::accepted, this, &PatRgstDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PatRgstDialog::reject);

  // The pattern as the dictionary keeps it, ink black.
  PatternRecord record;
  record.enabled = 1;
  if (model_.pattern()) record.image = *model_.pattern();
  const QColor face = palette().color(QPalette::Window);
  // The picture is 72 - 4 = 68 pixels square, which leaves room for the label's frame. Without a
  // pattern a null record is passed, not the empty one.
  preview_->setPixmap(QPixmap::fromImage(UpatManDialog::patternPicture(
      model_.pattern() ? &record : nullptr, QSize(kPreviewSide - 4, kPreviewSide - 4), face)));
  preview_->setAlignment(Qt::AlignCenter);
  text_->setText(qstringFromCp932(model_.text()));
  text_->selectAll();
  text_->setFocus();
  // Needed even after setText: an empty initial text emits no textChanged, and the button state
  // would stay unset.
  showState();
}

void PatRgstDialog::accept() {
  // Any other state leaves the dialog open with its text intact.
  if (model_.Ok() == CPatRgst::State::Registered) QDialog::accept();
}

void PatRgstDialog::reject() {
  // Escape, the close box and closeOpenDialogs at a session's end also arrive here, so the model
  // hears of each of them.
  model_.Cancel();
  QDialog::reject();
}

// The box holds 20 bytes: text past them is cut at a character boundary.
void PatRgstDialog::textEdited(const QString& text) {
  model_.SetText(cp932FromQString(text));
  const QString kept = qstringFromCp932(model_.text());
  if (kept != text) {
    // Without the blocker setText would emit textChanged and re-enter this slot. Eleven two-byte
    // characters make 22 bytes, so ten come back and the box is rewritten.
    const QSignalBlocker block(text_);
    text_->setText(kept);
  }
  ok_->setEnabled(model_.okEnabled());
}

void PatRgstDialog::changeDictionary() {
  model_.ChangeDictionary();
  // Path, count and button are all read again, as each may depend on the dictionary.
  showState();
}

void PatRgstDialog::showState() {
  path_->setText(QString::fromStdString(model_.dictionaryPath()));
  count_->setText(QString::fromStdString(model_.countText()));
  ok_->setEnabled(model_.okEnabled());
}

}  // namespace quvel::app
