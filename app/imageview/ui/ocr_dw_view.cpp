// COcrDwView: the page, zoom, scrolling, highlight and painting.

#include "app/imageview/ui/ocr_dw_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/core/ui/dib_painting.h"
#include "app/imageview/ui/view_cursors.h"
#include "app/imageview/zoomed_image.h"
#include "app/settings/settings_values.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

// Keeps the image window's scroll position, zoom and highlight in state_ and draws the page from
// it. Operations change state_ first, then bring the scroll bars into line, ask for a repaint and,
// where the position may have moved, emit scrolled. Movement of the bars by the user comes back
// through scrollContentsBy, and syncingBars_ keeps the two directions apart. The page handle is
// borrowed, while the reduced image made from it is owned here and has to be rebuilt whenever the
// page or the divisor changes.
QRect qRectOf(const Rect& r) { return QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)); }

}  // namespace

COcrDwView::COcrDwView(ImageViewHost& host, int divisor, QWidget* parent)
    : QAbstractScrollArea(parent),
      host_(host),
      state_(divisor),
      mark_(drawAnchorMark()),
      templateOverlay_([](void* painter, int d, int x, int y) { return DispTemplate(painter, d, x, y); }),
      resultFields_([] {
        // Asked anew on each call, so drawing sees the engine's present list; the pointer stays
        // null when the engine sets none.
        Fld* fields = nullptr;
        (void)getRcgS_fld(&fields);
        return static_cast<const Fld*>(fields);
      }) {
  cellNumbers_ = host_.profileInt("ShowTableCellNo", 0);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  edgeTimer_.setInterval(kEdgeScrollIntervalMs);
  connect(&edgeTimer_, &QTimer::timeout, this, &COcrDwView::edgeScrollTick);
  syncScrollBars();
  // Code that emits scrolled need not call syncAreaEditor itself. SetPageImage and resizeEvent do
  // not emit it and therefore call it directly.
  connect(this, &COcrDwView::scrolled, this, [this](ImageViewPos) { syncAreaEditor(); });
}

COcrDwView::~COcrDwView() {
  host_.writeProfileInt("ShowTableCellNo", cellNumbers_);
  AttachAreaEditor(nullptr);
}

// ---- The page

void COcrDwView::SetPageImage(GHandle dib, int width, int height) {
  page_ = dib;
  pageImage_ = dibToImage(dib);
  if (dib == nullptr) width = height = 1;
  state_.setImageSize(width, height);
  MakeZoomedImage();
  syncScrollBars();
  syncAreaEditor();
  viewport()->update();
}

void COcrDwView::MakeZoomedImage() {
  Settings& settings = host_.frameSettings();
  ZoomedImageOptions options;
  options.aliasing = settings.intOf("Settings", "Aliasing") == 1;
  options.oneBitStretched = settings.intOf("Settings", "画像縮小表示色") == 1;
  zoomed_ = makeZoomedImage(page_, state_.divisor(), options);
  // A null image here is a normal result: DrawPageImage then stretches pageImage_ instead.
  zoomedImage_ = zoomed_ ? dibToImage(zoomed_.get()) : QImage();
}

void COcrDwView::FreeZoomedImage() {
  zoomed_.reset();
  zoomedImage_ = QImage();
}

ImageSummary COcrDwView::GetImageSummary() const {
  if (page_ == nullptr) return {};
  return {page_, static_cast<std::int16_t>(state_.imageWidth()), static_cast<std::int16_t>(state_.imageHeight()),
          static_cast<std::int16_t>(resolution_)};
}

// ---- Tools and modes

void COcrDwView::SetMouseTool(int tool) {
  mouseTool_ = (tool == kMouseToolHand || tool == kMouseToolZoom) ? tool : kMouseToolNone;
  viewport()->setCursor(mouseTool_ == kMouseToolHand ? QCursor(Qt::OpenHandCursor) : QCursor(Qt::ArrowCursor));
}

void COcrDwView::SetViewMode(int mode) {
  SetMouseTool(kMouseToolNone);
  viewMode_ = mode == kViewModeEdit ? kViewModeEdit : kViewModeArea;
  emit viewModeChanged(viewMode_);
  viewport()->update();
}

// ---- Zoom

void COcrDwView::ApplyZoom(int divisor) {
  // The divisor goes first because both the reduced image and the scroll ranges are computed from
  // it. No repaint or zoomChanged happens here; ChangeZoom adds them.
  state_.setDivisor(divisor);
  MakeZoomedImage();
  syncScrollBars();
  emit scrolled(state_.viewPosition());
}

