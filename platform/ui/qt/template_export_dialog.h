#pragma once
// The template export dialog on Qt Widgets (template_export_dialog.cpp),
// bound to a TemplateExportModel: the source table's path with its
// "参照(&T)...", the list of names (several selections), the destination
// edit with its "参照(&R)...", OK and Cancel. Each control's object name
// is its id ("1111", "1114", ...).

#include <QDialog>

#include "platform/base/export.h"
#include "platform/ui/qt/model_dialog.h"
#include "platform/ui/template_export_dialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quvel::ui {

class QUVEL_EXPORT TemplateExportDialog : public ModelDialog<TemplateExportModel> {
 public:
  TemplateExportDialog(QWidget* parent, TemplateExportModel& model);
  void refresh() override;

  QLineEdit* source() const { return source_; }
  QListWidget* names() const { return names_; }
  QLineEdit* destination() const { return destination_; }
  QPushButton* okButton() const { return ok_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* source_ = nullptr;
  QListWidget* names_ = nullptr;
  QLineEdit* destination_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace quvel::ui
