#pragma once
// ResultSaveDialog: the Qt recognition-result save dialog, panel 150 below
// the file dialog (its controls named by their ids) over a CFileSaveDlgEx,
// and the function the main window's save host runs it with.
//
// The document information button (1501) opens the EPUB or saved-file
// information dialog (app/core/ui/document_info_dialogs.h).

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/ui/panel_file_dialog.h"
#include "app/document/page_layout_file.h"
#include "app/document/result_save_dialog.h"
#include "app/document/save_host.h"
#include "app/settings/settings_values.h"

class QLabel;
class QPushButton;

namespace quvel::app {

class CSelectItem;

// What the dialog needs beside its model: the main window's settings (the
// separators; null: the separator button does nothing) and the current
// page's layout areas.
struct ResultSaveDialogContext {
  Settings* settings = nullptr;
  std::vector<LayoutAreaRecord> areas;
};

class ResultSaveDialog : public PanelFileDialog {
 public:
  // The dialog over `model` (members filled), titled `title` (UTF-8; empty
  // for "名前を付けて保存"), in `folder`; initialised at once.
  ResultSaveDialog(CFileSaveDlgEx& model, const ResultSaveDialogContext& context, const std::string& title,
                   const std::string& folder, QWidget* parent = nullptr);

  // The path OK accepted (with the kind's extension).
  const std::string& acceptedPath() const { return acceptedPath_; }

 protected:
  void OnTypeChange(int index) override;
  bool OnFileNameOK(const QStringList& files) override;
  virtual bool runChooser(CSelectItem& chooser);

 private:
  QWidget* makePanel();
  void connectPanel();
  void refresh();
  void editSeparators();
  // Runs `event` on the model with the name box's text, then shows the result.
  void withName(const std::function<void()>& event);

  CFileSaveDlgEx& model_;
  ResultSaveDialogContext context_;
  std::map<int, QWidget*> controls_;
  std::string acceptedPath_;
  bool refreshing_ = false;
};

// Runs the dialog for the dispatcher's `request` (its areas and name maker
// included) with the main window's `settings`: kIdOk with the request
// updated, or kIdCancel.
int runResultSaveDialog(ResultSaveDialogRequest& request, Settings* settings, QWidget* parent = nullptr);

}  // namespace quvel::app
