#pragma once
// The Qt dialogs of the small property dialogs (models in
// app/core/property_dialogs.h). Each works on a copy of the caller's model
// and writes it back on OK only, so Cancel changes nothing. Object names
// are the control numbers ("1646", "1001", "1684", ...), OK "ok" and
// Cancel "cancel"; the cell preview is "1657".

#include <QDialog>
#include <QFont>
#include <optional>

#include "app/core/property_dialogs.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace quvel::app {

class CellPreview;

class CellPropDialog : public QDialog {
 public:
  // `font`: the caller's text font for the sample, or none.
  explicit CellPropDialog(CCellProp& model, std::optional<QFont> font = std::nullopt, QWidget* parent = nullptr);
  void accept() override;

 private:
  void readControls();

  CCellProp& model_;
  CCellProp work_;
  CellPreview* preview_ = nullptr;
  QButtonGroup* kinds_ = nullptr;
  QButtonGroup* hAligns_ = nullptr;
  QButtonGroup* vAligns_ = nullptr;
  friend class CellPreview;
};

class DataKugiriDialog : public QDialog {
 public:
  // `auxLinesAvailable`: whether the auxiliary ruled-line button may be
  // used (it has no dialog yet: false).
  explicit DataKugiriDialog(CDataKugiriDlg& model, bool auxLinesAvailable = false, QWidget* parent = nullptr);
  void accept() override;

 private:
  QAbstractButton* button(int id) const;
  void clicked(int id);
  void refresh();

  CDataKugiriDlg& model_;
  CDataKugiriDlg work_;
  QPushButton* ok_ = nullptr;
};

class PrintSettingDialog : public QDialog {
 public:
  // `printer`: the application's printer, set up by "プリンタ(&P)..."
  // (the button is disabled without one).
  explicit PrintSettingDialog(CPrintSettingDlg& model, QPrinter* printer = nullptr, QWidget* parent = nullptr);
  void accept() override;

 private:
  void readControls();
  void refresh();

  CPrintSettingDlg& model_;
  CPrintSettingDlg work_;
  QPrinter* printer_ = nullptr;
  QCheckBox* actualSize_ = nullptr;
  QCheckBox* centre_ = nullptr;
  QSpinBox* left_ = nullptr;
  QSpinBox* top_ = nullptr;
};

}  // namespace quvel::app