void COcrDwView::ChangeZoom(int divisor) {
  ApplyZoom(divisor);
  if (state_.highlightOn()) SetHighlightRect(state_.highlightRect());
  if (host_.fullScreenText()) setFocus();
  viewport()->update();
  emit zoomChanged(state_.divisor());
}

int COcrDwView::CalcFitZoom() const {
  return quvel::app::CalcFitZoom(state_.imageWidth(), state_.imageHeight(), state_.clientWidth(),
                                 state_.clientHeight());
}

void COcrDwView::SetZoomAndScroll(int divisor, int x, int y) {
  // The zoom comes before the scrolling because x and y are shown pixels, whose meaning depends on
  // the divisor.
  host_.onViewZoom(GetZoomCommandId(divisor == 0 ? CalcFitZoom() : divisor));
  state_.scrollTo(x, y);
  syncScrollBars();
  emit scrolled(state_.viewPosition());
  viewport()->update();
}

void COcrDwView::zoomAtPoint(QPoint client, bool zoomIn) {
  // Worked out before the zoom, while the divisor and scroll position still match what lies under
  // the client point. Without a target nothing changes.
  const auto target = state_.zoomTargetAt({client.x(), client.y()}, zoomIn);
  if (!target) return;
  host_.onViewZoom(GetZoomCommandId(target->divisor));
  state_.centerOn(target->shown.x, target->shown.y);
  syncScrollBars();
  afterScroll(kSyncScrollHorizontal | kSyncScrollVertical);
  viewport()->update();
}

// ---- Scrolling

void COcrDwView::syncScrollBars() {
  // Setting a range or value makes Qt call scrollContentsBy at once. Without the flag, a state at
  // (300, 500) with both bars still at 0 would be lost: setting the horizontal bar to 300 would
  // read the vertical bar's 0 back into the state.
  syncingBars_ = true;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, state_.maxScrollX());
  // The client width can be 0, and the page step is kept at 1 or more.
  h->setPageStep(std::max(1, state_.clientWidth()));
  h->setSingleStep(state_.lineStepX());
  h->setValue(state_.scrollX());
  v->setRange(0, state_.maxScrollY());
  v->setPageStep(std::max(1, state_.clientHeight()));
  v->setSingleStep(state_.lineStepY());
  v->setValue(state_.scrollY());
  syncingBars_ = false;
}

void COcrDwView::scrollContentsBy(int, int) {
  viewport()->update();
  if (syncingBars_) return;
  const ImageViewPos before = state_.viewPosition();
  // The deltas are ignored and both absolute values are read, since the bars hold the position in
  // shown pixels.
  state_.scrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
  if (host_.fullScreenText()) setFocus();
  const int bits = changedDirections(before);
  if (bits != 0) afterScroll(bits);
}

int COcrDwView::changedDirections(ImageViewPos before) const {
  const ImageViewPos after = state_.viewPosition();
  return (after.x != before.x ? kSyncScrollHorizontal : 0) | (after.y != before.y ? kSyncScrollVertical : 0);
}

// The caller takes `before`, then changes the state, then calls this; an unchanged position costs
// no repaint and sends no signal.
void COcrDwView::scrolledFrom(ImageViewPos before) {
  const int bits = changedDirections(before);
  if (bits == 0) return;
  syncScrollBars();
  viewport()->update();
  afterScroll(bits);
}

void COcrDwView::afterScroll(int bits) {
  emit scrolled(state_.viewPosition());
  SyncTextViewScroll(bits);
}

void COcrDwView::SyncTextViewScroll(int bits) {
  if (bits == 0 || host_.frameSettings().intOf("Settings", "SyncScale") == 0) return;
  host_.scrollTextView(bits, state_.viewPosition());
}

void COcrDwView::ScrollToImagePosition(int x, int y, const Rect* rect) {
  if (!state_.scrollToImagePosition(x, y, rect)) return;
  syncScrollBars();
  // Emits the signal alone instead of calling afterScroll, so the text view is not asked to follow
  // this move.
  emit scrolled(state_.viewPosition());
  viewport()->update();
}

bool COcrDwView::IsPointOnImage(QPoint client) const { return state_.isPointOnImage({client.x(), client.y()}); }

bool COcrDwView::OnCommand(int id) {
  if (id == kCmdFilePrint) {
    OnFilePrint();
    return true;
  }
  if (id == kCmdToggleCellNumbers) {
    ToggleCellNumbers();
    return true;
  }
  const ImageViewPos before = state_.viewPosition();
  // A known line command returns true even when the page is already at its end and nothing moves;
  // false is kept for ids the view does not handle.
  if (!state_.scrollLineCommand(id)) return false;
  scrolledFrom(before);
  return true;
}

