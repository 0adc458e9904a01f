// The image and text children of the main window until their full forms
// come.

#include "app/main/ui/document_windows.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "app/document/text_document.h"
#include "app/document/text_page.h"

namespace quvel::app {

ImageChild::ImageChild() {
  setAttribute(Qt::WA_DeleteOnClose);
  page_ = new QLabel(this);
  page_->setAlignment(Qt::AlignCenter);
  page_->setAutoFillBackground(true);
  QPalette palette = page_->palette();
  palette.setColor(QPalette::Window, QColor(128, 128, 128));
  page_->setPalette(palette);
  setWidget(page_);
  setWindowTitle(QStringLiteral("イメージ"));
}

bool ImageChild::CurrentImage(GHandle*& /*image*/, int& width, int& height) {
  width = height = 0;
  return false;
}

void ImageChild::ChangeZoom(int divisor) {
  zoom_ = divisor;
  update();
}

void ImageChild::RaiseFrame() {
  show();
  raise();
}

TextChild::TextChild(Settings& settings, CTextPage& textPages, CDrawListDlg& pageList, TextDocumentHost& host,
                     const std::string& title)
    : textPages_(textPages) {
  setAttribute(Qt::WA_DeleteOnClose);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  setWidget(text_);
  setWindowTitle(QString::fromStdString(title));
  document_ = std::make_unique<COcrTxDoc>(settings, textPages);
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
