#pragma once
// HeadlessWorkStateHost: the work-state file's host without windows, for
// tests and the benchmark. It keeps a page list, the text pages'
// manager over it and a text document with a headless view, plays the
// application object's display state from plain members and records every
// call that stands for a window.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "app/document/text_page.h"
#include "app/document/text_view_port.h"
#include "app/main/work_state_host.h"
#include "app/settings/settings_values.h"

namespace quvel::app {

class HeadlessWorkStateHost : public WorkStateHost {
 public:
  // ---- Set-up by the test
  bool automated = false;
  bool recoveryMode = true;
  int asianLanguageCommand = 0;
  bool textDocumentFails = false;
  bool imageDocumentFails = false;
  bool activateFails = false;
  // Added to the clock at every reading of it.
  std::int64_t msPerReading = 0;

  // ---- The application's state (written, and changed by restoring)
  CDrawListDlg pageList;
  PageListRecognizedPages recognizedPages{pageList};
  CTextPage textPages{recognizedPages};
  bool imageView = false;
  int activePage = 0;
  int engineKind = 0;
  int syncMode = 0;
  int textOnImage = 0;
  std::uint32_t textColour = 0;
  WorkWindowState textWindow;
  WorkWindowState imageWindow;
  int zoom = 1;

  // ---- What was done
  std::vector<std::string> calls;
  std::vector<std::string> waitTitles;  // CP932
  int openWaitBoxes = 0;
  int settingsSaves = 0;
  int pumps = 0;

  COcrTxDoc* textDocument() const { return doc_.get(); }
  HeadlessTextView& textView() { return view_; }
  // A text document with its view, as recognition leaves it.
  COcrTxDoc* makeTextDocument();

  // ---- WorkStateHost
  bool Automated() override { return automated; }
  bool RecoveryModeEnabled() override { return recoveryMode; }
  void SaveAllSettings() override { ++settingsSaves; }
  void SetWaitCursor(bool) override {}
  void PumpMessages() override { ++pumps; }
  void OpenWaitMessage(const std::string& title) override;
  void CloseWaitMessage() override { --openWaitBoxes; }
  std::int64_t NowMs() override { return clock_ += msPerReading; }
  CDrawListDlg& PageList() override { return pageList; }
  WorkTextState CaptureTextState() override;
  WorkDisplayState CaptureDisplayState() override;
  void RefreshPageListBar() override { calls.push_back("page list bar"); }
  int SelectedAsianLanguageCommand() override { return asianLanguageCommand; }
  void SetEngineKind(int kind) override { engineKind = kind; }
  COcrTxDoc* OpenNewTextDocument() override;
  bool OpenNewImageDocument() override;
  bool ActivatePage(int id) override;
  void SetRestoredLayoutImage(int imageMode, int paramA, int paramB) override;
  void SetTextDisplayColour(std::uint32_t colour) override { textColour = colour; }
  bool HasTextView() override { return doc_ != nullptr; }
  bool HasImageView() override { return imageView; }
  void PlaceTextWindow(const WorkWindowState& window) override;
  void PlaceImageWindow(const WorkWindowState& window) override;
  void RaiseImageWindow() override { calls.push_back("raise image"); }
  void ZoomImageView(int divisor) override;
  void PrepareRestoredTextView() override { calls.push_back("prepare text view"); }
  void OnTileSideBySide() override;
  void OnTileStacked() override;
  bool TextOnImage() override { return textOnImage != 0; }
  void OnShowTextOnImage() override;

 private:
  Settings settings_;
  HeadlessTextView view_;
  std::unique_ptr<COcrTxDoc> doc_;
  std::int64_t clock_ = 0;
};

}  // namespace quvel::app
