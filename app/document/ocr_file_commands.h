#pragma once
// The main window's OCR document file commands: save (32920) through the
// save dialog with its page panel (COcrFileSaveDlg), open (32921) of one
// or more files through an open dialog. The dialogs are a view
// (OcrFileDialogs): the program hands its Qt one (ui/ocr_file_dialogs.h),
// tests a scripted one. Paths are UTF-8; the folder of the chosen file
// becomes the last folder of slot 1.

#include <string>
#include <vector>

#include "app/document/ocr_file_host.h"
#include "app/document/ocr_file_save_panel.h"
#include "app/settings/settings_values.h"

namespace quvel::app {

inline constexpr int kCmdSaveOcrFile = 32920;
inline constexpr int kCmdOpenOcrFile = 32921;
// The main window's run mode while OCR document files are read.
inline constexpr int kRunModeOcrFileLoad = 4;

// What the commands need of the main window beside the file's host.
class OcrFileFrame {
 public:
  virtual ~OcrFileFrame() = default;
  virtual bool HasImageView() = 0;
  virtual void SetRunMode(int mode) = 0;
  // The main window's settings (the black-and-white option
  // "1BitImageOcrFile" among them).
  virtual Settings& MainSettings() = 0;
};

class OcrFileDialogs {
 public:
  virtual ~OcrFileDialogs() = default;
  // The save dialog over `dialog` (members filled), starting in `folder`
  // with the name "Untitled": true with the chosen file in `path` after
  // Save (the dialog's members as the user left them).
  virtual bool runSaveDialog(COcrFileSaveDlg& dialog, const std::string& folder, std::string& path) = 0;
  // The open dialog ("OCRファイルを開く", ".quv" and ".qve" files, several at
  // once) starting in `folder`: true with the files in the dialog's order.
  virtual bool runOpenDialog(const std::string& folder, std::vector<std::string>& paths) = 0;
};

class OcrFileCommands {
 public:
  // The main window keeps one for its life: it remembers the last range
  // chosen in the save dialog (0 at first, never stored).
  OcrFileCommands(OcrFileHost& host, OcrFileFrame& frame, OcrFileDialogs& dialogs)
      : host_(host), frame_(frame), dialogs_(dialogs) {}

  // Save is enabled with at least one page and an image or a text view.
  bool OnUpdateFileSaveOcr();
  // Open is always enabled.
  static bool OnUpdateFileOpenOcr() { return true; }
  // Command 32920: the save dialog, then the chosen pages written (the
  // writer says what goes wrong). The work state is backed up before and
  // after the write.
  void OnFileSaveOcr();
  // Command 32921: refused with the page-list-full alert at 10000 pages;
  // otherwise the chosen files read one after the other in run mode 4,
  // until one is stopped (a file that fails does not stop the others).
  void OnFileOpenOcr();

  int lastRangeChoice() const { return lastRange_; }

 private:
  OcrFileHost& host_;
  OcrFileFrame& frame_;
  OcrFileDialogs& dialogs_;
  int lastRange_ = COcrFileSaveDlg::kRangeAll;
};

}  // namespace quvel::app
