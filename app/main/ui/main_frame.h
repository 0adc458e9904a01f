#pragma once
// The program's main frame: the shell's CMainFrame (app/shell/ui) with the
// document windows of the application object. It is the frame the
// application object reaches through MainFramePort; its image window holds
// the image document, its text child the text document.

#include <QPointer>
#include <memory>

#include "app/main/app_ports.h"
#include "app/main/automation_frame.h"
#include "app/main/ui/document_windows.h"
#include "app/shell/ui/main_frame.h"

namespace quvel::app {

class CSapOcrApp;
class COcrTxDoc;
class AppCommandWindows;

class AppMainFrame : public shell::CMainFrame, public MainFramePort, public AutomationFramePort {
 public:
  // The construction's work runs here: check Constructed() afterwards.
  explicit AppMainFrame(CSapOcrApp& app);
  ~AppMainFrame() override;

  // ---- MainFramePort
  // The window's creation (OnCreate); false when it failed.
  bool LoadFrame(bool automated) override;
  void SetTitle(const std::string& title) override;
  void ShowFrame() override { show(); }
  Settings& FrameSettings() override { return Model().FrameSettings(); }
  ImageDocumentPort* ImageDocument() override { return imageChild(); }
  ImageWindowPort* ImageView() override { return imageChild(); }
  COcrTxDoc* TextDocument() override;
  TextWindowPort* TextView() override { return text_.data(); }
  TextWindowPort* ActiveTextView() override;
  bool CreateTextDocument(const std::string& title) override;
  bool CreateImageDocument() override;
  int GetRunMode() const override { return CMainFrame::GetRunMode(); }
  int TextDisplayMode() const override { return textDisplayMode_; }
  void SetTextScaleCommand(int command) override { textScaleCommand_ = command; }
  bool ActivatePage(int id) override { return CMainFrame::ActivatePage(id); }
  CDrawListDlg& PageList() override { return Model().PageList(); }
  // The page-list bar lists the page list as it is.
  void ShowPageUseMark(int /*id*/, bool /*used*/) override { RefreshPageListBar(); }
  void RemovePageListItem(int /*id*/) override { RefreshPageListBar(); }
  void SelectAllPages() override;
  void DeleteAllPages() override;
  void DeleteSelectedResults() override { (void)CMainFrame::DeleteSelectedResults(); }
  void RetileChildren() override;
  int RecognizedPageCount() const override;
  bool LayoutProcessing() const override { return false; }
  PageSelectionState SelectedPages() const override { return {}; }
  void SendCommand(int command) override { OnCommand(command); }
  void UpdateWindow() override { update(); }
  void AddPageListItem(int /*id*/) override { RefreshPageListBar(); }
  CTextPage& TextPages() override { return Model().TextPages(); }
  void HideTextWindow() override { CMainFrame::HideTextWindow(); }
  bool ReduceColourPages() const override { return false; }
  bool OnDDEExecute(const std::string& command) override { return CMainFrame::OnDDEExecute(command); }
  bool OpenBusChannel() override;
  AutomationFramePort* Automation() override { return this; }

  // ---- AutomationFramePort (main_frame.cpp; the recognition in
  // main_frame_recognize.cpp)
  int OpenImageForAutomation(const std::string& path) override;
  short RecognizeForAutomation(bool allPages, bool showProgress) override;
  int CurrentPageMark() const override { return GetCurPageMark(); }
  void BringToForeground() override;
  void RestoreControls(bool enable) override;
  void CloseForAutomation() override { (void)CloseForSessionEnd(); }

  // The recognise commands (kind as RunRecognizeCommand takes it) and the
  // lay-out commands; main_frame_recognize.cpp.
  short RunRecognition(int kind);
  int RunLayout(bool allPages);
  // 32890 and the template read dialog's outcome (command 2101 to the
  // image view, watched from its making).
  short RunTemplateMatch();
  short RunReadInTemplate(short value);
  void WatchTemplateCommands(shell::PageImageWindow& window);
  // The image and text windows arranged after a recognised page
  // (kArrangeSideBySide or kArrangeStacked), and again at each retiling.
  void ArrangeImageAndText(int arrangement);
  void LayoutCurrentPage() override { (void)RunLayout(false); }
  // The dictionary pane opens the application's pattern manager, with the
  // system-pattern list.
  void openPatternManager() override;

 protected:
  shell::PageImageWindow* MakeImageWindow() override;
  // Zoom commands go through the application, which keeps the zoom.
  void OnViewZoom(int command) override;
  void HideTextChild() override;
  void ShowSplash() override;
  bool HasActiveTextView() override { return ActiveTextView() != nullptr; }
  // The text window shows recognised page `order`; false without one.
  bool ShowTextViewPage(int order, int count) override;
  void ShowTextChild() override;
  void TileChildren() override;
  COcrTxDoc* TextViewDocument() override { return TextDocument(); }

 private:
  ImageChild* imageChild() const;
  void RegisterRecognitionCommands();
  // Frees the page list's own copy of the current page's areas.
  void ReleaseStoredAreas();
  void AddMenus() override;

  CSapOcrApp& app_;
  // The windows of the application's commands (app_command_windows.h).
  std::unique_ptr<AppCommandWindows> commands_;
  QPointer<TextChild> text_;
  int textDisplayMode_ = 0;
  int textScaleCommand_ = 33945;
  int arrangement_ = 0;
};

}  // namespace quvel::app
