#pragma once
// What the saves of the recognised-text document need of the windows around
// it: the dialogs' views, the main window's last answers, the page-list
// bar's selection, and the dialogs of later windows (the result save
// dialog, the transfer page question). The main window implements it; the
// defaults stand for a program without those windows: no dialogs, nothing
// selected, every dialog cancelled. The pages themselves come from the page
// list (CDrawListDlg).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/dialog_results.h"
#include "app/core/work_state_service.h"
#include "app/document/page_layout_file.h"
#include "app/document/save_options.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

class DialogViews;
class OcrFileHost;

// What the result save dialog is opened with and hands back.
struct ResultSaveDialogRequest {
  std::string proposal;        // file name proposed (CP932)
  std::string folder;          // UTF-8
  std::string dialogTitle;     // empty: the dialog's own
  bool shortTypeList = false;  // the Chinese/Korean engine's short list of types
  TextSaveOptions options;     // in and out
  std::int16_t pageCount = 0;
  GHandle pages = nullptr;     // borrowed page-selection block
  std::uint16_t currentPage = 0;
  std::vector<LayoutAreaRecord> areas;  // the current page's layout areas
  // The name a field of the current page gives (CP932; empty: none).
  std::function<std::string(int field)> nameFromField;
  int useImageName = 0;        // in and out
  int useRcgName = 0;          // in and out
  int rcgNameIndex = -1;       // in and out
  std::string path;            // out: the chosen path (UTF-8)
};

// Results of the result save dialog beside kIdOk and kIdCancel: the dialog
// ended itself because its naming option changed and opens again.
inline constexpr int kResultSaveDialogReopen = 3;

// The last answer of the transfer page question and whether to ask it.
struct TransferPageQuestion {
  int ask = 1;       // 0: the last answer decides
  int allPages = 0;  // the last answer: 1 all pages, 0 the current page
};

class DocumentSaveHost {
 public:
  virtual ~DocumentSaveHost() = default;

  // The views of the progress dialogs and questions; null: none is shown
  // and every question counts as answered Cancel.
  virtual DialogViews* Views() { return nullptr; }

  // What the OCR document file writer needs of the windows and the page
  // list; null: the file cannot be written.
  virtual OcrFileHost* OcrFiles() { return nullptr; }
  // The ids selected in the page-list bar (the current page when none is).
  virtual std::vector<std::uint16_t> GetSelectedPageIds() { return {}; }

  // The transfer page question (current page or all pages): kIdOk with
  // `allPages` and `doNotAskAgain` set, or kIdCancel. The dialog
  // CSelectTrnPage through Views(); Cancel without them.
  virtual int AskTransferPages(int& allPages, int& doNotAskAgain);
  virtual TransferPageQuestion& TransferQuestion() { return transferQuestion_; }

  // The result save dialog: kIdOk, kIdCancel or kResultSaveDialogReopen.
  virtual int RunResultSaveDialog(ResultSaveDialogRequest& request) {
    (void)request;
    return kIdCancel;
  }
  // After the dialog's OK: the main window shows the new options and backs
  // the work state up (through the registered work-state service unless a
  // host says otherwise).
  virtual void RefreshMainWindow() {}
  virtual void BackupWorkState() { (void)requestWorkStateBackup(); }
  // The wait cursor on or off.
  virtual void SetWaitCursor(bool on) { (void)on; }

 private:
  TransferPageQuestion transferQuestion_;
};

}  // namespace quvel::app
