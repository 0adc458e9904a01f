#pragma once
// The Qt dialogs of the document information (models in
// app/core/document_info.h) and the icons of a CFileInfo's file. Object
// names are the control numbers ("1503" title, "1505" author, "1959" cover
// page, ...), OK "ok" and Cancel "cancel". OK alone writes the model.

#include <QDialog>
#include <QPixmap>

#include "app/core/document_info.h"

class QCheckBox;
class QLineEdit;

namespace quvel::app {

class FileInfoDialog : public QDialog {
 public:
  explicit FileInfoDialog(CFileInfoDlg& model, QWidget* parent = nullptr);
  void accept() override;

 private:
  CFileInfoDlg& model_;
  QLineEdit* title_ = nullptr;
  QLineEdit* subtitle_ = nullptr;
  QLineEdit* author_ = nullptr;
  QLineEdit* keywords_ = nullptr;
};

class EpubInfoDialog : public QDialog {
 public:
  explicit EpubInfoDialog(CEpubInfoDlg& model, QWidget* parent = nullptr);
  void accept() override;

 private:
  CEpubInfoDlg& model_;
  QLineEdit* title_ = nullptr;
  QLineEdit* author_ = nullptr;
  QCheckBox* cover_ = nullptr;
};

// The desktop's icon for the file, large (32 pixels) or small (16).
QPixmap fileIcon(const CFileInfo& file, bool large);

}  // namespace quvel::app
