#pragma once
// What the image document asks of the main window, answered by the main
// frame: its run mode, page list, dialogs and settings, the registration
// of new pages, the page-list bar and the image window.

#include <string>
#include <vector>

#include "app/imageview/image_doc_host.h"

namespace quvel::app::shell {

class CMainFrame;

class FrameImageDocHost : public ImageDocHost {
 public:
  // `frame` is borrowed and outlives the host.
  explicit FrameImageDocHost(CMainFrame& frame) : frame_(frame) {}

  int GetRunMode() override;
  CDrawListDlg& PageList() override;
  DialogViews& Views() override;
  ImageIntakeSettings IntakeSettings() override;
  void SetWaitCursor(bool on) override;
  // Every page of the file until the page-selection dialog comes.
  int SelectInputPages(int pageCount, std::vector<int>& pages, const std::string& fileName) override;
  bool CheckDiskSpace(int megabytes) override;
  void ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) override;
  void SendFrameCommand(int command) override;
  int AddPageToList(const PageImageDescription& page) override;
  void AddPageListItem(int id) override;
  void ShowImageFrame() override;
  void SetDocumentTitle(const std::string& title) override;
  void UpdateAllViews() override;
  // The multi-language engine comes later: nothing to hand on.
  void HandLayoutImageToMultiLanguage(const CPICT_INFO&) override {}
  // The saves: the frame's settings and its page-list bar (the PDF writer
  // and the transfer names come later: the host's defaults).
  Settings* FrameSettings() override;
  std::vector<int> SelectedImagePageIds() override;
  void SelectAllPageItems() override;
  void SelectOnlyPageItem(int id) override;

 private:
  CMainFrame& frame_;
  int waitCursors_ = 0;
};

}  // namespace quvel::app::shell
