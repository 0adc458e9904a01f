// The IP address dialog on Qt (small_dialogs.h).

#include "app/core/ui/small_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {
namespace {

// Edits an IPv4 address held by the model, through four number fields or a list of recent
// addresses. Typing sends the combined address to the model; choosing a recent entry goes to the
// model first and comes back into the fields. After either, the model decides whether OK is
// enabled. A flag keeps the fields quiet while the program itself fills them. The model is held by
// reference and must outlive the dialog.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

IpAddressDialog::IpAddressDialog(CIpaddressDlg& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QString::number(CIpaddressDlg::kTemplateId));
  setFont(ui::dialogGothicFont(9));
  setWindowTitle(qs(CIpaddressDlg::kTitle));
  // Started before any control is made, since the controls below take their contents from the
  // model.
  model_.start();

  auto* address = new QWidget(this);
  address->setObjectName(QString::number(CIpaddressDlg::kIdAddress));
  auto* row = new QHBoxLayout(address);
  row->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) row->addWidget(new QLabel(QStringLiteral("."), address));
    fields_[i] = new QSpinBox(address);
    fields_[i]->setObjectName(QStringLiteral("%1.%2").arg(CIpaddressDlg::kIdAddress).arg(i));
    fields_[i]->setRange(0, 255);
    fields_[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
    fields_[i]->setAlignment(Qt::AlignCenter);
    connect(fields_[i], &QSpinBox::valueChanged, this, [this] {
      // showAddress sets the fields one by one, and without this check the model would receive
      // half-filled addresses.
      if (filling_) return;
      model_.addressEdited(fieldsAddress());
      refreshOk();
    });
    row->addWidget(fields_[i]);
  }
  auto* addressLabel = new QLabel(qs("転送先のIPアドレス(&I)"), this);
  addressLabel->setBuddy(fields_[0]);

  recent_ = new QComboBox(this);
  recent_->setObjectName(QString::number(CIpaddressDlg::kIdRecent));
  for (const std::string& text : model_.recentTexts()) recent_->addItem(QString::fromStdString(text));
  recent_->setCurrentIndex(model_.recentSelection());
  // activated is emitted for the user's choice only, so the setCurrentIndex above does not reach
  // the model as a choice.
  connect(recent_, &QComboBox::activated, this, [this](int index) {
    model_.recentChosen(index);
    showAddress(model_.address());
    refreshOk();
  });
  auto* recentLabel = new QLabel(qs("最近使用したIPアドレス(&P)"), this);
  recentLabel->setBuddy(recent_);

  doNotShow_ = new QCheckBox(qs("今後このダイアログは表示しない(&H)"), this);
  doNotShow_->setObjectName(QString::number(CIpaddressDlg::kIdDoNotShow));
  // Set before the connection, so showing the stored state does not write it back.
  doNotShow_->setChecked(model_.doNotShow());
  connect(doNotShow_, &QCheckBox::toggled, this, [this](bool on) { model_.setDoNotShow(on); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName(QStringLiteral("ok"));
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setText(qs("キャンセル"));
  // accept is virtual, so this runs the override below with its address check.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(addressLabel);
  layout->addWidget(address);
  layout->addWidget(recentLabel);
  layout->addWidget(recent_);
  layout->addWidget(doNotShow_);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  showAddress(model_.address());
  refreshOk();
  fields_[0]->setFocus();
}

void IpAddressDialog::showAddress(std::uint32_t address) {
  filling_ = true;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // The first field takes the highest byte: the shifts are 24, 16, 8 and 0, so 0xC0A80105 shows
    // as 192.168.1.5.
    const int shift = 24 - 8 * static_cast<int>(i);
    fields_[i]->setValue(static_cast<int>((address >> shift) & 0xFF));
    // An empty control shows no numbers, as the address 0 is no address.
    fields_[i]->setSpecialValueText(address == 0 ? QStringLiteral(" ") : QString());
  }
  filling_ = false;
}

std::uint32_t IpAddressDialog::fieldsAddress() const {
  std::uint32_t address = 0;
  // The reverse of showAddress: 192 then 168 gives 192 * 256 + 168 = 49320, and two more steps
  // complete the 32 bits. The 0 to 255 range of the fields keeps each value within its own byte.
  for (QSpinBox* field : fields_) address = address << 8 | static_cast<std::uint32_t>(field->value());
  return address;
}

void IpAddressDialog::refreshOk() { ok_->setEnabled(model_.okEnabled()); }

void IpAddressDialog::accept() {
  // A refusal leaves the dialog open for another try; exec() ends with Accepted only once the
  // model has taken the address.
  if (!model_.accept()) {
    QMessageBox::warning(this, windowTitle(), qs(CIpaddressDlg::kBadAddress));
    fields_[0]->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace quvel::app
