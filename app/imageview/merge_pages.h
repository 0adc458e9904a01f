#pragma once
// The image view's merge of two pages into a new one: the two pages
// selected in the page-list bar, at the same resolution, are handed with
// a 20 mm margin and the new page's file to the merge dialog; after a
// pause the merged file is opened as a new page, deleted, and the second
// image's place becomes the touch-up selection. No widgets: the image
// window gives a MergePagesHost (the dialog, the timer, the page list).

#include <functional>
#include <string>
#include <vector>

#include "app/document/page_list.h"
#include "platform/base/rect.h"

namespace quvel::app {

// The merge command.
inline constexpr int kCmdMergeTwoPages = 33614;
// The pause before the merged file is opened, in milliseconds.
inline constexpr int kMergeLoadDelayMs = 2000;
// The merge dialog's answer when it was cancelled.
inline constexpr int kMergeCancelled = 9;

// What the merge dialog answers: how the second image was put beside the
// first (1 and 4 over it at the margin, 2 to its right, 3 below it;
// kMergeCancelled) and each image's turn in degrees (0, 90, 180, 270).
struct MergeArrangement {
  int arrangement = kMergeCancelled;
  int firstRotation = 0;
  int secondRotation = 0;
};

// One image of the merge.
struct MergeSource {
  std::string path;  // the page's work image (UTF-8)
  int width = 0;
  int height = 0;
};

class MergePagesHost {
 public:
  virtual ~MergePagesHost() = default;
  virtual void ShowMessage(const std::string& text) = 0;  // CP932
  virtual void SetWaitCursor(bool on) = 0;
  // The pages selected in the page-list bar that have an image.
  virtual std::vector<int> SelectedImagePages() = 0;
  virtual CDrawListDlg& PageList() = 0;
  // The merge dialog: writes the merged image of both files, the second
  // arranged as the user chose with `margin` pixels around, into `output`.
  virtual MergeArrangement RunMergeDialog(const MergeSource& first, const MergeSource& second,
                                          const std::string& output, int margin) = 0;
  // `then` run once after `milliseconds` (from the event loop; the view
  // stays responsive meanwhile).
  virtual void RunLater(int milliseconds, std::function<void()> then) = 0;
  // The file opened as a new page (the main frame's LoadImageToView):
  // true when it was.
  virtual bool LoadMergedPage(const std::string& path) = 0;
  // The touch-up tool set to rectangle selection with `display` (display
  // pixels) selected.
  virtual void SelectInTouchUp(const Rect& display) = 0;
  virtual int ZoomDivisor() = 0;
};

// The messages (CP932).
std::string mergeSelectTwoMessage();  // "合成する２つの画像を選択してください。"
std::string mergeDpiMessage();        // "２つの画像のDPIが異なります。…"

// The margin of `dpi`: 20 millimetres in pixels, truncated.
int mergeMargin(int dpi);
// The second image's rectangle in the merged image (right and bottom
// outside it): at the margin for arrangements 1 and 4, right of the first
// image for 2, below it for 3; width and height exchanged for an image
// turned by 90 or 270 degrees.
Rect mergedSecondRect(const MergeArrangement& choice, const MergeSource& first, const MergeSource& second,
                      int margin);
// The new page's name: "画像結合" and the id as five digits, ".tif"
// (UTF-8).
std::string mergedPageName(int id);

class MergeTwoPages {
 public:
  // `host` is borrowed and outlives the command.
  explicit MergeTwoPages(MergePagesHost& host) : host_(host) {}
  // Runs the command up to the dialog: false after a message, or when the
  // page's name is already taken; true when the dialog was cancelled or
  // the merged page's opening is scheduled. `done` (may be empty) learns
  // the opening's outcome.
  bool Run(std::function<void(bool)> done = {});

 private:
  // Step 7: the merged file opened, deleted, the selection set.
  bool finish(const std::string& file, const Rect& second);

  MergePagesHost& host_;
};

}  // namespace quvel::app
