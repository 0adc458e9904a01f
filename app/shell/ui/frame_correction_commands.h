#pragma once
// The layout and correction commands in the main window: layout undo, redo
// and the sort of the layout frames over the image window's area editor;
// the automatic colour and shake correction; the corrections and windows
// this system does not have yet ("not available" after their checks); the
// merge of two pages with the frame's page list, its timer and its
// LoadImageToView.

#include <functional>
#include <string>
#include <vector>

#include "app/imageview/merge_pages.h"

class QMenu;

namespace quvel::app::shell {

class CMainFrame;
class CommandRouter;
class PageImageWindow;

// Layout history and the sort of the layout frames (modes 0..3).
inline constexpr int kCmdLayoutUndo = 32952;
inline constexpr int kCmdLayoutRedo = 32960;
inline constexpr int kCmdLayoutSortAuto = 32953;
inline constexpr int kCmdLayoutSortAppend = 32956;
// Windows of the area attributes and the auxiliary lines.
inline constexpr int kCmdAreaAttrDialog = 33554;
inline constexpr int kCmdAuxLineDialog = 33574;

// The frame and the image window as the merge sees them.
class FrameMergeHost : public MergePagesHost {
 public:
  // Both borrowed; they outlive the host.
  FrameMergeHost(CMainFrame& frame, PageImageWindow& window) : frame_(frame), window_(window) {}

  void ShowMessage(const std::string& text) override;
  void SetWaitCursor(bool on) override;
  std::vector<int> SelectedImagePages() override;
  CDrawListDlg& PageList() override;
  // The merge dialog is not part of this system yet: its message, and
  // the merge ends as cancelled.
  MergeArrangement RunMergeDialog(const MergeSource& first, const MergeSource& second, const std::string& output,
                                  int margin) override;
  void RunLater(int milliseconds, std::function<void()> then) override;
  bool LoadMergedPage(const std::string& path) override;
  void SelectInTouchUp(const Rect& display) override;
  int ZoomDivisor() override;

 private:
  CMainFrame& frame_;
  PageImageWindow& window_;
};

// The layout and correction items at the end of `menu` ("画像(&I)").
void addCorrectionMenuItems(CMainFrame& frame, QMenu& menu);
// Their handlers on `router`.
void registerCorrectionCommands(CMainFrame& frame, CommandRouter& router);

}  // namespace quvel::app::shell
