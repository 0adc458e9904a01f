// COcrDwView: the touch-up tool in image-edit mode (mouse, keys, painting),
// the clipboard, dragging the selection or the recognised text out and
// dropping pictures onto the page; the area preview.

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "app/core/message_boxes.h"
#include "app/imageview/area_preview.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/imageview/ui/touch_up_port.h"
#include "platform/base/dib.h"

namespace quvel::app {

namespace {

// Runs the touch-up tool in the view and carries pictures and recognised text in and out of it.
// touchUpMouse and touchUpKey turn Qt events into tool calls, drawTouchUp paints the state the
// tool reports, and ViewTouchUpPort gives the tool its scroll position, cursor, messages and
// clipboard. Pixels pass between Qt and the tool through imageOfRaster and rasterOfImage. Drops
// are judged by dropActionFor during the drag and again at the drop, with ownDrag_ keeping the
// view from accepting its own selection.
constexpr char kBmpMime[] = "image/bmp";
constexpr char kPngMime[] = "image/png";

// Bytes of a bitmap file's header before the packed bitmap.
constexpr std::size_t kBitmapFileHeaderSize = 14;

// QRect takes inclusive corners, Rect ends one past the last pixel: x from 10 to 20 becomes 10 to
// 19, still 10 wide.
QRect qrectOf(const Rect& r) { return QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)); }

// The text dragged out: produced only when asked while a target accepts
// the drag.
class TextDragData : public QMimeData {
 public:
  TextDragData(QString mime, DragTextSource source) : mime_(std::move(mime)), source_(std::move(source)) {}
  void setRendering(bool on) { rendering_ = on; }

  // Exactly one format is on offer, chosen when the object is made.
  QStringList formats() const override { return {mime_}; }
  bool hasFormat(const QString& mime) const override { return mime == mime_; }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType) const override {
    if (mime != mime_) return {};
    // Runs when a target asks for the data, not when the drag starts. No result gives an invalid
    // QVariant, which the target sees as no data.
    const std::optional<std::vector<std::uint8_t>> data = RenderDragText(rendering_, mime.toStdString(), source_);
    if (!data) return {};
    return QByteArray(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));
  }

 private:
  QString mime_;
  DragTextSource source_;
  // Off until DragRecognisedText hears of an action other than ignore.
  bool rendering_ = false;
};

// A bitmap file of the packed bitmap in `dib`.
QByteArray bitmapFileOf(GHandle dib) {
  GLockGuard lock(dib);
  const std::size_t size = ghSize(dib);
  // Filled with zeros, so the reserved bytes 6 to 9 of the file header need no write of their own.
  QByteArray file(qsizetype(kBitmapFileHeaderSize + size), '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(file.data());
  const auto total = static_cast<std::uint32_t>(file.size());
  DibLayout layout;
  const auto* bytes = lock.as<const std::uint8_t>();
  // Counted from the start of the file: a 40-byte info header without a colour table puts the
  // pixels at 14 + 40 = 54. A bitmap that fails validation gets 0.
  const std::uint32_t bitsOffset =
      validateDib({bytes, size}, layout) == DibError::None ? std::uint32_t(kBitmapFileHeaderSize + layout.bitsOffset) : 0;
  out[0] = 'B';
  out[1] = 'M';
  // Low byte first, as the format demands: 0x00012345 is written as 45 23 01 00.
  for (int i = 0; i < 4; ++i) out[2 + i] = std::uint8_t(total >> (8 * i));
  for (int i = 0; i < 4; ++i) out[10 + i] = std::uint8_t(bitsOffset >> (8 * i));
  std::memcpy(out + kBitmapFileHeaderSize, bytes, size);
  return file;
}

// The dropped picture: the bitmap preferred, then PNG, then any image.
QImage droppedImage(const QMimeData* data) {
  if (data->hasFormat(kBmpMime)) {
    QImage image = QImage::fromData(data->data(kBmpMime), "BMP");
    // Data that does not decode falls through to the next format.
    if (!image.isNull()) return image;
  }
  if (data->hasFormat(kPngMime)) {
    QImage image = QImage::fromData(data->data(kPngMime), "PNG");
    if (!image.isNull()) return image;
  }
  return data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

bool offersImage(const QMimeData* data) {
  // Looks only at the formats, without decoding, as it is asked on each drag move. An offered
  // picture may therefore still fail to decode in dropEvent.
  return data != nullptr && (data->hasFormat(kBmpMime) || data->hasFormat(kPngMime) || data->hasImage());
}

int toolKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Delete: return kKeyDelete;
    // 0 tells touchUpKey that the key is not the tool's.
    default: return 0;
  }
}

}  // namespace

