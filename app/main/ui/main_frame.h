#pragma once
// CMainFrame, the program's main window until its full form comes: a
// QMainWindow named "QUVELClass" with an MDI area whose children hold the
// image document and the text document. Its work without a window is
// MainFrameModel's.

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "app/main/app_ports.h"
#include "app/main/main_frame_model.h"
#include "app/main/ui/document_windows.h"

class QMdiArea;
class QMdiSubWindow;

namespace quvel::app {

class CSapOcrApp;
class COcrTxDoc;

class CMainFrame : public QMainWindow, public MainFramePort {
 public:
  // The construction's work runs here: check Constructed() afterwards.
  explicit CMainFrame(CSapOcrApp& app);
  ~CMainFrame() override;
  bool Constructed() const { return constructed_; }
  MainFrameModel& Model() { return model_; }
  QMdiArea* MdiArea() { return mdi_; }

  // ---- MainFramePort
  bool LoadFrame(bool automated) override;
  void SetTitle(const std::string& title) override;
  void ShowFrame() override;
  Settings& FrameSettings() override { return model_.FrameSettings(); }
  ImageDocumentPort* ImageDocument() override;
  ImageWindowPort* ImageView() override;
  COcrTxDoc* TextDocument() override;
  TextWindowPort* TextView() override;
  TextWindowPort* ActiveTextView() override;
  bool CreateTextDocument(const std::string& title) override;
  bool CreateImageDocument() override;
  int GetRunMode() const override { return model_.RunMode(); }
  int TextDisplayMode() const override { return model_.TextDisplayMode(); }
  void SetTextScaleCommand(int command) override { model_.SetTextScaleCommand(command); }
  bool ActivatePage(int id) override;
  CDrawListDlg& PageList() override { return model_.PageList(); }
  void ShowPageUseMark(int id, bool used) override;
  void RemovePageListItem(int id) override;
  void SelectAllPages() override;
  void DeleteAllPages() override;
  void DeleteSelectedResults() override;
  void RetileChildren() override;
  int RecognizedPageCount() const override;
  bool LayoutProcessing() const override { return false; }
  PageSelectionState SelectedPages() const override { return {}; }
  // The frame's commands come with its full form.
  void SendCommand(int /*command*/) override {}
  void UpdateWindow() override { update(); }
  void AddPageListItem(int /*id*/) override {}
  CTextPage& TextPages() override { return model_.TextPages(); }
  void HideTextWindow() override;
  bool ReduceColourPages() const override { return false; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CSapOcrApp& app_;
  MainFrameModel model_;
  QMdiArea* mdi_ = nullptr;
  QPointer<ImageChild> image_;
  QPointer<TextChild> text_;
  bool constructed_ = false;
  bool closed_ = false;
};

}  // namespace quvel::app
