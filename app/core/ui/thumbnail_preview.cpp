/*
 * Paints a pane that holds either a placeholder or a finished thumbnail, chosen by one flag.
 * showImage passes the widget itself along in the record, so the thumbnail maker can call back for
 * the placeholder and the busy cursor while it works. Its result then goes through showThumbnail,
 * which clears the flag on success and failure alike, and paintEvent draws whatever state is
 * current.
 */
#include "app/core/ui/thumbnail_preview.h"

#include <QApplication>
#include <QPainter>

#include "app/core/ui/dib_painting.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {

namespace {

QRect toQRect(const Rect& r) { return QRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1); }

// The pane's rectangle narrowed to the thumbnail's shape and centred.
QRect fittedRect(const QRect& pane, const QSize& image) {
  // The image is scaled up as well as down: a 50x50 image in a 200x100 pane becomes 100x100,
  // placed 50 pixels from the left.
  QSize size = image.scaled(pane.size(), Qt::KeepAspectRatio);
  return QRect(pane.x() + (pane.width() - size.width()) / 2, pane.y() + (pane.height() - size.height()) / 2,
               size.width(), size.height());
}

}  // namespace

void drawThumbnailPlaceholder(QPainter& painter, const QRect& rect, const QColor& face) {
  painter.save();
  painter.fillRect(rect, face);
  QFont font = ui::dialogGothicFont(9);
  font.setPixelSize(kThumbnailPlaceholderPixels);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, ui::textFromCp932(kThumbnailPlaceholderText));
  painter.restore();
}

ThumbnailPreviewWidget::ThumbnailPreviewWidget(QWidget* parent) : QWidget(parent) {}

// Override cursors stack for the whole application, so those still pushed here are popped before
// the widget goes.
ThumbnailPreviewWidget::~ThumbnailPreviewWidget() {
  while (busy_ > 0) setBusy(false);
}

void ThumbnailPreviewWidget::drawPlaceholder(const Rect& rect) {
  placeholder_ = true;
  placeholderRect_ = toQRect(rect);
  // repaint() paints before returning; update() would wait for the event loop, which does not run
  // while the caller is still working.
  repaint();
}

void ThumbnailPreviewWidget::setBusy(bool busy) {
  if (busy) {
    ++busy_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_ > 0) {
    --busy_;
    QApplication::restoreOverrideCursor();
  }
}

void ThumbnailPreviewWidget::showThumbnail(GHandle dib) {
  dib_.reset(dib);
  placeholder_ = false;
  update();
}

bool ThumbnailPreviewWidget::showImage(const std::string& path, bool saveCache) {
  ThumbnailRecord record;
  record.preview = this;
  record.rect = Rect{0, 0, width(), height()};
  record.imagePath = path;
  record.saveCache = saveCache;
  const bool made = MakeThumbnailDib(record);
  showThumbnail(made ? record.dib : nullptr);
  return made;
}

void ThumbnailPreviewWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor face = palette().color(QPalette::Button);
  if (placeholder_) {
    drawThumbnailPlaceholder(painter, placeholderRect_, face);
    return;
  }
  painter.fillRect(rect(), face);
  const QImage image = dibToImage(dib_.get());
  if (image.isNull()) return;
  const QRect to = fittedRect(rect(), image.size());
  // Rect takes exclusive right and bottom edges, so they are left + width and top + height;
  // QRect::right() would lose a pixel.
  PaintDib(painter, Rect{to.left(), to.top(), to.left() + to.width(), to.top() + to.height()}, dib_.get(),
           Rect{0, 0, image.width(), image.height()});
}

}  // namespace quvel::app
