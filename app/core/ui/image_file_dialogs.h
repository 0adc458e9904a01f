#pragma once
// The Qt dialogs of the page images' files over their models
// (app/core/image_file_dialogs.h), on the file dialog with a panel:
//  - ImageOpenDialog: panel 205 beside the file list (the folder button
//    1630, the preview 20691 with its boxes 1387 and 20690); one or several
//    existing files;
//  - ImageSaveDialog: panel 639 below (the range buttons 20703 and 20702
//    and their note); asks no overwrite question.
// Controls are named by their ids.

#include <string>

#include "app/core/image_file_dialogs.h"
#include "app/core/ui/panel_file_dialog.h"

class QCheckBox;
class QRadioButton;

namespace quvel::app {

class ThumbnailPreviewWidget;

class ImageOpenDialog : public PanelFileDialog {
 public:
  // The dialog over `model` titled `title`, in `folder` (both UTF-8),
  // offering `filter` (UTF-8, "description|patterns|" pairs; the filter
  // the model was made with).
  ImageOpenDialog(CFileOpenDlgEx& model, const std::string& title, const std::string& folder,
                  const std::string& filter, QWidget* parent = nullptr);

  // OK: the model checks the names (a folder is entered instead); the
  // dialog closes with the model's choice or stays open.
  void accept() override;

  ThumbnailPreviewWidget* preview() const { return preview_; }

 private:
  QWidget* makePanel();
  void selectionChanged(const QString& path);
  void apply(CFileOpenDlgEx::Preview preview);
  void refresh();

  CFileOpenDlgEx& model_;
  ThumbnailPreviewWidget* preview_ = nullptr;
  QCheckBox* showBox_ = nullptr;
  QCheckBox* saveBox_ = nullptr;
  std::string currentPath_;
};

class ImageSaveDialog : public PanelFileDialog {
 public:
  // The dialog over `model` (its range and current image set), proposing
  // `fileName` in `folder` with `filter` (UTF-8); a name typed without an
  // extension gets `defaultExtension` ("tif", no dot) until a type is
  // chosen, then that type's. Titled by string 33560.
  ImageSaveDialog(CDrawFileSaveDlg& model, const std::string& defaultExtension, const std::string& fileName,
                  const std::string& folder, const std::string& filter, QWidget* parent = nullptr);

  // The path chosen (UTF-8); empty until OK.
  std::string chosenPath() const;

 protected:
  void OnTypeChange(int index) override;
  bool OnFileNameOK(const QStringList& files) override;

 private:
  QWidget* makePanel();
  void refresh();

  CDrawFileSaveDlg& model_;
  QRadioButton* current_ = nullptr;
  QRadioButton* all_ = nullptr;
};

}  // namespace quvel::app