// ---- Conversions and the port

QImage imageOfRaster(const PageRaster& raster) {
  QImage image(raster.width, raster.height, QImage::Format_RGB32);
  // Null when Qt cannot make an image of this size, so callers test the result.
  if (image.isNull()) return image;
  for (int y = 0; y < raster.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < raster.width; ++x) {
      // The stored pixel value is not used as a colour itself; colourOf turns it into one.
      const RasterColour c = raster.colourOf(raster.pixel(x, y));
      line[x] = qRgb(c.red, c.green, c.blue);
    }
  }
  return image;
}

std::optional<PageRaster> rasterOfImage(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  std::optional<PageRaster> raster = makeRaster(image.width(), image.height(), 24, {});
  if (!raster) return std::nullopt;
  // In this format each pixel is one QRgb, which the row pointer below depends on.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      // Red goes in the highest of the three bytes: 255, 128, 0 is stored as 0xFF8000.
      raster->setPixel(x, y, std::uint32_t(qRed(line[x])) << 16 | std::uint32_t(qGreen(line[x])) << 8 | qBlue(line[x]));
    }
  }
  return raster;
}

RasterPoint ViewTouchUpPort::ScrollPosition() { return {view_.state().scrollX(), view_.state().scrollY()}; }

RasterPoint ViewTouchUpPort::ClientSize() { return {view_.viewport()->width(), view_.viewport()->height()}; }

void ViewTouchUpPort::InvalidateClient(const Rect& client) { view_.viewport()->update(qrectOf(client)); }

void ViewTouchUpPort::SetToolCursor(int cursor) {
  Qt::CursorShape shape = Qt::CrossCursor;  // the cross, and the pens' widths
  if (cursor == kCursorArrow) shape = Qt::ArrowCursor;
  if (cursor == kCursorMove) shape = Qt::SizeAllCursor;
  view_.viewport()->setCursor(shape);
}

void ViewTouchUpPort::ShowStopMessage(const std::string& text) {
  (void)showMessageBox(&view_, text, kMbOk | kMbIconError);
}

bool ViewTouchUpPort::PutClipboardImage(const PageRaster& piece) {
  const QImage image = imageOfRaster(piece);
  // On failure the clipboard keeps what it had.
  if (image.isNull()) return false;
  QGuiApplication::clipboard()->setImage(image);
  return true;
}

std::optional<PageRaster> ViewTouchUpPort::ClipboardImage() {
  // A clipboard without a picture yields a null image, and so nullopt.
  return rasterOfImage(QGuiApplication::clipboard()->image());
}

// ---- The tool in the view

void COcrDwView::AttachTouchUpTool(CDrawEdit* tool) {
  // Only the pointer is kept, so a tool must be detached with null before it is destroyed.
  touchUp_ = tool;
  if (tool == nullptr) return;
  // The zoom is set before Begin(), so the tool starts at the scale on show.
  tool->SetZoom(state_.divisor());
  if (viewMode_ == kViewModeEdit) tool->Begin();
}

void COcrDwView::SetAutomation(bool on) {
  automated_ = on;
  // Drag events of a scroll area come through its viewport, so both widgets are switched.
  setAcceptDrops(!on);
  viewport()->setAcceptDrops(!on);
}

Rect COcrDwView::GetEditSelRect() const {
  // An empty rectangle stands for no tool or another view mode.
  return touchUp_ != nullptr && viewMode_ == kViewModeEdit ? touchUp_->GetSelRect() : Rect{};
}

