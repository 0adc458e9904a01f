#pragma once
// The MDI children of the main window until their full forms come: the
// image document with its view (the main frame's plain image window), and
// the text document with its view. Each child window implements the ports
// the application object reaches it through.

#include <QMdiSubWindow>
#include <memory>
#include <span>

#include "records/text_cells.h"

#include "app/document/text_view_port.h"
#include "app/main/app_ports.h"
#include "app/shell/ui/page_image_window.h"

class QPlainTextEdit;

namespace quvel::app {

class COcrTxDoc;
class CTextPage;
class CDrawListDlg;
class TextDocumentHost;
struct Settings;

class ImageChild : public shell::PageImageWindow, public ImageDocumentPort, public ImageWindowPort {
 public:
  // The view starts at `divisor`, the application's zoom.
  ImageChild(shell::CMainFrame& frame, int divisor);

  // ImageDocumentPort: the page image shown (borrowed).
  bool CurrentImage(GHandle*& image, int& width, int& height) override;
  void StoreCurrentPageImage() override {}
  void SetPathName(const std::string& path) override { pathName_ = path; }
  // The engine gets the page image once the view holds one.
  void HandToEngine(const OcrEnginePage&) override {}

  // ImageWindowPort
  bool IsVisible() const override { return isVisible(); }
  int FrameMode() const override { return mode_; }
  void SetAreaMode() override { mode_ = kImageModeArea; }
  void ChangeZoom(int divisor) override;
  int FittingZoomDivisor() const override;
  void SetPlace(int place) override { place_ = place; }
  // 0x00BBGGRR, as the setting ｼﾝｸﾛ反転色 keeps it.
  void SetSyncHighlightColour(std::uint32_t colour) override;
  void SetHighlightRect(const Rect& rect) override;
  void EndHighlight() override;
  void ShowTextOverlay(TextWindowPort&) override { overlay_ = true; }
  void HideTextOverlay() override { overlay_ = false; }
  void RedrawTextCells(int, int) override { update(); }
  void RefreshTextCaret() override { update(); }
  bool HasAreas() const override;
  bool HasSelectedArea() const override;
  int CurrentAreaKind() const override { return 0; }
  bool HasEditSelection() const override;
  void RaiseFrame() override;
  void ClearAreas() override { update(); }

 private:
  std::string pathName_;
  int mode_ = kImageModeArea;
  int place_ = 0;
  bool overlay_ = false;
};

class TextChild : public QMdiSubWindow, public TextWindowPort {
 public:
  // The document is made here over the frame's settings, text pages and
  // page list, with `host` (the application object) as its host.
  TextChild(Settings& settings, CTextPage& textPages, CDrawListDlg& pageList, TextDocumentHost& host,
            const std::string& title);
  ~TextChild() override;
  COcrTxDoc& Document() { return *document_; }
  // The pane shows the text of a recognised page's cells.
  void ShowPageCells(std::span<const TextCell> cells);
  QString ShownText() const;

  // TextWindowPort
  bool IsVisible() const override { return isVisible(); }
  bool HasWindow() const override { return true; }
  int GetPageNo() const override;
  bool CaretImageRect(Rect& rect) const override;
  bool AgreeToEndSync() override { return true; }
  void SetZoom(int divisor) override { zoom_ = divisor; }
  void SetPlace(int place) override { place_ = place; }
  void Update() override { update(); }
  void RaiseFrame() override;
  void FocusFrame() override { setFocus(); }
  void Redisplay() override;

 private:
  QPlainTextEdit* text_ = nullptr;
  // The document's view of the page header (read by the const port calls).
  mutable HeadlessTextView view_;
  std::unique_ptr<COcrTxDoc> document_;
  CTextPage& textPages_;
  int zoom_ = 1;
  int place_ = 0;
};

}  // namespace quvel::app
