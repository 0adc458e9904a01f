/*
 * Supplies the image view's mouse cursors and the mark for its anchor, using Qt's stock shapes
 * where one fits and painting the rest in code. Each painted picture starts as a transparent
 * pixmap, is drawn with a QPainter that is ended before the pixmap is handed on, and, for a
 * cursor, is paired with a hot spot. The anchor mark and the anchor cursors share one arrow
 * routine, so a change to the arrow shape alters both.
 */
#include "app/imageview/ui/view_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "app/imageview/auto_scroll.h"

namespace quvel::app {
namespace {

constexpr int kCursorSize = 32;
constexpr int kCentre = kCursorSize / 2;

// A filled triangle pointing away from the centre: dx, dy give the
// direction (one of them 0).
QPolygon arrowHead(int cx, int cy, int dx, int dy, int reach, int half) {
  const QPoint tip(cx + dx * reach, cy + dy * reach);
  const QPoint base(cx + dx * (reach - half), cy + dy * (reach - half));
  // Swapping dx and dy gives a perpendicular only because one of them is 0. For (16, 16), up,
  // reach 13 and half 5, the tip is (16, 3) and the base corners are (11, 8) and (21, 8).
  const QPoint side(dy * half, dx * half);
  return QPolygon({tip, base + side, base - side});
}

void drawArrows(QPainter& p, int cx, int cy, int reach, int half, bool up, bool down, bool right, bool left) {
  // Black shapes with a white outline stay visible over both ink and paper.
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  if (up) p.drawPolygon(arrowHead(cx, cy, 0, -1, reach, half));
  if (down) p.drawPolygon(arrowHead(cx, cy, 0, 1, reach, half));
  if (right) p.drawPolygon(arrowHead(cx, cy, 1, 0, reach, half));
  if (left) p.drawPolygon(arrowHead(cx, cy, -1, 0, reach, half));
  p.drawEllipse(QPoint(cx, cy), 2, 2);
}

QPixmap blank(int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's contents are undefined until filled; transparency lets the page show around the
  // shape.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QCursor arrowsCursor(bool up, bool down, bool right, bool left) {
  QPixmap pixmap = blank(kCursorSize);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  drawArrows(p, kCentre, kCentre, 13, 5, up, down, right, left);
  // The return value is built before p is destroyed, so painting has to be ended explicitly first.
  p.end();
  return QCursor(pixmap, kCentre, kCentre);
}

}  // namespace

QPixmap drawAnchorMark() {
  QPixmap pixmap = blank(kAnchorMarkSize);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const int c = kAnchorMarkSize / 2;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawEllipse(QPoint(c, c), c - 1, c - 1);
  // The reach of 10 is fixed while the disc follows kAnchorMarkSize; below 22 pixels the tips
  // would stick out of the disc.
  drawArrows(p, c, c, 10, 4, true, true, true, true);
  p.end();
  return pixmap;
}

QCursor anchorCursor(std::int16_t anchorState) {
  switch (anchorState) {
    case kAnchorPressed:
    case kAnchorHeld:
    case kAnchored: return arrowsCursor(true, true, true, true);
    case kAnchorUp: return arrowsCursor(true, false, false, false);
    case kAnchorDown: return arrowsCursor(false, true, false, false);
    case kAnchorRight: return arrowsCursor(false, false, true, false);
    case kAnchorLeft: return arrowsCursor(false, false, false, true);
    default: return QCursor(Qt::ArrowCursor);
  }
}

QCursor zoomCursor() {
  QPixmap pixmap = blank(kCursorSize);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(255, 255, 255, 160));
  p.drawEllipse(QPoint(12, 12), 8, 8);
  p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
  // The handle starts about 8.5 pixels from the lens centre, just outside the rim of radius 8. The
  // hot spot is that centre, not the middle of the pixmap.
  p.drawLine(18, 18, 27, 27);
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(8, 12, 16, 12);
  p.drawLine(12, 8, 12, 16);
  p.end();
  return QCursor(pixmap, 12, 12);
}

QCursor areaCursor(AreaCursor cursor) {
  switch (cursor) {
    case AreaCursor::kArrow: return QCursor(Qt::ArrowCursor);
    case AreaCursor::kCross: return QCursor(Qt::CrossCursor);
    case AreaCursor::kSizeNwSe: return QCursor(Qt::SizeFDiagCursor);
    case AreaCursor::kSizeNeSw: return QCursor(Qt::SizeBDiagCursor);
    case AreaCursor::kSizeWe: return QCursor(Qt::SizeHorCursor);
    case AreaCursor::kSizeNs: return QCursor(Qt::SizeVerCursor);
    case AreaCursor::kSizeAll: return QCursor(Qt::SizeAllCursor);
    // The one shape without a stock cursor leaves the switch and is painted below.
    case AreaCursor::kInvalidRegion: break;
  }
  QPixmap pixmap = blank(kCursorSize);
  QPainter p(&pixmap);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(kCentre, kCentre - 8, kCentre, kCentre + 8);
  p.drawLine(kCentre - 8, kCentre, kCentre + 8, kCentre);
  // The square below right of the hot spot, hatched like a region.
  const QRect square(kCentre + 4, kCentre + 4, 10, 10);
  p.fillRect(square, QBrush(Qt::black, Qt::BDiagPattern));
  p.drawRect(square);
  p.end();
  return QCursor(pixmap, kCentre, kCentre);
}

}  // namespace quvel::app