bool COcrDwView::touchUpMouse(QMouseEvent* event) {
  // False leaves the event untaken: during an anchored scroll, with the hand or zoom tool, or
  // while the reference line's dialog is open.
  if (anchor_.state() != kAnchorNone || mouseTool_ != kMouseToolNone) return false;
  if (commands_ != nullptr && commands_->ReferenceLineDialogOpen()) return false;
  const QPoint p = event->position().toPoint();
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  if (viewMode_ == kViewModeArea) {
    // Without a text source there is nothing to drag: Ctrl+press stays the
    // area editor's (a new area snapped to a ruled cell).
    if (event->type() != QEvent::MouseButtonPress || !control || overlay_ || automated_ || !dragText_) return false;
    // Returns only when the drag is over, since exec() runs until the drop or cancel.
    DragRecognisedText();
    return true;
  }
  if (touchUp_ == nullptr) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Ctrl+press counts as handled even when there is no selection to drag, so it does not begin
      // a stroke.
      if (control && !automated_) {
        (void)DragEditSelection();
      } else {
        (void)touchUp_->OnLButtonDown(p.x(), p.y());
      }
      break;
    case QEvent::MouseMove:
      (void)touchUp_->OnMouseMove((event->buttons() & Qt::LeftButton) != 0, p.x(), p.y());
      break;
    case QEvent::MouseButtonRelease:
      (void)touchUp_->OnLButtonUp(p.x(), p.y());
      break;
    default:
      return false;
  }
  viewport()->update();
  return true;
}

bool COcrDwView::touchUpKey(QKeyEvent* event) {
  if (touchUp_ == nullptr || viewMode_ != kViewModeEdit) return false;
  const int key = toolKey(event->key());
  if (key == 0) return false;
  if (event->type() == QEvent::KeyPress) {
    touchUp_->OnKeyDown(key, (event->modifiers() & Qt::ShiftModifier) != 0);
  } else if (!event->isAutoRepeat()) {
    touchUp_->OnKeyUp(key);
  }
  viewport()->update();
  return true;
}

