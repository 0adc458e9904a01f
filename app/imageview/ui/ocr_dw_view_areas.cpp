// COcrDwView: the recognition areas of the shown page, through the area
// editor the view was given.

#include "app/imageview/ui/ocr_dw_view.h"

namespace quvel::app {

void COcrDwView::AttachAreaEditor(CRecgArea* editor) {
  if (areas_ != nullptr) host_.writeProfileInt("ShowRecgAreaNo", areas_->ShowRecgAreaNo() ? 1 : 0);
  areas_ = editor;
  if (areas_ != nullptr) areas_->SetShowRecgAreaNo(host_.profileInt("ShowRecgAreaNo", 0) != 0);
  syncAreaEditor();
}

void COcrDwView::syncAreaEditor() {
  if (areas_ == nullptr) return;
  areas_->SetScale(state_.divisor());
  areas_->SetScrollX(state_.scrollX());
  areas_->SetScrollY(state_.scrollY());
  areas_->SetImageSize(state_.clientWidth(), state_.clientHeight(), state_.imageWidth(), state_.imageHeight());
}

void COcrDwView::GetRecogInput(RecognitionRequest& request, bool selectionOnly) {
  const ImageSummary image = GetImageSummary();
  request.dib = image.image;
  request.width = image.width;
  request.height = image.height;
  request.resolution = image.resolution;
  if (areas_ != nullptr) areas_->FillLayoutRequest(request, selectionOnly);
}

void COcrDwView::SetAreaList(Fld* head) {
  if (areas_ == nullptr) return;
  areas_->SetAreaList(head);
  viewport()->update();
}

bool COcrDwView::GetAreaAttr(AreaAttributes& out) const {
  if (areas_ == nullptr) return false;
  areas_->CopyCurrentAttributes(out);
  return true;
}

int COcrDwView::GetSpecialAreaList(GHandle block, int max) const {
  return areas_ != nullptr ? areas_->GetSpecialAreaRects(block, max) : 0;
}

}  // namespace quvel::app
