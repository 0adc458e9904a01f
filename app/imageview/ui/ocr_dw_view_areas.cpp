// COcrDwView: the recognition areas of the shown page, through the area
// editor the view was given.

#include "app/imageview/ui/ocr_dw_view.h"

#include <QApplication>

#include "app/imageview/ui/area_context_menu.h"
#include "app/imageview/ui/area_layer.h"

namespace quvel::app {

// Links the view to the area editor in areas_, which may be null, and passes area requests on to
// it. Attaching stores the old editor's number setting, unhooks the old editor, gives the setting
// to the new one and then pushes scale, scroll and sizes through syncAreaEditor. The request
// methods test for an editor and return a fixed value without one; showAreaContextMenu leaves that
// test to its caller. After an editing call the view queues a repaint, and refills the host's
// number combo after a deletion, a reorder or a right click.
void COcrDwView::AttachAreaEditor(CRecgArea* editor) {
  if (areas_ != nullptr) host_.writeProfileInt("ShowRecgAreaNo", areas_->ShowRecgAreaNo() ? 1 : 0);
  if (areas_ != nullptr) areas_->AttachMouseHost(nullptr);
  areas_ = editor;
  if (areas_ != nullptr) {
    areas_->SetShowRecgAreaNo(host_.profileInt("ShowRecgAreaNo", 0) != 0);
    areas_->AttachMouseHost(this);
  }
  syncAreaEditor();
}

void COcrDwView::syncAreaEditor() {
  if (areas_ == nullptr) return;
  // The editor is handed the present values, so it lags behind state_ until this runs again after
  // a zoom or scroll.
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
  // Without an editor the request still carries the page and its size, but no areas are filled in.
  if (areas_ != nullptr) areas_->FillLayoutRequest(request, selectionOnly);
}

void COcrDwView::SetAreaList(Fld* head) {
  if (areas_ == nullptr) return;
  areas_->SetAreaList(head);
  viewport()->update();
}

bool COcrDwView::GetAreaAttr(AreaAttributes& out) const {
  // On false, out is left as the caller had it.
  if (areas_ == nullptr) return false;
  areas_->CopyCurrentAttributes(out);
  return true;
}

int COcrDwView::GetSpecialAreaList(GHandle block, int max) const {
  return areas_ != nullptr ? areas_->GetSpecialAreaRects(block, max) : 0;
}

}  // namespace quvel::app

namespace quvel::app {

// Worked out from the divisor at each call, so the label size given to the editor follows the
// current zoom.
LabelFontMetrics COcrDwView::areaLabelFont() const { return areaLabelMetrics(labelFontHeight(state_.divisor())); }

int COcrDwView::SelectAreaByNo(int n) {
  if (areas_ == nullptr) return -1;
  const int result = areas_->SelectByNumber(n);
  viewport()->update();
  return result;
}

namespace {

bool withinPage(const Rect& r, int width, int height) {
  // The far edges may lie on the page limit: on a page 100 wide, x2 = 100 passes and 101 fails. An
  // empty rectangle (x1 == x2) passes, a reversed one does not.
  return r.x1 >= 0 && r.y1 >= 0 && r.x2 <= width && r.y2 <= height && r.x1 <= r.x2 && r.y1 <= r.y2;
}

}  // namespace

int COcrDwView::SetCurrentAreaRect(const Rect& image) {
  // The page test comes first, so -2 is returned for a bad rectangle even when no editor is
  // attached; -1 means no editor or a refusal by it.
  if (!withinPage(image, state_.imageWidth(), state_.imageHeight())) return -2;
  if (areas_ == nullptr || areas_->SetSelectedRect(image) != 0) return -1;
  viewport()->update();
  return 0;
}

int COcrDwView::CreateAreaFromRect(const Rect& image) {
  if (!withinPage(image, state_.imageWidth(), state_.imageHeight())) return -2;
  if (areas_ == nullptr) return -1;
  const int result = areas_->CreateAreaFromRect(image);
  viewport()->update();
  return result;
}

int COcrDwView::SelectArea(Fld* area) {
  if (areas_ == nullptr) return 0;
  const int result = areas_->SelectArea(area);
  viewport()->update();
  return result;
}

int COcrDwView::DeleteSelectedAreas() {
  if (areas_ == nullptr) return -1;
  const int result = areas_->DeleteSelectedAndRedraw();
  viewport()->update();
  // Deleting areas can change the numbers on offer, so the host's combo is filled again.
  host_.fillAreaNumberCombo();
  return result;
}

void COcrDwView::StartAreaOrderMode() {
  if (areas_ == nullptr) return;
  areas_->StartOrderMode();
  viewport()->update();
}

void COcrDwView::EndAreaOrderMode() {
  if (areas_ == nullptr) return;
  areas_->EndOrderMode();
  viewport()->update();
}

void COcrDwView::ToggleAreaNumbers() {
  if (areas_ == nullptr) return;
  areas_->ToggleAreaNumbers();
  viewport()->update();
}

int COcrDwView::SetAreaAttr(int item, int value, bool defer) {
  if (areas_ == nullptr) return 0;
  const int changed = areas_->SetAttributeItem(item, value, defer);
  // A deferred change is not repainted here, even when the editor reports one.
  if (changed != 0 && !defer) viewport()->update();
  return changed;
}

void COcrDwView::SetSelectedAreaCharKinds(int mask, int mask2) {
  if (areas_ != nullptr) areas_->SetSelectedAreaCharKinds(mask, mask2);
}

int COcrDwView::LayoutAreaNow(AreaAttributes& attributes, const Rect& rect, int flag) {
  if (areas_ == nullptr) return -1;
  // Override cursors form a stack, so the restore below must run once for this call.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int result = areas_->LayoutAreaNow(attributes, rect, flag);
  QApplication::restoreOverrideCursor();
  return result;
}

bool COcrDwView::OnAreaCommand(int command) {
  // The upper bound is exclusive. False tells the caller that the command belongs to someone else.
  if (command < kAreaMenuReorderFirst || command >= kAreaMenuReorderFirst + kAreaMenuReorderMax) return false;
  // Menu commands count from zero and area numbers from one: kAreaMenuReorderFirst + 2 asks for
  // number 3.
  if (areas_ != nullptr) areas_->ReorderArea(areaLabelFont(), command - kAreaMenuReorderFirst + 1);
  viewport()->update();
  host_.fillAreaNumberCombo();
  return true;
}

void COcrDwView::showAreaContextMenu(QPoint p) {
  // The editor handles the click first, because the area it returns decides the state the menu is
  // built from.
  Fld* under = areas_->OnRButtonUp(areaLabelFont(), p.x(), p.y());
  viewport()->update();
  host_.fillAreaNumberCombo();
  if (contextMenu_ != nullptr) contextMenu_->close();
  // Reorder commands are the view's; the others go to the main window.
  contextMenu_ = makeAreaContextMenu(buildAreaContextMenu(areas_->ContextMenuState(under)), this, [this](int command) {
    if (!OnAreaCommand(command)) host_.sendFrameCommand(command);
  });
  // popup() returns at once, so the menu is kept in contextMenu_ and its command arrives later. It
  // wants screen coordinates, while p is in the viewport's.
  contextMenu_->popup(viewport()->mapToGlobal(p));
}

}  // namespace quvel::app
