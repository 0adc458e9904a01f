// Noise removal and layout cancel over the selected pages
// (pict_page_loops.h).

#include "app/shell/pict_page_loops.h"

#include "app/core/string_table.h"
#include "app/imageview/rotate_selected_images.h"
#include "app/shell/command_enabling.h"
#include "app/shell/pict_tool_bar_buttons.h"
#include "platform/base/cp932.h"

namespace quvel::app::shell {
namespace {

std::string cp932(const char* utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// The wait cursor for a command's life.
class WaitCursor {
 public:
  explicit WaitCursor(PictPageLoopPort& port) : port_(port) { port_.SetWaitCursor(true); }
  ~WaitCursor() { port_.SetWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  PictPageLoopPort& port_;
};

// Run mode 4 while pages are walked; the mode and the selection found come
// back however the walk ends.
class PageWalk {
 public:
  PageWalk(PictPageLoopPort& port, const std::vector<int>& ids)
      : port_(port), ids_(ids), runMode_(port.GetRunMode()) {
    port_.SetRunMode(kRunBusy);
  }
  ~PageWalk() {
    port_.SelectPages(ids_);
    port_.SetRunMode(runMode_);
  }
  PageWalk(const PageWalk&) = delete;
  PageWalk& operator=(const PageWalk&) = delete;

 private:
  PictPageLoopPort& port_;
  const std::vector<int>& ids_;
  int runMode_;
};

// Free space (MiB) the work disk keeps while pages are walked.
constexpr int kLoopDiskSpace = 10;

}  // namespace

int noiseLevelOfCommand(int command) {
  switch (command) {
    case kCmdNoiseAuto: return -1;
    case kCmdNoiseStrong: return 50;
    case kCmdNoiseMedium: return 25;
    case kCmdNoiseWeak: return 12;
    default: return 0;
  }
}

std::string layoutCancelOneQuestion() { return cp932("この画像に設定されているすべての認識範囲を削除します。"); }

std::string layoutCancelManyQuestion() {
  return cp932("複数の画像が選択されています。すべての画像の認識範囲が削除されますが、よろしいですか。");
}

bool RemoveNoiseFromSelectedPages(int command, PictPageLoopPort& port) {
  const int level = noiseLevelOfCommand(command);
  if (level == 0) return false;
  WaitCursor wait(port);
  const std::vector<int> ids = port.SelectedPageIds();
  if (ids.empty()) {
    port.ShowMessageById(kIdsNoUsablePageSelected);
    return true;
  }
  if (ids.size() == 1) {
    port.RemoveNoise(level);
    return true;
  }
  if (!port.ConfirmOkCancel(rotateManyPagesQuestion())) return true;
  const int current = port.CurrentPageId();
  {
    PageWalk walk(port, ids);
    for (const int id : ids) {
      if (!port.HasDiskSpace(kLoopDiskSpace)) break;
      if (id < 1) continue;
      port.ChangePage(id);
      port.RemoveNoise(level);
    }
    // The page shown before comes back before the selection does.
    if (current >= 1 && port.CurrentPageId() != current) port.ChangePage(current);
  }
  return true;
}

void CancelLayoutOfSelectedPages(PictPageLoopPort& port) {
  WaitCursor wait(port);
  const std::vector<int> ids = port.SelectedPageIds();
  if (ids.empty()) {
    port.ShowMessageById(kIdsNoUsablePageSelected);
    return;
  }
  if (ids.size() == 1) {
    if (port.ConfirmOkCancel(layoutCancelOneQuestion())) port.ClearAllAreas(1);
    return;
  }
  if (!port.ConfirmOkCancel(layoutCancelManyQuestion())) return;
  // The current page stays the last one cleared.
  PageWalk walk(port, ids);
  for (const int id : ids) {
    if (!port.HasDiskSpace(kLoopDiskSpace)) break;
    if (id < 1) continue;
    port.ChangePage(id);
    port.BackupWorkState();
    port.ClearAllAreas(1);
  }
}

}  // namespace quvel::app::shell
