#pragma once
// The Qt dialog of the IP address dialog (model CIpaddressDlg in
// app/core/small_dialogs.h): the address control (four fields), the
// recently used addresses and the "do not show again" box. The message box
// with labelled buttons and the transfer page choice are modal dialogs
// shown by MessageDialog. Object names are the control numbers ("1943",
// "1944", "1947"; the address fields "1943.0" to "1943.3"), OK "ok" and
// Cancel "cancel".

#include <QDialog>
#include <array>

#include "app/core/small_dialogs.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace quvel::app {

class IpAddressDialog : public QDialog {
 public:
  // Starts the model (its list set) and shows it.
  explicit IpAddressDialog(CIpaddressDlg& model, QWidget* parent = nullptr);
  // OK: the model takes the address; the address 0 is refused with a
  // message and the first field gets the focus.
  void accept() override;

 private:
  void showAddress(std::uint32_t address);
  std::uint32_t fieldsAddress() const;
  void refreshOk();

  CIpaddressDlg& model_;
  std::array<QSpinBox*, 4> fields_{};
  QComboBox* recent_ = nullptr;
  QCheckBox* doNotShow_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool filling_ = false;
};

}  // namespace quvel::app
