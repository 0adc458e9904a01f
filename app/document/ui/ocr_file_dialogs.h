#pragma once
// The Qt dialogs of the OCR document file commands: OcrFileSaveDialog, the
// save dialog with panel 410 below the file dialog (its controls named by
// their ids), over a COcrFileSaveDlg; QtOcrFileDialogs, the commands' view
// that runs it and the open dialog.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/core/ui/panel_file_dialog.h"
#include "app/document/ocr_file_commands.h"
#include "app/document/ocr_file_save_panel.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quvel::app {

class CSelectItem;

class OcrFileSaveDialog : public PanelFileDialog {
 public:
  // The dialog over `model` (members filled by the caller), in `folder`
  // with the name "Untitled"; initialised at once.
  OcrFileSaveDialog(COcrFileSaveDlg& model, const std::string& folder, QWidget* parent = nullptr);

 protected:
  void OnTypeChange(int index) override;
  bool OnFileNameOK(const QStringList& files) override;
  // Runs the page chooser: true after its OK.
  virtual bool runChooser(CSelectItem& chooser);

 private:
  QWidget* makePanel();
  void OnInitDialog();
  void choosePages();
  void refresh();

  COcrFileSaveDlg& model_;
  QRadioButton* ranges_[3] = {};
  QPushButton* choose_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QLabel* count_ = nullptr;
  QCheckBox* monochrome_ = nullptr;
};

class QtOcrFileDialogs : public OcrFileDialogs {
 public:
  explicit QtOcrFileDialogs(QWidget* owner) : owner_(owner) {}
  bool runSaveDialog(COcrFileSaveDlg& dialog, const std::string& folder, std::string& path) override;
  bool runOpenDialog(const std::string& folder, std::vector<std::string>& paths) override;

 private:
  QWidget* owner_;
};

// The open dialog of command 32921, in `folder`.
std::unique_ptr<PanelFileDialog> makeOcrFileOpenDialog(QWidget* owner, const std::string& folder);

}  // namespace quvel::app
