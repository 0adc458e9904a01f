#pragma once
// The main frame as the commands that walk the selected pages see it
// (PageWalkPort): the page-list bar's usable selection, page changes, the
// work disk, the work-state backup, the question and messages, the run
// mode. `Port` is the command's port, derived from PageWalkPort; the rest
// of it is the deriving class's.

#include <string>
#include <vector>

#include "app/core/message_boxes.h"
#include "app/core/message_switch.h"
#include "app/shell/frame_host.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_list_bar.h"

namespace quvel::app::shell {

template <class Port>
class FramePageWalk : public Port {
 public:
  // `frame` is borrowed.
  explicit FramePageWalk(CMainFrame& frame) : frame_(frame) {}

  std::vector<int> SelectedPageIds() override {
    if (frame_.ListBar() == nullptr) return {};
    return frame_.ListBar()->UsableSelectedIds(frame_.Model().PageList());
  }
  void SelectPages(const std::vector<int>& ids) override {
    if (frame_.ListBar() != nullptr) frame_.ListBar()->SelectPages(ids);
  }
  int CurrentPageId() override { return frame_.GetCurPageId(); }
  void ChangePage(int id) override { frame_.ChangePage(id, true); }
  bool HasDiskSpace(int megabytes) override { return frame_.Host().OcrHost().CheckDiskSpace(megabytes); }
  void BackupWorkState() override { (void)frame_.Host().BackupWorkState(); }
  bool ConfirmOkCancel(const std::string& text) override {
    return showMessageBox(mainWindow(), text, kMbOkCancel | kMbIconQuestion | kMbDefButton2) == kIdOk;
  }
  void ShowMessageById(int id) override {
    if (messagesEnabled()) ShowWarningById(static_cast<StringId>(id));
  }
  int GetRunMode() override { return frame_.GetRunMode(); }
  void SetRunMode(int mode) override { frame_.SetRunMode(mode); }

 protected:
  CMainFrame& frame_;
};

}  // namespace quvel::app::shell
