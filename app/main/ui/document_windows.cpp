// The image and text children of the main window until their full forms
// come.

#include "app/main/ui/document_windows.h"

#include <QPlainTextEdit>

#include "app/imageview/ui/ocr_dw_view.h"
#include "app/document/text_document.h"
#include "app/document/text_page.h"

namespace quvel::app {

// The two MDI children answer the application's port calls mostly by passing them on. The image
// child forwards to its image view and reports the image slot it holds. The text child makes a
// document over the settings and text pages it is given, attaches its own headless view, the host
// and the page list, and takes the view and host off again when it is destroyed. The page number
// it reports comes from that view's page header.
ImageChild::ImageChild(shell::CMainFrame& frame, int divisor) : shell::PageImageWindow(frame, divisor) {
  setWindowTitle(QStringLiteral("イメージ"));
}

bool ImageChild::CurrentImage(GHandle*& image, int& width, int& height) {
  // The caller gets the address of the slot, not the handle in it; false means the slot is empty,
  // though the sizes are filled in either way.
  image = DibSlot();
  const ImageSummary shown = View().GetImageSummary();
  width = shown.width;
  height = shown.height;
  return *image != nullptr;
}

bool ImageChild::HasAreas() const { return View().HasAreas(); }

bool ImageChild::HasSelectedArea() const { return View().HasSelectedArea(); }

bool ImageChild::HasEditSelection() const { return !rectIsEmpty(View().GetEditSelRect()); }

void ImageChild::ChangeZoom(int divisor) { View().ChangeZoom(divisor); }

int ImageChild::FittingZoomDivisor() const { return const_cast<ImageChild*>(this)->View().CalcFitZoom(); }

void ImageChild::SetSyncHighlightColour(std::uint32_t colour) { View().SetHighlightColor(colour); }

void ImageChild::SetHighlightRect(const Rect& rect) { View().SetHighlightRect(rect); }

void ImageChild::EndHighlight() { View().RestoreArrangement(); }

void ImageChild::RaiseFrame() {
  show();
  raise();
}

TextChild::TextChild(Settings& settings, CTextPage& textPages, CDrawListDlg& pageList, TextDocumentHost& host,
                     const std::string& title)
    : textPages_(textPages) {
  // Closing the window deletes it, so an owner has to hold it through a pointer that notices, as
  // the main frame's QPointer does.
  setAttribute(Qt::WA_DeleteOnClose);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  setWidget(text_);
  setWindowTitle(QString::fromStdString(title));
  document_ = std::make_unique<COcrTxDoc>(settings, textPages);
  // View, host and page list are attached first, so that they are in place when the new document
  // is set up.
  document_->AddView(&view_);
  document_->SetHost(&host);
  document_->SetPageList(&pageList);
  document_->OnNewDocument();
}

TextChild::~TextChild() {
  // Closing the document ends the linked displays while its view still
  // exists.
  document_->OnCloseDocument();
  document_->AddView(nullptr);
  document_->SetHost(nullptr);
}

int TextChild::GetPageNo() const {
  const std::uint16_t id = view_.PageHeader().pageId;
  // Page id 0 gives 0, and so does an order of zero or less: callers see a positive order or 0.
  if (id == 0) return 0;
  const int order = textPages_.GetRecognizedPageOrder(id);
  return order > 0 ? order : 0;
}

bool TextChild::CaretImageRect(Rect& /*rect*/) const { return false; }

void TextChild::Redisplay() {
  view_.SetLayoutMode(-1);
  update();
}

void TextChild::RaiseFrame() {
  show();
  raise();
  update();
}

}  // namespace quvel::app
