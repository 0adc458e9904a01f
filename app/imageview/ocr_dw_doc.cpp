#include "app/imageview/ocr_dw_doc.h"

namespace quvel::app {

COcrDwDoc::~COcrDwDoc() { ghFree(image_); }

int COcrDwDoc::DeleteContents() {
  ghFree(image_);
  image_ = nullptr;
  palette_.reset();
  width_ = 0;
  height_ = 0;
  bitsPerPixel_ = 1;
  resolution_ = 400;
  rotation_ = 0;
  return 1;
}

}  // namespace quvel::app
