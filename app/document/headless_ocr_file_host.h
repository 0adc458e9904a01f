#pragma once
// HeadlessOcrFileHost: the OCR document file's host without a window, for
// tests, the fuzz driver and the benchmark. It keeps a page list, the text
// page files' manager over it, a text document with a headless view and
// headless dialogs, and records every call that stands for a window.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/headless_dialog_views.h"
#include "app/document/ocr_file_host.h"
#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "app/document/text_page.h"
#include "app/document/text_view_port.h"
#include "app/settings/settings_values.h"

namespace quvel::app {

class HeadlessOcrFileHost : public OcrFileHost {
 public:
  HeadlessOcrFileHost();
  ~HeadlessOcrFileHost() override;

  // ---- OcrFileHost
  DialogViews& Views() override { return views; }
  void SendFrameCommand(int command) override { commands.push_back(command); }
  void UpdateMainWindow() override {}
  bool ReduceColourPages() override { return reduceColour; }
  void StoreCurrentImagePage() override { ++imagePageStores; }
  void SaveTextViewPage() override { ++textViewSaves; }
  bool CheckDiskSpace(int megabytes) override;
  void ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) override;
  void AddToRecentFiles(const std::string& path) override { recentFiles.push_back(path); }
  void BackupWorkState() override { ++backups; }
  CDrawListDlg& PageList() override { return pageList; }
  bool PrepareImageDocument() override { return true; }
  void AddPageListItem(std::uint16_t id) override { listItems.push_back(id); }
  void SetImageDocumentPath(const std::string& path) override { imageDocumentPath = path; }
  bool ActivatePage(std::uint16_t id) override { return pageList.FindPageIndex(id) >= 0; }
  void SetLayoutImage(const OcrEnginePage& page) override { enginePages.push_back(page); }
  void ClearImageAreas() override { ++areaClears; }
  COcrTxDoc* GetOrCreateTextDoc() override;
  CTextPage& TextPages() override { return textPages; }
  bool HasTextView() override { return doc_ != nullptr; }
  void RedisplayTextView() override { windowCalls.push_back("redisplay"); }
  void TileChildWindows() override { windowCalls.push_back("tile"); }
  void HideTextWindow() override { windowCalls.push_back("hide text"); }
  int CurrentArrangement() override { return arrangement; }
  bool ImageFrameVisible() override { return true; }
  void ApplyArrangement(int value) override;
  void SyncImageToTextCursor() override { windowCalls.push_back("sync"); }
  void RefreshViewsAfterPage() override {}

  // ---- Set-up and what was done
  // The text document once made (null before).
  COcrTxDoc* textDocument() const { return doc_.get(); }
  HeadlessTextView& textView() { return view_; }

  HeadlessDialogViews views;
  CDrawListDlg pageList;
  PageListRecognizedPages recognizedPages{pageList};
  CTextPage textPages{recognizedPages};
  bool reduceColour = false;
  int diskSpaceChecksLeft = -1;  // checks that pass before the disk is full; -1 never full
  int arrangement = 0;
  std::vector<int> commands;
  std::vector<std::uint16_t> listItems;
  std::vector<OcrEnginePage> enginePages;
  std::vector<std::string> recentFiles;
  std::vector<std::string> alerts;
  std::vector<std::string> windowCalls;
  std::string imageDocumentPath;
  int backups = 0;
  int imagePageStores = 0;
  int textViewSaves = 0;
  int areaClears = 0;

 private:
  Settings settings_;
  HeadlessTextView view_;
  std::unique_ptr<COcrTxDoc> doc_;
};

}  // namespace quvel::app
