#pragma once
// The image window's commands over the pages selected in the page-list
// bar: noise removal (51698..51701) and layout cancel (33542). One page:
// the image view acts at once (layout cancel after its question); several:
// one question, then page after page in run mode 4 while the work disk
// keeps 10 MB free; the selection and the run mode (and for noise removal
// the current page) come back on every path. No widgets: the window gives
// a PictPageLoopPort.

#include <string>
#include <vector>

namespace quvel::app::shell {

class PictPageLoopPort {
 public:
  virtual ~PictPageLoopPort() = default;
  // The selected pages that have an image and are not on hold, in list
  // order.
  virtual std::vector<int> UsableSelectedIds() = 0;
  virtual void SelectPages(const std::vector<int>& ids) = 0;
  virtual int CurrentPageId() = 0;
  // The page made current and shown (the frame's change-page (id, 1)).
  virtual void ChangePage(int id) = 0;
  // At least `megabytes` MiB free on the work disk.
  virtual bool HasDiskSpace(int megabytes) = 0;
  virtual void BackupWorkState() = 0;
  // OK/Cancel with Cancel the default (`text` CP932): true for OK.
  virtual bool ConfirmOkCancel(const std::string& text) = 0;
  // A message of the string table, when messages are on.
  virtual void ShowMessageById(int id) = 0;
  virtual int GetRunMode() = 0;
  virtual void SetRunMode(int mode) = 0;
  virtual void SetWaitCursor(bool on) = 0;
  // The image view on the current page: noise removed at `level` (-1
  // automatic), every area cleared (flag 1).
  virtual void RemoveNoise(int level) = 0;
  virtual void ClearAllAreas(int flag) = 0;
};

// The level of a noise command: 51698 -1 (automatic), 51699 50, 51700 25,
// 51701 12; 0 for another command.
int noiseLevelOfCommand(int command);
// The questions (CP932).
std::string layoutCancelOneQuestion();
std::string layoutCancelManyQuestion();

// Noise removal command `command`; false for another command.
bool RemoveNoiseFromSelectedPages(int command, PictPageLoopPort& port);
// Layout cancel over the selected pages.
void CancelLayoutOfSelectedPages(PictPageLoopPort& port);

}  // namespace quvel::app::shell
