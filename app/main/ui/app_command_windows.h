#pragma once
// The windows the application's commands reach in the program: the main
// window, its image window and the dialogs of the commands; and the
// commands' menus and routes in the main window.

#include "app/main/app_commands.h"

class QMenu;

namespace quvel::app {

class AppMainFrame;
class CSapOcrApp;

class AppCommandWindows final : public CommandWindows {
 public:
  AppCommandWindows(AppMainFrame& frame, CSapOcrApp& app);

  // The Template, Tools and Help menus' commands routed to the
  // application object.
  void RegisterCommands();

  FrameServices& Services() override;
  void EnableMainWindow(bool enabled) override;
  void ShowMainWindow(bool shown) override;
  // Scanned pages go straight into the page list: none wait.
  void ClearPendingPages() override {}
  int ScannedPageCount() const override { return scanned_; }
  void SetScannedPageCount(int count) override { scanned_ = count; }
  // Item 33102 of the File menu, before Print when it has one.
  void SetCorrectionExportItem(bool shown) override;
  void ForwardSaveAs(int command) override;
  void ShowAboutBox() override;
  bool RunPatternRegistration(CPatRgst& model) override;
  bool RunPatternManager(UserPatterns& driver, std::vector<SystemPattern>& systemPatterns, int mode) override;
  std::optional<std::string> ChooseDictionary(const std::string& current) override;
  ui::WindowRef ImageViewWindow() override;
  void CloseImageWindow() override;
  void GetRecogInput(RecognitionRequest& request) override;
  ViewPosition GetViewPosition() override;
  void ClearAreaSelection() override;
  void RepaintImageView() override;
  // The image-edit selection is the image commands' (none yet).
  std::optional<Rect> EditSelection() override { return std::nullopt; }
  GHandle CutImage(const Rect& rect) override;
  short RecognizeViewAgain(RecognitionRequest& request) override;

 private:
  void showCorrectionExport(QMenu& file);

  AppMainFrame& frame_;
  CSapOcrApp& app_;
  int scanned_ = 0;
  bool correctionExport_ = false;
};

}  // namespace quvel::app
