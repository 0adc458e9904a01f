/*
 * Edits the page picture from mouse, key and clipboard input. The handlers collect display-pixel
 * points or a selection; the finished action is drawn into a fresh raster of the page, and commit
 * makes that raster the document's image after saving the old one for undo. A selected piece is
 * lifted as a copy, moved as a rectangle only, and written to the page when it is dropped. The
 * handlers share anchor_, the press point, and current_, the last position, from which moves are
 * measured. The undo copy is a global block owned here until Undo hands it to the document.
 */
#include "app/imageview/draw_edit.h"

#include <algorithm>
#include <cstdlib>

#include "app/core/dib_blocks.h"
#include "app/imageview/image_command_host.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"

namespace quvel::app {

namespace {

// The view's own tools, under which the touch-up tool is passive.
constexpr int kViewToolAreas = 2;
constexpr int kViewToolReferenceLine = kToolPassive;
constexpr int kViewToolOther = 1027;
// The layout-image mode of camera pages.
constexpr int kCameraLayoutMode = 99;

constexpr RasterColour kWhite{255, 255, 255};
constexpr RasterColour kBlack{0, 0, 0};

// The right and bottom edges are outside, so an empty rectangle contains no point.
bool contains(const Rect& r, RasterPoint p) { return p.x >= r.x1 && p.x < r.x2 && p.y >= r.y1 && p.y < r.y2; }

Rect inflated(const Rect& r, int by) { return Rect{r.x1 - by, r.y1 - by, r.x2 + by, r.y2 + by}; }

Rect offset(const Rect& r, int dx, int dy) { return Rect{r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy}; }

bool isArrow(int key) { return key >= kKeyLeft && key <= kKeyDown; }

}  // namespace

const std::string& SelectionTooLargeMessage() {
  // 選択範囲が大きすぎます。\n選択範囲を狭めて実行してください。
  static const std::string text =
      "\x91\x49\x91\xf0\x94\xcd\x88\xcd\x82\xaa\x91\xe5\x82\xab\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81\x42\n"
      "\x91\x49\x91\xf0\x94\xcd\x88\xcd\x82\xf0\x8b\xb7\x82\xdf\x82\xc4\x8e\xc0\x8d\x73\x82\xb5\x82\xc4"
      "\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";
  return text;
}

// The divisor is divided by throughout, so a value of zero or less is replaced by 1.
CDrawEdit::CDrawEdit(COcrDwDoc& doc, PageEngine& engine, ImageCommandHost& host, DrawEditView& view,
                     int zoomDivisor)
    : doc_(doc), engine_(engine), host_(host), view_(view), divisor_(zoomDivisor > 0 ? zoomDivisor : 1) {}

CDrawEdit::~CDrawEdit() { ghFree(undo_); }

// ---- Tools, widths and zoom

void CDrawEdit::Begin() {
  // Both pens start at one pixel whatever penWidth_ holds; makePens computes them once a drawing
  // tool is set or the zoom changes under one.
  state_ = kToolLine;
  screenPen_ = 1;
  imagePen_ = 1;
  selection_ = {};
  lift_ = {};
  points_.clear();
}

// A piece still lifted is dropped from memory without being drawn; the page keeps its pixels,
// since lifting only copies them.
void CDrawEdit::End() {
  state_ = kToolSelect;
  piece_.reset();
}

void CDrawEdit::SetTool(int state) {
  // The state is stored first because WidthCursor reads it to choose between the pencil and eraser
  // cursors.
  state_ = state;
  if (state == kToolPencil || state == kToolEraser || state == kToolLine) {
    makePens();
    view_.SetToolCursor(WidthCursor());
  }
}

// Rounds down to one of the widths 1, 3, 5, 7 and 15: 2 gives 1, 10 gives 7. Zero and negative
// widths give 3. Only penWidth_ changes here; the screen and image pens follow at the next
// makePens.
void CDrawEdit::SetPenWidth(int width) {
  if (width >= 15) {
    penWidth_ = 15;
  } else if (width >= 7) {
    penWidth_ = 7;
  } else if (width >= 5) {
    penWidth_ = 5;
  } else if (width >= 3 || width < 1) {
    penWidth_ = 3;
  } else {
    penWidth_ = 1;
  }
}

void CDrawEdit::SetZoom(int divisor) {
  if (divisor <= 0) return;
  if (!rectIsEmpty(selection_)) {
    // Rescaled so that it covers the same image area: x = 100 at divisor 2 is image pixel 200,
    // which at divisor 4 is x = 50. This needs the old divisor, so divisor_ is replaced only
    // afterwards. The division truncates.
    selection_ = Rect{selection_.x1 * divisor_ / divisor, selection_.y1 * divisor_ / divisor,
                      selection_.x2 * divisor_ / divisor, selection_.y2 * divisor_ / divisor};
  }
  divisor_ = divisor;
  if (state_ == kToolPencil || state_ == kToolEraser || state_ == kToolLine) makePens();
}

// The image pen is widened by the divisor so that a stroke looks equally wide at each zoom: width
// 3 at divisor 4 paints 12 image pixels, shown as 3.
void CDrawEdit::makePens() {
  screenPen_ = penWidth_;
  imagePen_ = penWidth_ * divisor_;
}

int CDrawEdit::WidthCursor() const {
  static constexpr int kWidths[] = {1, 3, 5, 7, 15};
  const int index = int(std::find(std::begin(kWidths), std::end(kWidths), penWidth_) - std::begin(kWidths));
  // The cursors follow the order of the width table: width 5 has index 2, giving 262 for the
  // pencil and 267 for the eraser.
  return (state_ == kToolEraser ? 265 : 260) + std::min(index, 4);
}

std::uint32_t CDrawEdit::penValue(const PageRaster& raster, bool white) const {
  return raster.nearestValue(white ? kWhite : kBlack);
}

// ---- Coordinates

RasterPoint CDrawEdit::toDisplay(int x, int y) {
  const RasterPoint scroll = view_.ScrollPosition();
  return {x + scroll.x, y + scroll.y};
}

bool CDrawEdit::displayOnImage(RasterPoint p) const {
  // The far edges count as on the image, which lets a selection reach the last column and row:
  // with width 100 and divisor 2, x = 50 passes and 51 does not.
  return p.x >= 0 && p.y >= 0 && p.x * divisor_ <= doc_.width() && p.y * divisor_ <= doc_.height();
}

RasterPoint CDrawEdit::toStrokeImage(RasterPoint display) const {
  // Stroke points on a reduced page move one image pixel in from the corner of their display
  // pixel: 10 at divisor 4 becomes 41. Rectangles go through toImage, which adds no such shift.
  const int nudge = divisor_ != 1 ? 1 : 0;
  return {display.x * divisor_ + nudge, display.y * divisor_ + nudge};
}

Rect CDrawEdit::toImage(const Rect& display) const {
  return Rect{display.x1 * divisor_, display.y1 * divisor_, display.x2 * divisor_, display.y2 * divisor_};
}

Rect CDrawEdit::toClient(const Rect& display) {
  const RasterPoint scroll = view_.ScrollPosition();
  return offset(display, -scroll.x, -scroll.y);
}

bool CDrawEdit::IsPointOnImage(int x, int y) {
  const RasterPoint client = view_.ClientSize();
  return displayOnImage(toDisplay(x, y)) && x >= 0 && y >= 0 && x < client.x && y < client.y;
}

// ---- Selection

Rect CDrawEdit::GetSelRect() const { return rectIsEmpty(selection_) ? Rect{} : toImage(selection_); }

// Forgets the selection without a repaint; EraseSelection also invalidates the area it covered.
void CDrawEdit::ClearSelection() { selection_ = {}; }

void CDrawEdit::SelectRect(const Rect& display) {
  EraseSelection();
  selection_ = display;
  if (!rectIsEmpty(selection_)) view_.InvalidateClient(toClient(inflated(selection_, 1)));
}

void CDrawEdit::EraseSelection() {
  // The margin of one pixel takes in the outline. The repaint has to be requested before the
  // rectangle is emptied.
  if (!rectIsEmpty(selection_)) view_.InvalidateClient(toClient(inflated(selection_, 1)));
  selection_ = {};
}

// ---- Working copy, commit and undo

std::optional<PageRaster> CDrawEdit::workingCopy() const { return rasterFromDib(doc_.image()); }

void CDrawEdit::commit(const PageRaster& copy) {
  GHandle dib = commitRasterToDib(doc_.image(), copy);
  // On failure the document, the earlier undo copy and the edited flag all stay as they were.
  if (dib == nullptr) return;
  // The undo copy is taken while the document still holds the old picture; after ReplaceImage it
  // would duplicate the new one.
  SaveUndo();
  doc_.ReplaceImage(dib);
  host_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
  imageEdited_ = 1;
}

void CDrawEdit::SaveUndo() { SaveUndoOf(doc_.image()); }

void CDrawEdit::SaveUndoOf(GHandle dib) {
  // The previous undo copy is freed before the new one is made, so `dib` must not be that block
  // itself.
  DiscardUndo();
  undo_ = CopyGlobalBlock(dib);
  savedSource_.clear();
  (void)host_.PageList().GetPageSourceName(0, savedSource_);
}

void CDrawEdit::DiscardUndo() {
  ghFree(undo_);
  undo_ = nullptr;
  savedSource_.clear();
}

void CDrawEdit::Undo() {
  if (undo_ == nullptr) return;
  GHandle dib = undo_;
  undo_ = nullptr;  // the document owns it now: no redo
  doc_.ReplaceImage(dib);
  {
    GLockGuard lock(dib);
    // A top-down bitmap stores a negative height, hence the absolute value.
    doc_.SetImageSize(GetDibWidth(lock.data()), std::abs(GetDibHeight(lock.data())));
  }
  doc_.RefreshPalette(dib);
  host_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
  const PageLayoutOptions options = host_.CurrentPageLayoutOptions();
  // Camera pages are passed to the engine as mode 0 with the camera flag set; other pages pass
  // their own mode and a flag of 0.
  const bool camera = options.mode == kCameraLayoutMode;
  (void)engine_.SetLayoutImage(doc_.image(), 2, camera ? 0 : options.mode, 1, camera ? 1 : 0, options.valueA,
                               options.valueB, 0);
  doc_.SetEngineHoldsImage(true);
  (void)doc_.DetectRuledLines();
  host_.ClearAllAreas(0);
  (void)doc_.StoreToPageList();
  // The path remembered with the undo copy goes back to page 0 after the store; an empty one is
  // skipped, leaving the name the list has.
  if (!savedSource_.empty()) (void)host_.PageList().SetPageSourceName(0, savedSource_);
  host_.RefreshPageListItem();
  imageEdited_ = 0;
  savedSource_.clear();
  selection_ = {};
  host_.UpdateAllViews();
}

// ---- Selection operations

std::optional<PageRaster> CDrawEdit::SelectionPixels() const {
  if (rectIsEmpty(selection_)) return std::nullopt;
  std::optional<PageRaster> copy = workingCopy();
  if (!copy) return std::nullopt;
  return cropRaster(*copy, GetSelRect());
}

GHandle CDrawEdit::GetSelectionImage() const {
  std::optional<PageRaster> piece = SelectionPixels();
  if (!piece) return nullptr;
  // Dots per inch to dots per metre, rounded: 300 gives 11811.02, stored as 11811.
  const auto pelsPerMeter = static_cast<std::int32_t>(doc_.resolution() * 100 / 2.54 + 0.5);
  return packRaster(*piece, pelsPerMeter);
}

void CDrawEdit::fillSelectionWhite() {
  std::optional<PageRaster> copy = workingCopy();
  if (!copy) return;
  // Uses the selection, so EraseSelection comes last; it also requests the repaint of the area
  // just filled.
  fillRasterRect(*copy, GetSelRect(), penValue(*copy, true));
  commit(*copy);
  EraseSelection();
}

void CDrawEdit::InvertSelection() {
  if (rectIsEmpty(selection_)) return;
  std::optional<PageRaster> copy = workingCopy();
  if (!copy) return;
  invertRasterRect(*copy, GetSelRect());
  commit(*copy);
  EraseSelection();
}

void CDrawEdit::Copy() {
  if (rectIsEmpty(selection_) || doc_.image() == nullptr) return;
  std::optional<PageRaster> piece = SelectionPixels();
  // The same message serves a piece that could not be made and a clipboard that did not take it.
  if (!piece || !view_.PutClipboardImage(*piece)) view_.ShowStopMessage(SelectionTooLargeMessage());
}

void CDrawEdit::Cut() {
  if (rectIsEmpty(selection_) || doc_.image() == nullptr) return;
  std::optional<PageRaster> piece = SelectionPixels();
  // The clipboard is filled first, and a failure returns before the page is touched, so a cut
  // cannot lose the pixels.
  if (!piece || !view_.PutClipboardImage(*piece)) {
    view_.ShowStopMessage(SelectionTooLargeMessage());
    return;
  }
  fillSelectionWhite();
}

void CDrawEdit::pasteRaster(const PageRaster& picture, RasterPoint target) {
  std::optional<PageRaster> copy = workingCopy();
  if (!copy) return;
  // A picture running past the right or bottom edge is moved back so that
  // it ends there; one larger than the page starts left of it, clipped.
  if (target.x + picture.width > copy->width) target.x = copy->width - picture.width;
  // With a page 1000 high, a picture 300 high dropped at 900 moves to 700; one 1200 high lands at
  // -200 and loses its top.
  if (target.y + picture.height > copy->height) target.y = copy->height - picture.height;
  copyIntoRaster(*copy, picture, target.x, target.y);
  commit(*copy);
  // Division truncates the display rectangle, and the one-pixel margin below covers the lost
  // fraction: image 10 to 15 at divisor 4 gives 2 to 3, repainted as 1 to 4.
  const Rect pasted{target.x / divisor_, target.y / divisor_, (target.x + picture.width) / divisor_,
                    (target.y + picture.height) / divisor_};
  view_.InvalidateClient(toClient(inflated(pasted, 1)));
  EraseSelection();
}

void CDrawEdit::Paste() {
  if (rectIsEmpty(selection_) || doc_.image() == nullptr) return;
  std::optional<PageRaster> picture = view_.ClipboardImage();
  if (!picture) return;
  // The selection gives only the top-left corner; the picture keeps its own size.
  const Rect target = GetSelRect();
  pasteRaster(*picture, {target.x1, target.y1});
}

bool CDrawEdit::PasteAt(const PageRaster& picture, int x, int y) {
  if (doc_.image() == nullptr) return false;
  const RasterPoint display = toDisplay(x, y);
  pasteRaster(picture, {display.x * divisor_, display.y * divisor_});
  // True means that there was a page to paste into; pasteRaster reports no outcome.
  return true;
}

// ---- The lifted piece

bool CDrawEdit::liftPiece() {
  // The pixels are copied once and the page stays unchanged until dropPiece, so the moves in
  // between only shift rectangles.
  piece_ = SelectionPixels();
  if (!piece_) {
    view_.ShowStopMessage(SelectionTooLargeMessage());
    EraseSelection();
    return false;
  }
  state_ = kToolFloating;
  return true;
}

void CDrawEdit::moveSelection(RasterPoint to) {
  const Rect before = selection_;
  // The shift is measured from current_, the previous position, so callers set current_ only after
  // this call.
  Rect moved = offset(selection_, to.x - current_.x, to.y - current_.y);
  // One correction per move, in this order.
  if (moved.x1 < 0) {
    moved = offset(moved, -moved.x1, 0);
  } else if (moved.y1 < 0) {
    moved = offset(moved, 0, -moved.y1);
  } else if (moved.x2 * divisor_ > doc_.width()) {
    // Width 1000 at divisor 4 ends at display 250, so a right edge of 255 is moved back by 5.
    moved = offset(moved, doc_.width() / divisor_ - moved.x2, 0);
  } else if (moved.y2 * divisor_ > doc_.height()) {
    moved = offset(moved, 0, doc_.height() / divisor_ - moved.y2);
  }
  // Set on the first move only, so that it keeps the place the piece came from however many moves
  // follow.
  if (rectIsEmpty(lift_)) lift_ = before;
  selection_ = moved;
  view_.InvalidateClient(toClient(inflated(before, 1)));
  view_.InvalidateClient(toClient(inflated(moved, 1)));
}

void CDrawEdit::dropPiece() {
  std::optional<PageRaster> copy = workingCopy();
  if (!copy || !piece_) return;
  const std::uint32_t white = penValue(*copy, true);
  // The old place is whitened before the piece is copied in; the other order would erase the piece
  // where the two overlap. Both go into one commit, so one undo restores both.
  if (!rectIsEmpty(lift_)) fillRasterRect(*copy, toImage(lift_), white);
  const Rect target = toImage(selection_);
  copyIntoRaster(*copy, *piece_, target.x1, target.y1);
  commit(*copy);
  view_.InvalidateClient(toClient(inflated(selection_, 1)));
}

// ---- Mouse

bool CDrawEdit::OnLButtonDown(int x, int y) {
  if (!IsPointOnImage(x, y)) return false;
  anchor_ = current_ = toDisplay(x, y);
  switch (state_) {
    case kToolPencil:
    case kToolEraser:
    case kToolLine:
      EraseSelection();
      points_.clear();
      points_.push_back(anchor_);
      return true;
    case kToolSelect:
    case kToolFloating:
      // A press inside the selection picks it up, also after an earlier drop; a press elsewhere
      // starts a new selection.
      if (!rectIsEmpty(selection_) && contains(selection_, anchor_)) return liftPiece();
      EraseSelection();
      state_ = kToolSelect;
      // Starts empty and grows with the moves, so a plain click leaves nothing selected.
      selection_ = Rect{anchor_.x, anchor_.y, anchor_.x, anchor_.y};
      return true;
    default:
      return true;
  }
}

bool CDrawEdit::OnMouseMove(bool leftDown, int x, int y) {
  const RasterPoint p = toDisplay(x, y);
  if (!leftDown) {
    if (!IsPointOnImage(x, y)) {
      view_.SetToolCursor(kCursorArrow);
    } else if (state_ == kToolSelect || state_ == kToolFloating) {
      view_.SetToolCursor(contains(selection_, p) ? kCursorMove : kCursorCross);
    } else if (state_ == kViewToolAreas || state_ == kViewToolReferenceLine || state_ == kViewToolOther) {
      view_.SetToolCursor(kCursorArrow);
    } else {
      view_.SetToolCursor(WidthCursor());
    }
    return true;
  }
  switch (state_) {
    case kToolPencil:
    case kToolEraser:
      // Points off the image are skipped and current_ stays, so the stroke goes on with a straight
      // segment from the last point on the image.
      if (!displayOnImage(p)) return false;
      points_.push_back(p);
      view_.InvalidateClient(toClient(inflated(Rect{std::min(p.x, current_.x), std::min(p.y, current_.y),
                                                    std::max(p.x, current_.x), std::max(p.y, current_.y)},
                                               screenPen_ + 1)));
      break;
    case kToolSelect: {
      if (!displayOnImage(p)) return false;
      const Rect before = selection_;
      // The anchor stays fixed while minimum and maximum order the corners, so dragging in any
      // direction works: from 50 back to 20 gives 20 to 50.
      selection_ = Rect{std::clamp(std::min(anchor_.x, p.x), 0, doc_.width() / divisor_),
                        std::clamp(std::min(anchor_.y, p.y), 0, doc_.height() / divisor_),
                        std::clamp(std::max(anchor_.x, p.x), 0, doc_.width() / divisor_),
                        std::clamp(std::max(anchor_.y, p.y), 0, doc_.height() / divisor_)};
      view_.InvalidateClient(toClient(inflated(before, 1)));
      view_.InvalidateClient(toClient(inflated(selection_, 1)));
      break;
    }
    case kToolFloating:
      if (p != anchor_) moveSelection(p);
      break;
    case kToolLine: {
      if (!displayOnImage(p)) return false;
      // The line keeps its start and one end point, the latest replacing the one before.
      if (points_.size() == 2) points_.pop_back();
      points_.push_back(p);
      view_.InvalidateClient(Rect{0, 0, view_.ClientSize().x, view_.ClientSize().y});
      break;
    }
    default:
      return false;
  }
  current_ = p;
  return true;
}

void CDrawEdit::commitStroke() {
  std::optional<PageRaster> copy = workingCopy();
  if (!copy) return;
  const std::uint32_t value = penValue(*copy, whitePen());
  // Consecutive points are joined in image pixels, so fast mouse moves leave no gaps between them.
  for (std::size_t i = 1; i < points_.size(); ++i) {
    drawRasterLine(*copy, toStrokeImage(points_[i - 1]), toStrokeImage(points_[i]), imagePen_, value);
  }
  commit(*copy);
  // At least one point is required here; OnLButtonUp checks this before calling.
  Rect box{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  for (const RasterPoint& p : points_) {
    box = Rect{std::min(box.x1, p.x), std::min(box.y1, p.y), std::max(box.x2, p.x), std::max(box.y2, p.y)};
  }
  view_.InvalidateClient(toClient(inflated(box, penWidth_)));
}

bool CDrawEdit::OnLButtonUp(int x, int y) {
  const RasterPoint p = toDisplay(x, y);
  switch (state_) {
    case kToolPencil:
    case kToolEraser:
      if (!points_.empty()) commitStroke();
      points_.clear();
      break;
    case kToolSelect:
      if (!rectIsEmpty(selection_)) view_.InvalidateClient(toClient(inflated(selection_, 1)));
      break;
    case kToolFloating:
      // Releasing at the press point is a click: nothing is committed, and the undo copy survives.
      if (p != anchor_ && piece_) dropPiece();
      piece_.reset();
      lift_ = {};
      break;
    case kToolLine:
      // The line tool draws a single segment; a line with one point only
      // is a click.
      if (points_.size() == 2) commitStroke();
      points_.clear();
      break;
    default:
      break;
  }
  return true;
}

// ---- Keys

void CDrawEdit::OnKeyDown(int key, bool shift) {
  if (key == kKeyDelete) {
    if (!rectIsEmpty(selection_)) fillSelectionWhite();
    return;
  }
  if (!isArrow(key)) return;
  const int step = shift ? 10 : 1;
  RasterPoint next = current_;
  // A step that would reach 0 or pass it is not taken: with shift, 11 goes to 1 but 10 stays.
  if (key == kKeyLeft && next.x > step) next.x -= step;
  if (key == kKeyUp && next.y > step) next.y -= step;
  if (key == kKeyRight && next.x + step < doc_.width()) next.x += step;
  if (key == kKeyDown && next.y + step < doc_.height()) next.y += step;
  if ((state_ != kToolSelect && state_ != kToolFloating) || rectIsEmpty(selection_)) {
    current_ = next;
    return;
  }
  // The first arrow press lifts the piece; repeats while the key is held find it in piece_ and
  // only move it.
  if ((state_ == kToolSelect || !piece_) && !liftPiece()) return;
  state_ = kToolFloating;
  if (next != anchor_) moveSelection(next);
  current_ = next;
}

void CDrawEdit::OnKeyUp(int key) {
  if (!isArrow(key) || (state_ != kToolSelect && state_ != kToolFloating) || rectIsEmpty(selection_) || !piece_) {
    return;
  }
  // Releasing the key commits the whole run of repeated moves as one change. The drop needs the
  // piece and the lift rectangle, so both are cleared after it; the next arrow press then lifts
  // afresh.
  dropPiece();
  piece_.reset();
  state_ = kToolSelect;
  lift_ = {};
}

// ---- Painting

DrawState CDrawEdit::Draw(bool dragging) const {
  DrawState out;
  out.penWidth = screenPen_;
  if (state_ == kToolLine && dragging && points_.size() == 2) {
    out.rubberLine = true;
    out.lineFrom = points_[0];
    out.lineTo = points_[1];
  }
  if ((state_ == kToolPencil || state_ == kToolEraser) && dragging) {
    out.stroke = points_;
    out.strokeWhite = whitePen();
  }
  if (state_ == kToolSelect || state_ == kToolFloating) {
    // A selection still being drawn shows as an outline, a finished or floating one tinted.
    if (state_ == kToolSelect && dragging) {
      out.outline = selection_;
    } else {
      out.tinted = selection_;
    }
    out.lifted = lift_;
  }
  return out;
}

}  // namespace quvel::app
