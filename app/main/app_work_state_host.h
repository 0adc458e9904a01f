#pragma once
// The work-state file's host in the program: what the work state needs of
// the application object, read from and done through its accessors and the
// ports of its windows.
//
// The ports do not yet place the child frames: the window rectangles are
// written as 0 and restoring leaves the frames where the main window put
// them; their visibility, the documents, the page, the linked displays and
// the zoom are written and restored.

#include "app/main/work_state_host.h"

namespace quvel::app {

class CSapOcrApp;

class AppWorkStateHost : public WorkStateHost {
 public:
  explicit AppWorkStateHost(CSapOcrApp& app) : app_(app) {}

  bool Automated() override;
  bool RecoveryModeEnabled() override;
  void SaveAllSettings() override;
  void SetWaitCursor(bool on) override;
  void PumpMessages() override;
  void OpenWaitMessage(const std::string& title) override;
  void CloseWaitMessage() override;
  std::int64_t NowMs() override;

  CDrawListDlg& PageList() override;
  WorkTextState CaptureTextState() override;
  WorkDisplayState CaptureDisplayState() override;

  void RefreshPageListBar() override;
  int SelectedAsianLanguageCommand() override;
  void SetEngineKind(int kind) override;
  COcrTxDoc* OpenNewTextDocument() override;
  bool OpenNewImageDocument() override;
  bool ActivatePage(int id) override;
  void SetRestoredLayoutImage(int imageMode, int paramA, int paramB) override;
  void SetTextDisplayColour(std::uint32_t colour) override;
  bool HasTextView() override;
  bool HasImageView() override;
  void PlaceTextWindow(const WorkWindowState& window) override;
  void PlaceImageWindow(const WorkWindowState& window) override;
  void RaiseImageWindow() override;
  void ZoomImageView(int divisor) override;
  void PrepareRestoredTextView() override;
  void OnTileSideBySide() override;
  void OnTileStacked() override;
  bool TextOnImage() override;
  void OnShowTextOnImage() override;

 private:
  CSapOcrApp& app_;
};

}  // namespace quvel::app
