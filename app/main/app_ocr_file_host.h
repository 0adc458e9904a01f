#pragma once
// What the OCR document file needs of the program, answered by the
// application object and the main frame it holds.

#include "app/document/ocr_file_host.h"

namespace quvel::app {

class CSapOcrApp;

class AppOcrFileHost : public OcrFileHost {
 public:
  // `app` is borrowed; its main frame must exist while the file runs.
  explicit AppOcrFileHost(CSapOcrApp& app) : app_(app) {}

  DialogViews& Views() override;
  void SendFrameCommand(int command) override;
  void UpdateMainWindow() override;
  bool ReduceColourPages() override;
  void StoreCurrentImagePage() override;
  void SaveTextViewPage() override;
  bool CheckDiskSpace(int megabytes) override;
  void ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) override;
  void AddToRecentFiles(const std::string& path) override;
  void BackupWorkState() override;
  CDrawListDlg& PageList() override;
  bool PrepareImageDocument() override;
  void AddPageListItem(std::uint16_t id) override;
  void SetImageDocumentPath(const std::string& path) override;
  bool ActivatePage(std::uint16_t id) override;
  void SetLayoutImage(const OcrEnginePage& page) override;
  void ClearImageAreas() override;
  COcrTxDoc* GetOrCreateTextDoc() override;
  CTextPage& TextPages() override;
  bool HasTextView() override;
  void RedisplayTextView() override;
  void TileChildWindows() override;
  void HideTextWindow() override;
  int CurrentArrangement() override;
  bool ImageFrameVisible() override;
  void ApplyArrangement(int arrangement) override;
  void SyncImageToTextCursor() override;
  void RefreshViewsAfterPage() override;

 private:
  CSapOcrApp& app_;
};

}  // namespace quvel::app