void COcrDwView::drawTouchUp(QPainter& painter) {
  if (touchUp_ == nullptr || viewMode_ != kViewModeEdit) return;
  // The button is read at paint time, as a paint event does not carry it.
  const DrawState shown = touchUp_->Draw(QApplication::mouseButtons() & Qt::LeftButton);
  painter.save();
  // The tool's state is in shown-page pixels: with a scroll of 30, x = 100 is painted at 70.
  painter.translate(-state_.scrollX(), -state_.scrollY());
  // Painted first, so that strokes and outlines lie on top of the white ground.
  if (!rectIsEmpty(shown.lifted)) painter.fillRect(qrectOf(shown.lifted), Qt::white);
  if (!shown.stroke.empty()) {
    painter.setPen(QPen(shown.strokeWhite ? Qt::white : Qt::black, shown.penWidth, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    // Each point is joined to the one before it, so a stroke of a single point draws no line here.
    for (std::size_t i = 1; i < shown.stroke.size(); ++i) {
      painter.drawLine(shown.stroke[i - 1].x, shown.stroke[i - 1].y, shown.stroke[i].x, shown.stroke[i].y);
    }
  }
  if (shown.rubberLine) {
    painter.setPen(QPen(Qt::black, shown.penWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(shown.lineFrom.x, shown.lineFrom.y, shown.lineTo.x, shown.lineTo.y);
  }
  const QColor tint(127, 127, 0);
  if (!rectIsEmpty(shown.tinted)) {
    // Alpha 96 of 255 leaves the page readable through the tint.
    painter.fillRect(qrectOf(shown.tinted), QColor(127, 127, 0, 96));
    painter.setPen(QPen(tint, 1));
    painter.drawRect(qrectOf(shown.tinted));
  }
  if (!rectIsEmpty(shown.outline)) {
    painter.setPen(QPen(tint, 1));
    painter.drawRect(qrectOf(shown.outline));
  }
  painter.restore();
}

// ---- Dragging out

bool COcrDwView::DragEditSelection() {
  if (touchUp_ == nullptr || rectIsEmpty(touchUp_->GetSelRect())) return false;
  // The handle is owned here and freed on return; the drag carries data built from it beforehand.
  UniqueGHandle dib(touchUp_->GetSelectionImage());
  const std::optional<PageRaster> pixels = touchUp_->SelectionPixels();
  if (dib == nullptr || !pixels) return false;
  // Created after the last early return, as nothing owns it until setMimeData hands it to the
  // drag.
  auto* data = new QMimeData;
  // The selection goes out both as a bitmap file and as a Qt image, so a target can take whichever
  // it reads.
  data->setData(kBmpMime, bitmapFileOf(dib.get()));
  data->setImageData(imageOfRaster(*pixels));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // exec() delivers events to this view while it runs. The flag makes dropActionFor refuse the
  // selection if it is dropped back here.
  ownDrag_ = true;
  (void)drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  ownDrag_ = false;
  return true;
}

void COcrDwView::DragRecognisedText() {
  // Plain text unless the profile holds 0.
  const bool plain = host_.profileInt("DragDropCFFormat", 1) != 0;
  auto* data = new TextDragData(QString::fromLatin1(DragTextMimeType(plain)), dragText_);
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // The drag is the connection's context and owns data, so the lambda is not called after either
  // is gone.
  connect(drag, &QDrag::actionChanged, drag,
          [data](Qt::DropAction action) { data->setRendering(action != Qt::IgnoreAction); });
  (void)drag->exec(Qt::CopyAction, Qt::CopyAction);
}

// ---- Drops

Qt::DropAction COcrDwView::dropActionFor(const QDropEvent* event) const {
  if (viewMode_ != kViewModeEdit || touchUp_ == nullptr || ownDrag_ || automated_ || !offersImage(event->mimeData())) {
    return Qt::IgnoreAction;
  }
  // Without Ctrl the action is a move, with it a copy.
  return (event->modifiers() & Qt::ControlModifier) != 0 ? Qt::CopyAction : Qt::MoveAction;
}

// Entering is judged like moving, because Qt sends further moves only after the enter event is
// accepted.
void COcrDwView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void COcrDwView::dragMoveEvent(QDragMoveEvent* event) {
  // Worked out on each move, since Ctrl may be pressed or let go during the drag.
  lastDropAction_ = dropActionFor(event);
  if (lastDropAction_ == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(lastDropAction_);
  event->accept();
}

void COcrDwView::dragLeaveEvent(QDragLeaveEvent* event) {
  lastDropAction_ = Qt::IgnoreAction;
  event->accept();
}

void COcrDwView::dropEvent(QDropEvent* event) {
  // Judged again, not taken from lastDropAction_, so the modifiers at the drop decide. Any result
  // but ignore also guarantees that touchUp_ is set.
  const Qt::DropAction action = dropActionFor(event);
  lastDropAction_ = Qt::IgnoreAction;
  if (action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::optional<PageRaster> picture = rasterOfImage(droppedImage(event->mimeData()));
  const QPoint p = event->position().toPoint();
  // PasteAt is not called when the picture could not be decoded; both failures refuse the drop.
  const bool placed = picture && touchUp_->PasteAt(*picture, p.x(), p.y());
  // Restored before the result is tested, so both ways out leave the cursor as it was.
  QApplication::restoreOverrideCursor();
  if (!placed) {
    event->ignore();
    return;
  }
  event->setDropAction(action);
  event->accept();
  // Paints at once instead of queueing, so the placed picture shows before this returns.
  viewport()->repaint();
}

// ---- The area preview

QImage COcrDwView::MakeAreaPreview(const Rect& image) const {
  if (page_ == nullptr) return {};
  // The page is read anew for each preview. A failure here or in the next step gives a null image.
  const std::optional<PageRaster> page = rasterFromDib(page_);
  if (!page) return {};
  // Without app:: the name would find this member function instead of the free one.
  const std::optional<PageRaster> preview = app::MakeAreaPreview(*page, image);
  return preview ? imageOfRaster(*preview) : QImage();
}

}  // namespace quvel::app
