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

#include "app/imageview/rotate_selected_images.h"

namespace quvel::app::shell {

// The selected pages (PageWalkPort: those with an image that are not on
// hold), the wait cursor and the image view.
class PictPageLoopPort : public PageWalkPort {
 public:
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