void COcrDwView::OnActivateView() {
  if (!host_.fullScreenText()) host_.setStatusResolution(resolution_);
}

void COcrDwView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  state_.setClientSize(viewport()->width(), viewport()->height());
  syncScrollBars();
  syncAreaEditor();
}

// ---- Highlight

void COcrDwView::SetHighlightColor(std::uint32_t colour) {
  // Red is in the lowest byte: 0x00007F7F gives red 127, green 127 and blue 0, the same colour as
  // the member's default.
  highlightColour_ = QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
  state_.setHighlightOn(true);
  viewport()->update();
}

void COcrDwView::SetHighlightRect(const Rect& image) {
  const ImageViewState::HighlightChange change = state_.setHighlightRect(image);
  // The old and new areas are repainted separately. If the state centred the page on the new
  // rectangle, moving the bars also repaints the whole viewport through scrollContentsBy.
  viewport()->update(qRectOf(change.oldArea));
  if (change.centred) {
    syncScrollBars();
    emit scrolled(state_.viewPosition());
  }
  viewport()->update(qRectOf(change.newArea));
}

// ---- Painting

void COcrDwView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // Outside the page: the colour of the area behind MDI windows.
  painter.fillRect(event->rect(), palette().color(QPalette::Dark));
  DrawView(painter, event->rect());
}

void COcrDwView::DrawView(QPainter& painter, const QRect& exposed) {
  // The order decides what covers what: page and highlight, layers, table cells, reference line,
  // template, and the anchor mark on top.
  DrawPageImage(painter, exposed);
  for (ImageViewLayer* layer : layers_) layer->paint(painter, state_);
  if (viewMode_ == kViewModeArea && !overlay_ && cellNumbers_ != 0) DrawTableCells(painter, true);
  drawReferenceLine(painter);
  if (templateOverlay_) templateOverlay_(&painter, state_.divisor(), state_.scrollX(), state_.scrollY());
  if (anchor_.anchored()) painter.drawPixmap(anchorMarkRect().topLeft(), mark_);
}

void COcrDwView::DrawPageImage(QPainter& painter, const QRect& exposed) {
  if (page_ == nullptr) return;
  const int sx = state_.scrollX();
  const int sy = state_.scrollY();
  const QRect shown = QRect(-sx, -sy, state_.rangeWidth(), state_.rangeHeight()).intersected(exposed);
  if (!shown.isEmpty()) {
    // QRect's right() and bottom() are the last pixels inside, while Rect's x2 and y2 lie one past
    // them, hence the + 1.
    const Rect to{shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1};
    if (!zoomedImage_.isNull()) {
      PaintDib(painter, to, zoomedImage_, {to.x1 + sx, to.y1 + sy, to.x2 + sx, to.y2 + sy});
    } else {
      const int d = state_.divisor();
      // Client pixels plus scroll give shown pixels, and the divisor turns those into page pixels.
      // With d = 4 and sx = 100, client x from 10 to 60 reads page x from 440 to 640.
      PaintDib(painter, to, pageImage_, {(to.x1 + sx) * d, (to.y1 + sy) * d, (to.x2 + sx) * d, (to.y2 + sy) * d});
    }
  }
  const Rect& h = state_.highlightRect();
  if (!state_.highlightOn() || rectIsEmpty(h)) return;
  // The colour taken away from what lies below, as an exclusive-or pen
  // would show it, but drawn afresh on every paint.
  painter.save();
  // Difference takes the absolute difference per channel: with (127, 127, 0), white becomes (128,
  // 128, 255) and black becomes (127, 127, 0), so both stay visible. The restore() below keeps
  // this mode from reaching the layers painted next.
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.fillRect(qRectOf(state_.imageRectToClient(h)), highlightColour_);
  painter.restore();
}

// Only the pointer is dropped; the layer is not deleted. A layer has to be removed before it is
// destroyed, because DrawView calls each one in the list.
void COcrDwView::removeLayer(ImageViewLayer* layer) { std::erase(layers_, layer); }

QRect COcrDwView::anchorMarkRect() const {
  const ViewPoint p = anchor_.point();
  return QRect(p.x - kAnchorMarkSize / 2, p.y - kAnchorMarkSize / 2, kAnchorMarkSize, kAnchorMarkSize);
}

// Covers the anchor's present point only, so a mark about to move or vanish needs this call while
// the old point is still set.
void COcrDwView::updateAnchorMark() { viewport()->update(anchorMarkRect()); }

}  // namespace quvel::app
